// PIM dense-mode asserts between three booted board-255 units: U1 (VLAN 30
// 198.18.30.1 on port 1 with the source host hs 198.18.30.2) is cabled to
// U2 (VLAN 12, 198.18.12.0/24) and to U3 (VLAN 13, 198.18.13.0/24); U2
// (198.18.20.1) and U3 (198.18.20.2) both have VLAN 20 on port 2, one LAN
// through a Linux bridge, with the receiver hr (198.18.20.11, IGMP version
// 2) on it and IGMP on. Every VLAN is a dense-mode PIM interface, each of
// U2 and U3 has a static route to hs's VLAN through U1. hs's stream floods
// to both, and both forward it onto the LAN for hr until the first
// duplicate makes the first to hear one send an Assert (and the other too
// when a duplicate reaches it before that Assert): equal routes, so the
// higher address (U3) wins; U2 stops forwarding onto the LAN and sends U3 a
// Prune; hr then gets each datagram once, and U3 forwards U1's State
// Refreshes onto the LAN, which U2's Prune left Pruned, with P. One boot for the file, as root with tshark;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "flood_prune_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t U3 = 2;
constexpr char GROUP[] = "239.6.7.7";
constexpr char U1_TO_U3[] = "198.18.13.1";
constexpr char U3_LINK[] = "198.18.13.2";
constexpr char U2_LAN[] = "198.18.20.1";
constexpr char U3_LAN[] = "198.18.20.2";

class PimDenseAssertPeersTest : public FloodUnitsTest<PimDenseAssertPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "pda";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = FloodSourceAddress;
        u1.lines = FloodUnitLines({{FLOOD_SOURCE_VLAN, "1", FLOOD_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}, {13, "3", U1_TO_U3}},
                                  {{"198.18.20.0", PIM_U2_LINK, 12}}, {{FLOOD_SOURCE_VLAN}, {12}, {13}});
        pimUnitPlanT u2;
        u2.lines = FloodUnitLines({{12, "1", PIM_U2_LINK}, {20, "2", U2_LAN, true}},
                                  {{FLOOD_SOURCE_NETWORK, PIM_U1_LINK, 12}}, {{12}, {20}});
        pimUnitPlanT u3;
        u3.lines = FloodUnitLines({{13, "1", U3_LINK}, {20, "2", U3_LAN, true}}, {{FLOOD_SOURCE_NETWORK, U1_TO_U3, 13}},
                                  {{13}, {20}});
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
    // The downstream line of unit k's dense-mode route of hs's (S,G); empty
    // when there is no such route.
    static std::string Downstream(size_t k)
    {
        return PimRouteDownstream(Command(k, "show ip route multicast"), "PIMDM", FloodSourceAddress(0), GROUP);
    }
};

TEST_F(PimDenseAssertPeersTest, EveryUnitListsItsDenseModeNeighboursOnTheCablesAndTheLan)
{
    EXPECT_TRUE(DenseNeighbour(U1, PIM_U2_LINK));
    EXPECT_TRUE(DenseNeighbour(U1, U3_LINK));
    EXPECT_TRUE(DenseNeighbour(U2, PIM_U1_LINK));
    EXPECT_TRUE(DenseNeighbour(U2, U3_LAN));
    EXPECT_TRUE(DenseNeighbour(U3, U1_TO_U3));
    EXPECT_TRUE(DenseNeighbour(U3, U2_LAN));
}

// hr's join reaches U2 and U3 by IGMP: both forward hs's stream onto the
// LAN until their Asserts, then only the winner U3. Each of U2 and U3 must
// know U1, its RPF neighbour toward hs, before the stream starts, else its
// first datagrams find no RPF neighbour and are dropped.
TEST_F(PimDenseAssertPeersTest, TheFirstDuplicateMakesBothAssertAndTheLoserPrunesToTheWinner)
{
    for (const auto &[k, address] : std::vector<std::pair<size_t, const char *>>{
             {U2, PIM_U1_LINK}, {U3, U1_TO_U3}, {U2, U3_LAN}, {U3, U2_LAN}})
        ASSERT_TRUE(DenseNeighbour(k, address));
    const int64_t lanRefreshes = PimCounter(U3, "vlan20", "outSRM");
    auto capture = PimCaptureStart(Receiver(), "eth0", CaptureFile("dense-assert"));
    igmpListenerT hr;
    ASSERT_TRUE(IgmpListen(hr, Receiver(), GROUP, PimReceiverAddress(0)));

    // The first stream: both forward until the Asserts settle it.
    auto first = FrontHostsCapture(Receiver(), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, 0), GROUP, FloodSourceAddress(0), 50, 0.02));
    const size_t firstSeen = IgmpDatagrams(FrontHostsCaptureEnd(first), GROUP);
    EXPECT_TRUE(OspfWait([] { return FrontHostsHas(Downstream(U3), "vlan20"); }, 10s))
        << Command(U3, "show ip route multicast") << Command(U3, "show pim route");
    EXPECT_TRUE(OspfWait(
        [] {
            const std::string ds = Downstream(U2);
            return !ds.empty() && !FrontHostsHas(ds, "vlan20");
        },
        10s))
        << Command(U2, "show ip route multicast") << "hr saw " << firstSeen;

    // Settled: each datagram once.
    auto second = FrontHostsCapture(Receiver(), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, 0), GROUP, FloodSourceAddress(0), 200));
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(second), GROUP), 200u)
        << Command(U2, "show ip route multicast") << Command(U3, "show ip route multicast");
    IgmpListenEnd(hr);
    // U1's State Refreshes (two steps of ten seconds, flood_prune_peers.h)
    // go on from U3 onto the LAN, which U2's Prune left Pruned at U3.
    EXPECT_TRUE(PimCounterReaches(U3, "vlan20", "outSRM", lanRefreshes + 2, 25s));
    PimCaptureEnd(capture);

    const std::vector<pimPacketT> packets = PimDecodedPackets(Receiver(), CaptureFile("dense-assert"),
                                                              FloodPimFields(), "pim.type");
    double u3Assert = -1;
    double prune = -1;
    bool pruneIndicated = false;
    for (const pimPacketT &p : packets) {
        const double at = FloodAt(p);
        // Only a State Refresh sent once U2's Prune pruned the LAN carries
        // P; one that follows the Prune within a second does not yet.
        if (p.at("pim.type") == "9" && p.at("ip.src") == U3_LAN && PimListHas(p.at("pim.group"), GROUP) &&
            prune >= 0 && at > prune)
            pruneIndicated = pruneIndicated || p.at("pim.prune_indicator") == "1";
        if (p.at("pim.type") == "5" && p.at("ip.src") == U3_LAN && p.at("ip.dst") == "224.0.0.13" &&
            PimListHas(p.at("pim.group"), GROUP) && PimListHas(p.at("pim.source"), FloodSourceAddress(0)) &&
            u3Assert < 0)
            u3Assert = at;
        if (p.at("pim.type") == "3" && p.at("ip.src") == U2_LAN && p.at("pim.upstream_neighbor") == U3_LAN &&
            PimListHas(p.at("pim.prune_ip"), FloodSourceAddress(0)) && prune < 0)
            prune = at;
    }
    // The unit that first hears the other's copy asserts at once; the other
    // asserts too when a copy reaches it before that Assert does, else the
    // Assert alone makes it the loser.
    const std::string text = PimPacketsText(packets);
    EXPECT_GE(u3Assert, 0) << "no Assert from U3:\n" << text;
    EXPECT_TRUE(prune >= 0 && prune >= u3Assert) << "no Prune from the loser U2 to U3 after U3's Assert:\n" << text;
    EXPECT_TRUE(pruneIndicated) << "no State Refresh with P from U3 onto the pruned LAN:\n" << text;
}

}  // namespace
