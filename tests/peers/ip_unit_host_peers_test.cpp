// A booted unit of board 255 as an IP host and router for Linux hosts: h1 on
// device port 0.1 (198.18.1.10, gateway vlan1 198.18.1.1), h3 on 0.2
// (198.18.2.10, gateway vlan1-1 198.18.2.1), h4 on 0.3
// (198.18.2.20, routing to h5 198.18.3.10 behind it) and hm on eth0's veth
// (198.18.255.2, the unit 198.18.255.1). Each host's arping and ping of the
// unit's address on its side are answered; traceroute from h1 through the
// unit lists the unit's address then h3, or ends at the unit with its port
// unreachable; the unit's time exceeded and net unreachable reach h1; and a
// static route through h4 takes h1's pings to h5. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "eth_unit_peers_fixture.h"

namespace {

using namespace std::chrono_literals;

class IpUnitHostPeersTest : public EthUnitPeersFixture {
protected:
    IpUnitHostPeersTest() : EthUnitPeersFixture("ip-host-peers") {}

    // arping from the host until one reply comes (a port's first frames may
    // meet the switch before it has seen the link come up), then three
    // answered in a row.
    static void ArpingAnswered(TestNetns &host, const char *device, const char *address)
    {
        std::string output;
        for (int attempt = 0; attempt < 3 && !has(output, "reply from"); ++attempt) {
            output.clear();
            host.Run({"arping", "-c", "1", "-w", "2", "-I", device, address}, &output, 5s);
        }
        output.clear();
        EXPECT_TRUE(host.Run({"arping", "-c", "3", "-w", "5", "-I", device, address}, &output, 10s)) << output;
        EXPECT_TRUE(has(output, "Received 3 response")) << output;
    }
    static void PingAnswered(TestNetns &host, const std::string &address)
    {
        std::string output;
        EXPECT_TRUE(host.Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", address}, &output, 15s)) << output;
        EXPECT_TRUE(has(output, "3 received")) << output;
        EXPECT_TRUE(has(output, "from " + address + ": icmp_seq=1 ttl=64")) << output;
    }
};

TEST_F(IpUnitHostPeersTest, HostsReachTheUnitAndTraceRoutesThroughIt)
{
    ASSERT_NO_FATAL_FAILURE(Boot("uhs", "hmh", false, {"h1h", "h3h", "h4h"}));
    TestNetns &hm = Host();
    TestNetns &h1 = FrontHost(1);
    TestNetns &h3 = FrontHost(2);
    TestNetns &h4 = FrontHost(3);
    TestNetns h5("h5h");
    ASSERT_TRUE(h5.Made());
    TestVeth far(h4, "e5", h5, "eth0");
    ASSERT_TRUE(far.Made());
    ASSERT_TRUE(h4.AddressAdd("eth0", "198.18.2.20/24"));
    ASSERT_TRUE(h4.AddressAdd("e5", "198.18.3.1/24"));
    ASSERT_TRUE(h4.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}));
    ASSERT_TRUE(h4.Run({"ip", "route", "add", "198.18.1.0/24", "via", "198.18.2.1"}));
    ASSERT_TRUE(h5.AddressAdd("eth0", "198.18.3.10/24"));
    ASSERT_TRUE(h5.Run({"ip", "route", "add", "default", "via", "198.18.3.1"}));
    ASSERT_TRUE(h1.AddressAdd("eth0", "198.18.1.10/24"));
    ASSERT_TRUE(h1.Run({"ip", "route", "add", "default", "via", "198.18.1.1"}));
    ASSERT_TRUE(h3.AddressAdd("eth0", "198.18.2.10/24"));
    ASSERT_TRUE(h3.Run({"ip", "route", "add", "default", "via", "198.18.2.1"}));

    Command("set asyn page=off");
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0");
    shown += Command("add ip interface=vlan1-1 ipaddress=198.18.2.1 mask=255.255.255.0");
    shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up"));

    ArpingAnswered(h1, "eth0", "198.18.1.1");
    ArpingAnswered(h3, "eth0", "198.18.2.1");
    ArpingAnswered(hm, "e0", "198.18.255.1");
    PingAnswered(h1, "198.18.1.1");
    PingAnswered(h3, "198.18.2.1");
    PingAnswered(hm, "198.18.255.1");

    // Through the unit: its time exceeded comes from the address towards
    // h1, then h3's own port unreachable ends the trace.
    std::string output;
    EXPECT_TRUE(h1.Run({"traceroute", "-n", "-q", "1", "-w", "2", "-m", "4", "198.18.2.10"}, &output, 20s))
        << output;
    EXPECT_TRUE(has(output, "\n 1  198.18.1.1 ")) << output;
    EXPECT_TRUE(has(output, "\n 2  198.18.2.10 ")) << output;
    EXPECT_FALSE(has(output, "\n 3 ")) << output;
    // To the unit's other address: its own port unreachable ends the trace
    // at hop 1, sent from the address towards h1.
    output.clear();
    EXPECT_TRUE(h1.Run({"traceroute", "-n", "-q", "1", "-w", "2", "-m", "4", "198.18.2.1"}, &output, 20s)) << output;
    EXPECT_TRUE(has(output, "\n 1  198.18.1.1 ")) << output;
    EXPECT_FALSE(has(output, "\n 2 ")) << output;

    // The unit's own errors about h1's datagrams, from its address towards h1.
    output.clear();
    h1.Run({"ping", "-c", "1", "-t", "1", "-W", "2", "198.18.2.10"}, &output, 5s);
    EXPECT_TRUE(has(output, "From 198.18.1.1 icmp_seq=1 Time to live exceeded")) << output;
    output.clear();
    h1.Run({"ping", "-c", "1", "-W", "2", "198.18.9.9"}, &output, 5s);
    EXPECT_TRUE(has(output, "From 198.18.1.1 icmp_seq=1 Destination Net Unreachable")) << output;

    // A static route through h4 reaches h5, two routers away.
    shown = Command("add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1-1 nexthop=198.18.2.20");
    EXPECT_TRUE(has(shown, "IP route successfully added")) << shown;
    output.clear();
    EXPECT_TRUE(h1.Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.3.10"}, &output, 15s)) << output;
    EXPECT_TRUE(has(output, "ttl=62")) << output;
}

}  // namespace
