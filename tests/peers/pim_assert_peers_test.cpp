// PIM sparse-mode asserts between three booted board-255 units: U1 (VLAN
// 10 198.18.10.1 on port 1 with the source host hs 198.18.10.2, the RP of
// 224.0.0.0/4 for all three) is cabled to U2 (VLAN 12, 198.18.12.0/24) and
// to U3 (VLAN 13, 198.18.13.0/24); U2 (198.18.20.1) and U3 (198.18.20.2)
// both have VLAN 20 on port 2, one LAN through a Linux bridge that floods
// every frame, with the host hr (198.18.20.11, IGMP version 2) on it, and
// IGMP on. hr is a receiver, which U3 (the LAN's DR) takes as a local
// member, and, by Hello (DR priority 0) and Join(*,G) crafted with scapy,
// also a downstream PIM router whose RPF neighbour is U2. So both join
// toward U1 and both forward hs's stream onto the LAN until the first
// duplicate starts the Asserts: equal routes, so the higher address (U3)
// wins and U2 drops VLAN 20; hr then gets each datagram once.
// One boot for the file, as root with tshark and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "pim_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t U3 = 2;
constexpr char GROUP[] = "239.4.4.4";
constexpr char U1_TO_U3[] = "198.18.13.1";
constexpr char U3_LINK[] = "198.18.13.2";
constexpr char U2_LAN[] = "198.18.20.1";
constexpr char U3_LAN[] = "198.18.20.2";
const std::vector<std::string> RP_LINES = {"add pim rpcandidate=198.18.10.1 group=224.0.0.0 mask=240.0.0.0"};
// The settled stream, and the datagrams hr's capture may miss of it.
constexpr size_t SETTLED_SENT = 300;
constexpr size_t SETTLED_LOSS = 10;

class PimAssertPeersTest : public PimUnitsTest<PimAssertPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "pa";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = PimSourceAddress;
        u1.lines = PimUnitLines({{10, "1", PIM_U1_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}, {13, "3", U1_TO_U3}},
                                {{"198.18.20.0", PIM_U2_LINK, 12}}, RP_LINES);
        pimUnitPlanT u2;
        u2.lines = PimUnitLines({{12, "1", PIM_U2_LINK}, {20, "2", U2_LAN, true}}, {{"198.18.10.0", PIM_U1_LINK, 12}},
                                RP_LINES);
        pimUnitPlanT u3;
        u3.lines = PimUnitLines({{13, "1", U3_LINK}, {20, "2", U3_LAN, true}}, {{"198.18.10.0", U1_TO_U3, 13}},
                                RP_LINES);
        t.units = {u1, u2, u3};
        t.cables = {{U1, 1, U2, 0}, {U1, 2, U3, 0}};
        frontHostsLanT lan;
        lan.ends = {{U2, 1}, {U3, 1}};
        lan.hosts = 1;
        lan.address = PimReceiverAddress;
        t.lans = {lan};
        return t;
    }

protected:
    static const TestNetns &Receiver() { return LanHost(0, 0); }
    // hr as a downstream router on the LAN: a Hello (holdtime 105, DR
    // priority 0, so U3 stays DR) and a Join(*,G) with U2 as upstream
    // neighbour (holdtime 210), from hr's eth0 with scapy (its own source
    // MAC given: the bridge drops a frame from 00:00:00:00:00:00).
    static ::testing::AssertionResult JoinThroughU2()
    {
        const std::string script =
            "import socket, struct\n"
            "from scapy.all import Ether, IP, Raw, sendp, checksum\n"
            "mac = open('/sys/class/net/eth0/address').read().strip()\n"
            "def send(t, body):\n"
            "    m = struct.pack('!BBH', 0x20 | t, 0, 0) + body\n"
            "    m = m[:2] + struct.pack('!H', checksum(m)) + m[4:]\n"
            "    sendp(Ether(src=mac, dst='01:00:5e:00:00:0d')/IP(src='" + PimReceiverAddress(0) +
            "', dst='224.0.0.13', ttl=1, proto=103)/Raw(m), iface='eth0', verbose=False)\n"
            "a = socket.inet_aton\n"
            "send(0, struct.pack('!HHH', 1, 2, 105) + struct.pack('!HHI', 19, 4, 0) + "
            "struct.pack('!HHI', 20, 4, 0x1234))\n"
            "send(3, b'\\x01\\x00' + a('" + std::string(U2_LAN) + "') + struct.pack('!BBH', 0, 1, 210) + "
            "bytes([1, 0, 0, 32]) + a('" + GROUP + "') + struct.pack('!HH', 1, 0) + bytes([1, 0, 7, 32]) + a('" +
            PIM_U1_SOURCE_SIDE + "'))\n"
            "print('sent', flush=True)\n";
        std::string output;
        const ::testing::AssertionResult ran =
            Receiver().Run({IGMP_PYTHON, "-c", script}, &output, std::chrono::seconds(20));
        if (!ran || !FrontHostsHas(output, "sent"))
            return ::testing::AssertionFailure() << "scapy did not send from hr: " << output;
        return ::testing::AssertionSuccess();
    }
    // Unit k's count of Asserts sent (`name` "outAssert") or received
    // ("inAssert") on VLAN 20; -1 when not shown.
    static int64_t Asserts(size_t k, const std::string &name)
    {
        const std::string shown = Command(k, "show pim counters");
        const size_t at = shown.find("vlan20:");
        return at == std::string::npos ? -1 : IgmpCounter(shown, name, at);
    }
    // The downstream line of unit k's PIM-SM route of hs's (S,G); empty
    // when there is no such route.
    static std::string Downstream(size_t k)
    {
        return PimRouteDownstream(Command(k, "show ip route multicast"), "PIMSM", PimSourceAddress(0), GROUP);
    }
};

TEST_F(PimAssertPeersTest, EveryUnitListsItsNeighboursOnTheCablesAndTheLan)
{
    EXPECT_TRUE(Neighbour(U1, PIM_U2_LINK, 30s));
    EXPECT_TRUE(Neighbour(U1, U3_LINK, 30s));
    EXPECT_TRUE(Neighbour(U2, PIM_U1_LINK, 30s));
    EXPECT_TRUE(Neighbour(U2, U3_LAN, 30s));
    EXPECT_TRUE(Neighbour(U3, U1_TO_U3, 30s));
    EXPECT_TRUE(Neighbour(U3, U2_LAN, 30s));
}

// hr's join reaches U2 by Join/Prune and U3 by IGMP: both forward until
// the Asserts, then only the winner U3.
TEST_F(PimAssertPeersTest, TheFirstDuplicateStartsTheAssertsAndTheLoserStopsForwardingOntoTheLan)
{
    ASSERT_TRUE(Neighbour(U2, U3_LAN, 30s));
    ASSERT_TRUE(Neighbour(U3, U2_LAN, 30s));
    auto capture = PimCaptureStart(Receiver(), "eth0", CaptureFile("assert"));
    if (!IgmpScapyPresent(Receiver()))
        GTEST_SKIP() << "needs scapy (python3-scapy) for the downstream router";
    igmpListenerT hr;
    ASSERT_TRUE(IgmpListen(hr, Receiver(), GROUP, PimReceiverAddress(0)));
    ASSERT_TRUE(JoinThroughU2());
    EXPECT_NE(RouteGroupUntil(U2, GROUP, "    RPF Neighbour to RP .......... " + std::string(PIM_U1_LINK), 20s), "")
        << Command(U2, "show pim route");
    EXPECT_NE(RouteGroupUntil(U3, GROUP, "    RPF Neighbour to RP .......... " + std::string(U1_TO_U3), 20s), "")
        << Command(U3, "show pim route");
    const int64_t u2SentBefore = Asserts(U2, "outAssert");
    const int64_t u2HeardBefore = Asserts(U2, "inAssert");
    const int64_t u3SentBefore = Asserts(U3, "outAssert");
    // Each reading must come from a shown vlan20 line: -1 would let any
    // later reading pass as an increase.
    ASSERT_GE(u2SentBefore, 0) << Command(U2, "show pim counters");
    ASSERT_GE(u2HeardBefore, 0) << Command(U2, "show pim counters");
    ASSERT_GE(u3SentBefore, 0) << Command(U3, "show pim counters");

    // The first stream: both forward until the Asserts settle it. U3 always
    // asserts: on the duplicate it sees, or on U2's inferior Assert. U2
    // asserts only when it sees U3's duplicate before U3's Assert reaches
    // it; when the Assert comes first, U2 loses at once without one of its
    // own, which a loaded host makes the likelier order. Either way U2 took
    // part: it sent an Assert or heard U3's.
    auto first = FrontHostsCapture(Receiver(), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, 0), GROUP, PimSourceAddress(0), 50, 0.02));
    const size_t firstSeen = IgmpDatagrams(FrontHostsCaptureEnd(first), GROUP);
    EXPECT_TRUE(OspfWait(
        [&] {
            return Asserts(U3, "outAssert") > u3SentBefore &&
                   (Asserts(U2, "outAssert") > u2SentBefore || Asserts(U2, "inAssert") > u2HeardBefore);
        },
        10s))
        << Command(U2, "show pim counters") << Command(U3, "show pim counters") << "hr saw " << firstSeen;
    EXPECT_TRUE(OspfWait([] { return FrontHostsHas(Downstream(U3), "vlan20"); }, 10s))
        << Command(U3, "show ip route multicast");
    EXPECT_TRUE(OspfWait(
        [] {
            const std::string ds = Downstream(U2);
            return !ds.empty() && !FrontHostsHas(ds, "vlan20");
        },
        10s))
        << Command(U2, "show ip route multicast");

    // Settled: each datagram once. Never more than were sent (a duplicate
    // would mean U2 still forwards); a busy host's capture may miss a few.
    auto second = FrontHostsCapture(Receiver(), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, 0), GROUP, PimSourceAddress(0), SETTLED_SENT));
    const size_t settledSeen = IgmpDatagrams(FrontHostsCaptureEnd(second), GROUP);
    EXPECT_LE(settledSeen, SETTLED_SENT);
    EXPECT_GE(settledSeen, SETTLED_SENT - SETTLED_LOSS);
    const bool u2Asserted = Asserts(U2, "outAssert") > u2SentBefore;
    PimCaptureEnd(capture);
    IgmpListenEnd(hr);

    const std::vector<pimPacketT> packets = PimPackets(Receiver(), CaptureFile("assert"));
    bool fromU2 = false;
    bool fromU3 = false;
    for (const pimPacketT &p : packets) {
        if (p.at("pim.type") != "5" || p.at("ip.dst") != "224.0.0.13" || !PimListHas(p.at("pim.group"), GROUP))
            continue;
        fromU2 = fromU2 || p.at("ip.src") == U2_LAN;
        fromU3 = fromU3 || p.at("ip.src") == U3_LAN;
    }
    // An Assert from U2 on the LAN means its counter counted it; the
    // counter is the proof of U2's side, since the capture may drop U2's
    // one Assert.
    EXPECT_TRUE(fromU3) << PimPacketsText(packets);
    EXPECT_TRUE(!fromU2 || u2Asserted) << PimPacketsText(packets);
}

}  // namespace
