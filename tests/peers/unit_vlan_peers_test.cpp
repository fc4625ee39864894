// The default VLAN of a booted unit with hosts h1 to h3 on the veths of
// front ports 1 to 3: VLAN 1's interface at the console, its MTU set and
// written to the configuration, and the hosts bridged in hardware.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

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
        ASSERT_TRUE(hosts[i]->Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"}));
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
    PowerOff(launcher);
}

}  // namespace
