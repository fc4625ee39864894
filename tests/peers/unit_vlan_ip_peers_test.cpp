// A booted unit with hosts h1 and h2 on two front ports, untagged in VLAN 1:
// with IP enabled, 198.18.1.1/24 on vlan1 and 198.18.2.1/24 on vlan1-1 from
// the console, the hosts' ARP requests and pings are answered, h1 and h2
// (one in each subnet) reach each other routed by the unit, and
// SHOW IP ARP lists the hosts; ARP's log switch is a command and a line of
// the configuration; static ARP entries and static and blackhole routes are
// added from the console, shown and written. As root; skipped otherwise.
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

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class UnitVlanIpPeersTest : public SystemBoardTest {};

TEST_F(UnitVlanIpPeersTest, Vlan1AnswersArpAndPingAndListsTheHost)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("viunit");
    ASSERT_TRUE(unit.Made());
    std::unique_ptr<TestNetns> hosts[2];
    std::unique_ptr<TestVeth> wires[2];
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        hosts[i] = std::make_unique<TestNetns>("vih" + n);
        ASSERT_TRUE(hosts[i]->Made());
        wires[i] = std::make_unique<TestVeth>(unit, "sw" + n, *hosts[i], "eth0");
        ASSERT_TRUE(wires[i]->Made());
        ASSERT_TRUE(hosts[i]->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
    }
    // h1 in vlan1's subnet, h2 in that of its logical interface vlan1-1; each
    // reaches the other through the unit.
    ASSERT_TRUE(hosts[0]->AddressAdd("eth0", "198.18.1.10/24"));
    ASSERT_TRUE(hosts[1]->AddressAdd("eth0", "198.18.2.20/24"));
    ASSERT_TRUE(hosts[0]->Run({"ip", "route", "add", "198.18.2.0/24", "via", "198.18.1.1"}));
    ASSERT_TRUE(hosts[1]->Run({"ip", "route", "add", "198.18.1.0/24", "via", "198.18.2.1"}));
    std::ofstream(board_ + "/board.json") << "{\"switch\": {\"ports\": {\"0.1\": \"if:sw1\", \"0.2\": \"if:sw2\"}}}\n";
    systemProcessT *launcher = nullptr;
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    std::string text = SystemPagedCommand(launcher, "enable ip");
    EXPECT_TRUE(has(text, "IP module has been enabled")) << text;
    text = SystemPagedCommand(launcher, "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0");
    EXPECT_TRUE(has(text, "interface successfully added")) << text;
    EXPECT_FALSE(has(text, "Error")) << text;

    // ARP refuses frames from a port whose link the switch layer has not
    // yet seen come up: at present the first frame of a port that was up
    // before the boot still meets that state. Once one is answered, all are.
    std::string output;
    hosts[0]->Run({"arping", "-c", "2", "-w", "4", "-I", "eth0", "198.18.1.1"}, &output, 10s);
    EXPECT_TRUE(has(output, "reply from 198.18.1.1 [")) << output;
    output.clear();
    EXPECT_TRUE(hosts[0]->Run({"arping", "-c", "3", "-w", "5", "-I", "eth0", "198.18.1.1"}, &output, 10s))
        << output;
    EXPECT_TRUE(has(output, "Received 3 response")) << output;
    output.clear();
    EXPECT_TRUE(hosts[0]->Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.1.1"}, &output, 15s)) << output;
    EXPECT_TRUE(has(output, "3 received")) << output;
    EXPECT_TRUE(has(output, "from 198.18.1.1: icmp_seq=1 ttl=64")) << output;
    text = SystemPagedCommand(launcher, "add ip interface=vlan1-1 ipaddress=198.18.2.1 mask=255.255.255.0");
    EXPECT_TRUE(has(text, "interface successfully added")) << text;
    output.clear();
    EXPECT_TRUE(hosts[1]->Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", "198.18.2.1"}, &output, 15s)) << output;
    output.clear();
    EXPECT_TRUE(hosts[0]->Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.2.20"}, &output, 15s)) << output;
    EXPECT_TRUE(has(output, "ttl=63")) << output;

    // Each host's row names VLAN 1 and the front port it arrived on: two
    // hosts, two different ports.
    text = SystemPagedCommand(launcher, "show ip arp");
    // The "(port)" after the interface name on the address's row.
    const auto portOf = [&text](const std::string &address) {
        const size_t at = text.find(address);
        const size_t row = at == std::string::npos ? std::string::npos : text.rfind('\n', at);
        const size_t open = row == std::string::npos ? std::string::npos : text.find('(', row);
        return open == std::string::npos || open > at ? std::string()
                                                      : text.substr(open, text.find(')', open) - open + 1);
    };
    EXPECT_FALSE(portOf("198.18.1.10").empty()) << text;
    EXPECT_FALSE(portOf("198.18.2.20").empty()) << text;
    EXPECT_NE(portOf("198.18.1.10"), portOf("198.18.2.20")) << text;

    // ARP's commands and configuration lines sit in the IP module's.
    text = SystemPagedCommand(launcher, "enable ip arp log");
    EXPECT_TRUE(has(text, "Arp logging has been enabled")) << text;
    text = SystemPagedCommand(launcher, "enable ip arp");
    EXPECT_TRUE(has(text, "LOG or AGEPOLL")) << text;
    text = SystemPagedCommand(launcher, "show config dynamic=ip");
    EXPECT_TRUE(has(text, "add ip int=vlan1-0 ip=198.18.1.1")) << text;
    EXPECT_TRUE(has(text, "add ip int=vlan1-1 ip=198.18.2.1")) << text;
    EXPECT_TRUE(has(text, "enable ip arp log\r\n")) << text;
    text = SystemPagedCommand(launcher, "disable ip arp log");
    EXPECT_TRUE(has(text, "Arp logging has been disabled")) << text;

    // A static ARP entry on a VLAN names its port; learned entries are not
    // changed by hand, and go all at once.
    text = SystemPagedCommand(launcher, "add ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01");
    EXPECT_TRUE(has(text, "Parameter PORT required for vlan interfaces")) << text;
    text = SystemPagedCommand(launcher, "add ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01 port=2");
    EXPECT_TRUE(has(text, "ARP successfully added")) << text;
    text = SystemPagedCommand(launcher, "add ip arp=198.18.1.255 interface=vlan1 ethernet=00-00-5e-00-53-01 port=2");
    EXPECT_TRUE(has(text, "(3005387)")) << text;
    text = SystemPagedCommand(launcher, "set ip arp=198.18.1.10 interface=vlan1 ethernet=00-00-5e-00-53-02");
    EXPECT_TRUE(has(text, "Operation restricted to static ARPs only")) << text;
    text = SystemPagedCommand(launcher, "show ip arp");
    EXPECT_TRUE(has(text, "198.18.1.99      00-00-5e-00-53-01     Static      active")) << text;
    text = SystemPagedCommand(launcher, "delete ip arp=alldynamic");
    EXPECT_TRUE(has(text, "All Dynamic ARP entries successfully deleted")) << text;
    text = SystemPagedCommand(launcher, "show log");
    EXPECT_TRUE(has(text, "Dynamic IP ARP table has been manually reset")) << text;

    // Static and blackhole routes from the console, in SHOW IP ROUTE and the configuration.
    text = SystemPagedCommand(launcher,
                              "add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1-1 nexthop=198.18.2.20");
    EXPECT_TRUE(has(text, "IP route successfully added")) << text;
    text = SystemPagedCommand(launcher, "add ip route=198.18.4.0 mask=255.255.255.0 blackhole");
    EXPECT_TRUE(has(text, "IP Blackhole route successfully added")) << text;
    text = SystemPagedCommand(launcher, "show ip route");
    EXPECT_TRUE(has(text, "198.18.3.0        255.255.255.0     198.18.2.20         vlan1-1")) << text;
    EXPECT_TRUE(has(text, "direct   0        static     0        1            60")) << text;
    EXPECT_TRUE(has(text, "blackhole")) << text;
    text = SystemPagedCommand(launcher, "show config dynamic=ip");
    EXPECT_TRUE(has(text, "add ip rou=198.18.3.0 mask=255.255.255.0 int=vlan1-1 next=198.18.2.20")) << text;
    EXPECT_TRUE(has(text, "add ip rou=198.18.4.0 bla mask=255.255.255.0")) << text;
    EXPECT_TRUE(has(text, "add ip arp=198.18.1.99 int=vlan1-0 eth=00-00-5e-00-53-01 port=")) << text;

    text = SystemPagedCommand(launcher, "disable ip");
    EXPECT_TRUE(has(text, "IP module has been disabled")) << text;
    output.clear();
    EXPECT_FALSE(hosts[0]->Run({"ping", "-c", "1", "-W", "1", "198.18.1.1"}, &output, 5s)) << output;
    PowerOff(launcher);
}

}  // namespace
