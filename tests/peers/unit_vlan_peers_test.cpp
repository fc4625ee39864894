// The default VLAN of a booted unit with hosts h1 to h3 on the veths of
// front ports 1 to 3: VLAN 1's interface at the console, its MTU set and
// written to the configuration, the hosts bridged in hardware, their
// broadcasts counted at the CPU, and the chips' VLAN 1 read back through
// the switch model's control socket.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A counter of SHOW INTERFACE=vlan1 COUNTERS: the number after its label's
// dots; -1 when the label is missing.
long long counter(const std::string &text, const std::string &label)
{
    size_t at = text.find(label + " .");
    if (at == std::string::npos)
        return -1;
    at = text.find_first_not_of(". ", at + label.size());
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at);
}

// COUNT broadcasts of Ethernet type 0x88B5 (local experimental, which no
// module attaches to) from the host's eth0, by a raw packet socket.
std::vector<std::string> unattachedBroadcasts(uint32_t count)
{
    const std::string script = "import socket\n"
                               "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
                               "s.bind(('eth0', 0))\n"
                               "for _ in range(" +
                               std::to_string(count) +
                               "):\n"
                               "    s.send(b'\\xff' * 6 + s.getsockname()[4] + b'\\x88\\xb5' + bytes(46))\n";
    return {"/usr/bin/python3", "-c", script};
}

class UnitVlanPeersTest : public SystemBoardTest {};

TEST_F(UnitVlanPeersTest, TheDefaultVlanBridgesItsHostsAndKeepsItsMtu)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("vunit");
    ASSERT_TRUE(unit.Made());
    std::unique_ptr<TestNetns> hosts[3];
    std::unique_ptr<TestVeth> wires[3];
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        hosts[i] = std::make_unique<TestNetns>("vh" + n);
        ASSERT_TRUE(hosts[i]->Made());
        wires[i] = std::make_unique<TestVeth>(unit, "sw" + n, *hosts[i], "eth0");
        ASSERT_TRUE(wires[i]->Made());
        // No IPv6 chatter: the counters below see only the test's frames.
        ASSERT_TRUE(hosts[i]->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
        ASSERT_TRUE(hosts[i]->AddressAdd("eth0", "198.18.1." + n + "/24"));
    }
    std::ofstream(board_ + "/board.json")
        << "{\"switch\": {\"ports\": {\"0.1\": \"if:sw1\", \"0.2\": \"if:sw2\", \"0.3\": \"if:sw3\"}}}\n";
    systemProcessT *launcher = nullptr;
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    std::string text = SystemPagedCommand(launcher, "show interface");
    EXPECT_TRUE(has(text, "vlan1")) << text;
    text = SystemPagedCommand(launcher, "show interface=vlan1");
    EXPECT_TRUE(has(text, "  ifMTU.................... 1500")) << text;
    EXPECT_TRUE(has(text, "Up")) << text;

    text = SystemPagedCommand(launcher, "set interface=vlan1 mtu=1400");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    text = SystemPagedCommand(launcher, "set interface=vlan1 mtu=1501");
    EXPECT_TRUE(has(text, "Parameter MTU, value too high; maximum is 1500")) << text;
    text = SystemPagedCommand(launcher, "show interface=vlan1");
    EXPECT_TRUE(has(text, "  ifMTU.................... 1400")) << text;
    text = SystemPagedCommand(launcher, "show config dynamic=interface");
    EXPECT_TRUE(has(text, "set int=vlan1 mtu=1400\r\n")) << text;

    // Every port is an untagged member of VLAN 1: h1 and h2 reach each other.
    std::string output;
    EXPECT_TRUE(hosts[0]->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output, 15s)) << output;
    text = SystemPagedCommand(launcher, "show interface=vlan1 counters");
    EXPECT_TRUE(has(text, "Interface Counters (software only)")) << text;

    // Every broadcast ARP from h1 reaches the CPU. With nothing attached
    // to vlan1 each is discarded there; once IP is attached, ARP is taken
    // and counted, while a type no module takes is still discarded.
    const auto counters = [&] { return SystemPagedCommand(launcher, "show interface=vlan1 counters"); };
    const auto risesTo = [&](const char *label, long long target) {
        const auto limit = std::chrono::steady_clock::now() + 5s;
        std::string shown = counters();
        while (counter(shown, label) < target && std::chrono::steady_clock::now() < limit)
            shown = counters();
        return shown;
    };
    // arping without a deadline sends exactly its count of requests (with
    // one it keeps sending until the deadline, for replies that never come).
    constexpr uint32_t FRAMES = 3;
    long long discards = counter(text, "ifInDiscards");
    ASSERT_GE(discards, 0) << text;
    hosts[0]->Run({"arping", "-c", std::to_string(FRAMES), "-I", "eth0", "198.18.1.200"}, &output, 10s);
    text = risesTo("ifInDiscards", discards + FRAMES);
    EXPECT_EQ(counter(text, "ifInDiscards"), discards + FRAMES) << text;

    text = SystemPagedCommand(launcher, "enable ip");
    EXPECT_TRUE(has(text, "IP module has been enabled")) << text;
    text = SystemPagedCommand(launcher, "add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0");
    EXPECT_TRUE(has(text, "interface successfully added")) << text;
    text = counters();
    const long long nucast = counter(text, "ifInNUcastPkts");
    discards = counter(text, "ifInDiscards");
    hosts[0]->Run({"arping", "-c", std::to_string(FRAMES), "-I", "eth0", "198.18.1.200"}, &output, 10s);
    text = risesTo("ifInNUcastPkts", nucast + FRAMES);
    EXPECT_EQ(counter(text, "ifInNUcastPkts"), nucast + FRAMES) << text;
    EXPECT_EQ(counter(text, "ifInDiscards"), discards) << text;
    ASSERT_TRUE(hosts[0]->Run(unattachedBroadcasts(FRAMES), &output, 5s)) << output;
    text = risesTo("ifInDiscards", discards + FRAMES);
    EXPECT_EQ(counter(text, "ifInDiscards"), discards + FRAMES) << text;
    EXPECT_EQ(counter(text, "ifInNUcastPkts"), nucast + FRAMES) << text;

    // The chips hold VLAN 1 with all 24 ports untagged and the CPU of both
    // devices, and every port's PVID is 1.
    const boardctlRunT vlans = Boardctl({"--board", board_, "switch", "vlans"});
    ASSERT_EQ(vlans.status, 0) << vlans.reply;
    std::string untagged;
    std::string pvids;
    for (uint32_t device = 0; device < 2; ++device)
        for (uint32_t port = 0; port < 12; ++port) {
            const std::string name = "\"" + std::to_string(device) + "." + std::to_string(port) + "\"";
            untagged += (untagged.empty() ? "" : ",") + name;
            pvids += (pvids.empty() ? "" : ",") + std::string("{\"port\":") + name + ",\"pvid\":1}";
        }
    EXPECT_TRUE(has(vlans.reply, "{\"vid\":1,\"cpu\":[0,1],\"untagged\":[" + untagged + "],\"tagged\":[],\"stg\":0}"))
        << vlans.reply;
    EXPECT_TRUE(has(vlans.reply, "\"pvids\":[" + pvids + "]}")) << vlans.reply;
    PowerOff(launcher);
}

}  // namespace
