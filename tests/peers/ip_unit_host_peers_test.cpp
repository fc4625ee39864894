// A booted unit of board 255 as an IP host and router for Linux hosts: h1 on
// device port 0.1 (198.18.1.10, gateway vlan1 198.18.1.1), h3 on 0.2
// (198.18.2.10, gateway vlan1-1 198.18.2.1), h4 on 0.3
// (198.18.2.20, routing to h5 198.18.3.10 behind it), h2 on 0.4
// (198.18.1.20) and hm on eth0's veth
// (198.18.255.2, the unit 198.18.255.1). Each host's arping and ping of the
// unit's address on its side are answered; traceroute from h1 through the
// unit lists the unit's address then h3, or ends at the unit with its port
// unreachable; the unit's time exceeded and net unreachable reach h1; the
// operator's ARP commands act on the table the pings filled; and a
// static route through h4 takes h1's pings to h5. Forwarded datagrams
// carry the router's MAC and one TTL less; the unit's own errors, redirects,
// directed broadcasts, blackhole and preferred routes reach the hosts as
// Linux sees them (tcpdump on the hosts); raw datagrams from scapy in h1
// meet the option, source-route, spoof and link-broadcast checks.
// As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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
    // Forwarded pings carry the router's MAC and TTL 63; eth0's side is never
    // routed; UDP port unreachable only from port 1024 up; a redirect for a
    // host on the sender's own subnet.
    void ForwardedAndErrors(TestNetns &h1, TestNetns &h2, TestNetns &h3, TestNetns &hm)
    {
        const std::string routerMac = Mac(h1, "198.18.1.1");
        auto h3Seen = Capture(h3, "icmp");
        std::string output;
        EXPECT_TRUE(h1.Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.2.10"}, &output, 15s)) << output;
        EXPECT_TRUE(has(output, "3 received")) << output;
        output = CaptureEnd(h3Seen);
        EXPECT_TRUE(has(output, routerMac + " > ")) << routerMac << "\n" << output;
        EXPECT_TRUE(has(output, "ttl 63")) << output;

        ASSERT_TRUE(hm.Run({"ip", "route", "add", "198.18.1.0/24", "via", "198.18.255.1"}));
        auto h1Seen = Capture(h1, "icmp and src 198.18.255.2");
        hm.Run({"ping", "-c", "2", "-i", "0.3", "-W", "1", "198.18.1.10"}, nullptr, 5s);
        output = CaptureEnd(h1Seen);
        EXPECT_FALSE(has(output, "198.18.255.2 > 198.18.1.10")) << output;

        h1Seen = Capture(h1, "icmp");
        h1.Run({"sh", "-c", "echo x | nc -u -w1 198.18.1.1 1023; echo x | nc -u -w1 198.18.1.1 5000"}, nullptr, 5s);
        output = CaptureEnd(h1Seen);
        EXPECT_FALSE(has(output, "port 1023 unreachable")) << output;
        EXPECT_TRUE(has(output, "198.18.1.1 udp port 5000 unreachable")) << output;

        ASSERT_TRUE(h1.Run({"ip", "route", "add", "198.18.1.20/32", "via", "198.18.1.1"}));
        h1Seen = Capture(h1, "icmp");
        output.clear();
        EXPECT_TRUE(h1.Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", "198.18.1.20"}, &output, 10s)) << output;
        const std::string h1Trace = CaptureEnd(h1Seen);
        EXPECT_TRUE(has(h1Trace, "198.18.1.1 > 198.18.1.10: ICMP redirect 198.18.1.20 to host 198.18.1.20"))
            << h1Trace;
        EXPECT_TRUE(has(h1Trace, "198.18.1.20 > 198.18.1.10: ICMP echo reply")) << h1Trace;
        h1.Run({"ip", "route", "del", "198.18.1.20/32"});
        (void)h2;
    }

    // Runs a scapy script in the host (frames to the unit's MAC on eth0);
    // what it printed, or nothing when scapy is missing.
    static std::string Scapy(TestNetns &host, const std::string &routerMac, const std::string &body)
    {
        const std::string script = "from scapy.all import *\n"
                                   "conf.verb = 0\n"
                                   "R = '" + routerMac + "'\n"
                                   "def ask(p, timeout=2):\n"
                                   "    return srp1(Ether(dst=R)/p, iface='eth0', timeout=timeout)\n" +
                                   body;
        std::string output;
        host.Run({"/usr/bin/python3", "-c", script}, &output, 30s);
        return output;
    }

    // Options, spoofed sources and link broadcasts from a raw sender.
    void RawSenders(TestNetns &h1, TestNetns &h3)
    {
        const std::string routerMac = Mac(h1, "198.18.1.1");
        std::string output = Scapy(h1, routerMac, "print('scapy ready')\n");
        if (!has(output, "scapy ready")) {
            std::cout << "[ SKIPPED  ] raw-sender checks: needs scapy (python3-scapy)\n" << output;
            return;
        }
        output = Scapy(h1, routerMac,
                       "r = ask(IP(dst='198.18.1.1', options=[IPOption_RR(pointer=3, routers=['0.0.0.0'])])/ICMP())\n"
                       "print('RR', r[ICMP].type, r[ICMP].ptr) if r else print('RR none')\n"
                       "r = ask(IP(dst='198.18.1.1')/ICMP(type=13, ts_ori=1000, ts_rx=0, ts_tx=0))\n"
                       "print('TS', r[ICMP].type, r[ICMP].ts_rx >> 31, r[ICMP].ts_tx >> 31, "
                       "r[ICMP].ts_rx == r[ICMP].ts_tx) if r else print('TS none')\n"
                       "r = ask(IP(dst='198.18.1.1', options=[IPOption_LSRR(routers=['198.18.2.10'])])/ICMP())\n"
                       "print('LSRR', 'answered' if r else 'none')\n"
                       "r = srp1(Ether(dst='ff:ff:ff:ff:ff:ff')/IP(dst='198.18.1.1')/ICMP(), iface='eth0', timeout=2)\n"
                       "print('BCAST', r[ICMP].type if r else 'none')\n");
        EXPECT_TRUE(has(output, "RR 12 20")) << output;
        EXPECT_TRUE(has(output, "TS 14 1 1 True")) << output;
        EXPECT_TRUE(has(output, "LSRR none")) << output;
        EXPECT_TRUE(has(output, "BCAST 0")) << output;
        std::string log = Command("show log");
        EXPECT_TRUE(has(log, "Deny SrcRouted 198.18.1.10>198.18.1.1 ICMP 8/0")) << log;

        // Never forwarded (the unit would ask for 198.18.2.99 on h3's side):
        // spoofed sources, a unicast datagram in a link broadcast. A strict
        // source route stays denied, a loose one once allowed reaches h3.
        Command("enable ip srcroute=loose");
        auto h3Seen = Capture(h3, "icmp or arp");
        Scapy(h1, routerMac,
              "sendp(Ether(dst=R)/IP(src='198.18.2.1', dst='198.18.2.99')/ICMP(), iface='eth0', count=2, inter=0.2)\n"
              "sendp(Ether(dst=R)/IP(src='127.0.0.1', dst='198.18.2.99')/ICMP(id=2), iface='eth0')\n"
              "sendp(Ether(dst='ff:ff:ff:ff:ff:ff')/IP(dst='198.18.2.99')/ICMP(id=3), iface='eth0')\n"
              "sendp(Ether(dst=R)/IP(dst='198.18.1.1', options=[IPOption_SSRR(routers=['198.18.2.10'])])/ICMP(id=4),"
              " iface='eth0')\n"
              "sendp(Ether(dst=R)/IP(dst='198.18.1.1', options=[IPOption_LSRR(routers=['198.18.2.10'])])/ICMP(id=5),"
              " iface='eth0')\n");
        output = CaptureEnd(h3Seen);
        EXPECT_FALSE(has(output, "who-has 198.18.2.99")) << output;
        EXPECT_FALSE(has(output, "id 4,")) << output;
        EXPECT_TRUE(has(output, "LSRR 198.18.2.1")) << output;
        EXPECT_TRUE(has(output, "198.18.1.10 > 198.18.2.10: ICMP echo request, id 5,")) << output;
        log = Command("show log");
        EXPECT_TRUE(has(log, "Spoofed packet Fail 198.18.2.1>198.18.2.99")) << log;
        EXPECT_TRUE(has(log, "Spoofed packet Fail2 198.18.2.1>198.18.2.99")) << log;
    }

    // The ARP table after h1's pings, and the operator's ARP commands.
    void ArpCommands()
    {
        std::string shown = Command("show ip arp");
        const std::string rule(80, '-');
        EXPECT_TRUE(has(shown, "  Interface        IP Address       Physical Address      ARP Type    Status\r\n" + rule))
            << shown;
        const size_t h1Line = shown.find("198.18.1.10 ");
        ASSERT_NE(h1Line, std::string::npos) << shown;
        const std::string line = shown.substr(shown.rfind('\n', h1Line) + 1, 80);
        EXPECT_TRUE(has(line, "  vlan1-0(")) << line;
        EXPECT_TRUE(has(line, "Dynamic     active")) << line;
        const struct {
            const char *command;
            const char *answer;
        } cases[] = {
            {"add ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01",
             "Parameter PORT required for vlan interfaces"},
            {"add ip arp=198.18.1.99 interface=vlan1 ethernet=00-00-5e-00-53-01 port=2", "ARP successfully added"},
            {"add ip arp=198.18.1.255 interface=vlan1 ethernet=00-00-5e-00-53-01 port=2", "005387"},
            {"set ip arp=198.18.1.10 interface=vlan1 ethernet=00-00-5e-00-53-02",
             "Operation restricted to static ARPs only"},
            {"set ip arp timeout=5 interface=vlan1", "Invalid parameter combination"},
            {"delete ip arp=alldynamic", "All Dynamic ARP entries successfully deleted"},
            {"set ip arp timeout=5", "ARP aging timer successfully updated"},
            {"show log", "Dynamic IP ARP table has been manually reset"},
            {"delete ip arp=198.18.1.99", "ARP entry successfully deleted"},
        };
        for (const auto &c : cases) {
            shown = Command(c.command);
            EXPECT_TRUE(has(shown, c.answer)) << c.command << "\n" << shown;
        }
    }

    // Blackhole routes swallow, a preferred route beats a longer prefix.
    void RoutesDecide(TestNetns &h1, TestNetns &h3)
    {
        std::string shown = Command("add ip route=198.18.4.0 mask=255.255.255.0 blackhole");
        EXPECT_TRUE(has(shown, "IP Blackhole route successfully added")) << shown;
        auto h1Seen = Capture(h1, "icmp and src 198.18.1.1");
        h1.Run({"ping", "-c", "2", "-i", "0.3", "-W", "1", "198.18.4.1"}, nullptr, 5s);
        std::string output = CaptureEnd(h1Seen);
        EXPECT_FALSE(has(output, "198.18.1.1 > 198.18.1.10")) << output;

        shown = Command("add ip route=198.18.0.0 mask=255.254.0.0 interface=vlan1-1 nexthop=198.18.2.10 "
                        "preference=50");
        EXPECT_TRUE(has(shown, "IP route successfully added")) << shown;
        auto h3Seen = Capture(h3, "icmp and dst 198.18.3.10");
        h1.Run({"ping", "-c", "2", "-i", "0.3", "-W", "1", "198.18.3.10"}, nullptr, 5s);
        output = CaptureEnd(h3Seen);
        EXPECT_TRUE(has(output, "198.18.1.10 > 198.18.3.10: ICMP echo request")) << output;
        // The unit's own subnets still win.
        output.clear();
        EXPECT_TRUE(h1.Run({"ping", "-c", "1", "-W", "2", "198.18.2.10"}, &output, 5s)) << output;
        Command("delete ip route=198.18.0.0 interface=vlan1-1 nexthop=198.18.2.10 mask=255.254.0.0");
    }

    // Directed broadcasts answered once broadcast echo is on, forwarded only
    // once allowed.
    void DirectedBroadcasts(TestNetns &h1, TestNetns &h3)
    {
        std::string output;
        h1.Run({"ping", "-b", "-c", "1", "-W", "1", "198.18.2.255"}, &output, 5s);
        EXPECT_TRUE(has(output, " 0 received")) << output;
        Command("enable ip broadcastecho");
        auto h3Seen = Capture(h3, "icmp");
        output.clear();
        h1.Run({"ping", "-b", "-c", "1", "-W", "2", "198.18.2.255"}, &output, 5s);
        EXPECT_TRUE(has(output, "from 198.18.2.1")) << output;
        output = CaptureEnd(h3Seen);
        EXPECT_FALSE(has(output, "198.18.2.255")) << output;
        const std::string log = Command("show log");
        EXPECT_TRUE(has(log, "DirBcast Fail 198.18.1.10>198.18.2.255 Prot=1")) << log;
        Command("set ip interface=vlan1-1 directedbroadcast=yes");
        h3Seen = Capture(h3, "icmp");
        h1.Run({"ping", "-b", "-c", "1", "-W", "2", "198.18.2.255"}, nullptr, 5s);
        output = CaptureEnd(h3Seen);
        EXPECT_TRUE(has(output, "198.18.1.10 > 198.18.2.255: ICMP echo request")) << output;
    }

    // tcpdump of the host's eth0 (link headers shown), once it listens.
    static std::unique_ptr<TestProcess> Capture(TestNetns &host, const std::string &filter)
    {
        auto capture = std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-e", "-l", "-p", "-v", filter}, &host);
        EXPECT_TRUE(capture->WaitForOutput("listening on", 10s));
        return capture;
    }
    // What it printed, after a second more.
    static std::string CaptureEnd(std::unique_ptr<TestProcess> &capture)
    {
        int status = -1;
        std::string output;
        capture->Wait(1s, &status, &output);
        capture.reset();
        return output;
    }

    // The MAC of the neighbour's address as the host's ARP table holds it.
    static std::string Mac(TestNetns &host, const std::string &address)
    {
        std::string output;
        host.Run({"ip", "neigh", "show", address}, &output);
        const size_t at = output.find("lladdr ");
        return at == std::string::npos ? std::string("?") : output.substr(at + 7, 17);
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
    ASSERT_NO_FATAL_FAILURE(Boot("uhs", "hmh", false, {"h1h", "h3h", "h4h", "h2h"}));
    TestNetns &hm = Host();
    TestNetns &h1 = FrontHost(1);
    TestNetns &h3 = FrontHost(2);
    TestNetns &h4 = FrontHost(3);
    TestNetns &h2 = FrontHost(4);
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
    ASSERT_TRUE(h2.AddressAdd("eth0", "198.18.1.20/24"));
    ASSERT_TRUE(h2.Run({"ip", "route", "add", "default", "via", "198.18.1.1"}));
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
    const std::string countedBefore = Command("show ip interface=vlan1 counter");
    PingAnswered(h1, "198.18.1.1");
    const std::string countedAfter = Command("show ip interface=vlan1 counter");
    EXPECT_NE(countedBefore, countedAfter) << countedBefore << countedAfter;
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
    // at hop 1, sent from the address towards h1. Probes go one at a time:
    // all at once they would draw one error each, which the unit's ICMP
    // error rate limit would hold back from the later checks.
    output.clear();
    EXPECT_TRUE(h1.Run({"traceroute", "-n", "-N", "1", "-q", "1", "-w", "2", "-m", "4", "198.18.2.1"}, &output, 20s))
        << output;
    EXPECT_TRUE(has(output, "\n 1  198.18.1.1 ")) << output;
    EXPECT_FALSE(has(output, "\n 2 ")) << output;

    // The unit's own errors about h1's datagrams, from its address towards h1.
    output.clear();
    h1.Run({"ping", "-c", "1", "-t", "1", "-W", "2", "198.18.2.10"}, &output, 5s);
    EXPECT_TRUE(has(output, "From 198.18.1.1 icmp_seq=1 Time to live exceeded")) << output;
    output.clear();
    h1.Run({"ping", "-c", "1", "-W", "2", "198.18.9.9"}, &output, 5s);
    EXPECT_TRUE(has(output, "From 198.18.1.1 icmp_seq=1 Destination Net Unreachable")) << output;

    Command("disable ip icmpreplymsg=netunreachable");
    output.clear();
    h1.Run({"ping", "-c", "1", "-W", "2", "198.18.9.9"}, &output, 5s);
    EXPECT_FALSE(has(output, "Unreachable")) << output;
    Command("enable ip icmpreplymsg=netunreachable");

    // A static route through h4 reaches h5, two routers away; the unit asks
    // for h4's address at once.
    auto h4Seen = Capture(h4, "arp");
    shown = Command("add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1-1 nexthop=198.18.2.20");
    EXPECT_TRUE(has(shown, "IP route successfully added")) << shown;
    output = CaptureEnd(h4Seen);
    EXPECT_TRUE(has(output, "Request who-has 198.18.2.20 ")) << output;
    EXPECT_TRUE(has(output, " tell 198.18.2.1,")) << output;
    output.clear();
    EXPECT_TRUE(h1.Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.3.10"}, &output, 15s)) << output;
    EXPECT_TRUE(has(output, "ttl=62")) << output;

    ArpCommands();
    ForwardedAndErrors(h1, h2, h3, hm);
    RoutesDecide(h1, h3);
    DirectedBroadcasts(h1, h3);
    RawSenders(h1, h3);
}

}  // namespace
