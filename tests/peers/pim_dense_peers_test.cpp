// PIM dense mode between two booted board-255 units: U1 (VLAN 30
// 198.18.30.1 on port 1 with the source host hs 198.18.30.2, VLAN 12
// 198.18.12.1 on port 2) cabled to U2 (VLAN 20 198.18.20.1 on ports 1 and 2
// with the receiver hr and the host hn that never joins, IGMP on; VLAN 12
// 198.18.12.2 on port 3), a static route on each to the other's far VLAN,
// every VLAN a dense-mode PIM interface, state refresh capable, State
// Refresh every 10 s and a source alive time of 30 s. hs's stream floods to
// U2, which has no member and prunes; hr's join grafts U2 back; U1, next to
// the source, originates State Refresh and stops without data. tshark on the
// cable decodes PIM and the stream's datagrams. One boot for the file, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "flood_prune_peers.h"

namespace {

using namespace std::chrono_literals;
using steadyT = std::chrono::steady_clock;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t HS = 0;
constexpr uint32_t HR = 0;
constexpr uint32_t HN = 1;
constexpr char GROUP[] = "239.6.6.6";
constexpr char QUIET_GROUP[] = "239.6.6.7";

class PimDensePeersTest : public FloodUnitsTest<PimDensePeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "pd";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = FloodSourceAddress;
        u1.lines = FloodUnitLines({{FLOOD_SOURCE_VLAN, "1", FLOOD_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}},
                                  {{"198.18.20.0", PIM_U2_LINK, 12}}, {{FLOOD_SOURCE_VLAN}, {12}});
        pimUnitPlanT u2;
        u2.front.hosts = 2;
        u2.front.addressed = 2;
        u2.front.address = PimReceiverAddress;
        u2.lines = FloodUnitLines({{20, "1-2", PIM_RECEIVER_SIDE, true}, {12, "3", PIM_U2_LINK}},
                                  {{FLOOD_SOURCE_NETWORK, PIM_U1_LINK, 12}}, {{20}, {12}});
        u2.forcedV2 = {HR, HN};
        t.units = {u1, u2};
        t.cables = {{U1, 1, U2, 2}};
        return t;
    }

protected:
    static int64_t Counter(size_t k, const std::string &name) { return PimCounter(k, "vlan12", name); }
    static ::testing::AssertionResult CounterReaches(size_t k, const std::string &name, int64_t least,
                                                     std::chrono::milliseconds limit)
    {
        return PimCounterReaches(k, "vlan12", name, least, limit);
    }
    static bool FromU1(const pimPacketT &p) { return p.at("ip.src") == PIM_U1_LINK; }
    static bool FromU2(const pimPacketT &p) { return p.at("ip.src") == PIM_U2_LINK; }
    static bool IsDatagram(const pimPacketT &p, const char *group)
    {
        return p.at("ip.dst") == group && p.at("pim.type").empty();
    }
    // U2's Prune of hs's (S,G) toward U1.
    static bool IsPrune(const pimPacketT &p, const char *group)
    {
        return p.at("pim.type") == "3" && FromU2(p) && p.at("pim.upstream_neighbor") == PIM_U1_LINK &&
               PimListHas(p.at("pim.prune_ip"), FloodSourceAddress(HS)) && PimListHas(p.at("pim.group"), group);
    }
    // U1's State Refresh of the group.
    static bool IsRefresh(const pimPacketT &p, const char *group)
    {
        return p.at("pim.type") == "9" && FromU1(p) && PimListHas(p.at("pim.group"), group);
    }

    // The cable's packets of the flood, prune and graft test, for the
    // State Refresh checks, and when hs's burst of the second group ended.
    static inline std::vector<pimPacketT> flood_;
    static inline steadyT::time_point quietEnd_;
};

TEST_F(PimDensePeersTest, EachUnitListsTheOtherAsItsDenseModeNeighbour)
{
    EXPECT_TRUE(DenseNeighbour(U1, PIM_U2_LINK));
    EXPECT_TRUE(DenseNeighbour(U2, PIM_U1_LINK));
}

// A burst of hs's stream reaches U2 by the flood; U2, with no member and
// no neighbour downstream, sends one Prune to U1 and U1 stops the stream on
// the cable; datagrams that still come within the prune limit send no
// second Prune. hr's join makes U2 send a Graft, U1 answers with a
// Graft-Ack and the stream comes back: hr receives every datagram, hn none.
// A burst of a second group, sent alongside, is left without data for the
// State Refresh test.
TEST_F(PimDensePeersTest, TheStreamFloodsToU2WhichPrunesOnceAndGraftsBackWhenAHostJoins)
{
    ASSERT_TRUE(DenseNeighbour(U1, PIM_U2_LINK));
    ASSERT_TRUE(DenseNeighbour(U2, PIM_U1_LINK));
    const int64_t prunes = Counter(U2, "outJP");
    const int64_t refreshes = Counter(U1, "outSRM");
    const int64_t acks = Counter(U2, "inGraftAck");
    auto capture = CableCapture(0, "flood", "ip proto 103 or udp");
    auto hrWire = FrontHostsCapture(Host(U2, HR), "udp");
    auto hnWire = FrontHostsCapture(Host(U2, HN), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, HS), QUIET_GROUP, FloodSourceAddress(HS), 20, 0.05));
    quietEnd_ = steadyT::now();
    ASSERT_TRUE(IgmpSend(Host(U1, HS), GROUP, FloodSourceAddress(HS), 40, 0.05));
    EXPECT_TRUE(CounterReaches(U2, "outJP", prunes + 2, 10s));
    // Two State Refreshes of each group from U1: the second comes after U1
    // pruned the cable (at most two steps of ten seconds).
    EXPECT_TRUE(CounterReaches(U1, "outSRM", refreshes + 4, 2 * FLOOD_STATE_REFRESH_INTERVAL * 1s + 5s));
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(hrWire), GROUP), 0u) << "hr got the stream before it joined";

    igmpListenerT hr;
    ASSERT_TRUE(IgmpListen(hr, Host(U2, HR), GROUP, PimReceiverAddress(HR)));
    EXPECT_TRUE(CounterReaches(U2, "inGraftAck", acks + 1, 10s));

    // Forwarding again: the next datagrams reach hr, each once, and not hn.
    hrWire = FrontHostsCapture(Host(U2, HR), "udp");
    EXPECT_TRUE(IgmpSend(Host(U1, HS), GROUP, FloodSourceAddress(HS), 100));
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(hrWire), GROUP), 100u);
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(hnWire), GROUP), 0u) << "hn, which never joined, got the stream";
    // The capture ends first: hr's leave would prune again.
    CableCaptureEnd(capture);
    EXPECT_EQ(IgmpListenEnd(hr), 100);

    std::vector<std::string> fields = FloodPimFields();
    fields.push_back("udp.dstport");
    flood_ = CablePackets(0, "flood", fields, "ip.dst");
    const std::string text = PimPacketsText(flood_);
    double firstPrune = -1;
    double graft = -1;
    double graftAck = -1;
    size_t pruneCount = 0;
    size_t floodedBefore = 0;
    for (const pimPacketT &p : flood_) {
        const double at = FloodAt(p);
        if (IsPrune(p, GROUP)) {
            pruneCount++;
            firstPrune = firstPrune < 0 ? at : firstPrune;
        }
        if (IsDatagram(p, GROUP) && firstPrune < 0)
            floodedBefore++;
        if (p.at("pim.type") == "6" && FromU2(p) && p.at("ip.dst") == PIM_U1_LINK && graft < 0)
            graft = at;
        if (p.at("pim.type") == "7" && FromU1(p) && p.at("ip.dst") == PIM_U2_LINK && graft >= 0 && graftAck < 0)
            graftAck = at;
    }
    ASSERT_GE(firstPrune, 0) << "no Prune from U2:\n" << text;
    EXPECT_EQ(pruneCount, 1u) << "U2 pruned more than once:\n" << text;
    EXPECT_GT(floodedBefore, 0u) << "no datagram flooded to U2 before its Prune:\n" << text;
    ASSERT_GT(graft, firstPrune) << "no Graft from U2 after its Prune:\n" << text;
    EXPECT_GT(graftAck, graft) << "no Graft-Ack from U1:\n" << text;
    // Between the prune taking hold at U1 (one second with one neighbour)
    // and the graft, the cable carries none of the stream.
    for (const pimPacketT &p : flood_) {
        const bool pruned = FloodAt(p) > firstPrune + 2.5 && FloodAt(p) < graft;
        EXPECT_FALSE(IsDatagram(p, GROUP) && pruned)
            << "a datagram on the pruned cable at " << p.at("frame.time_epoch") << ":\n"
            << text;
    }
}

// U1, directly connected to hs, became originator at each group's first
// datagram: its State Refreshes went every interval with the interval in
// them, with P once the cable was pruned. Without data (the second group's
// burst ended first) they stop once the source alive time has passed,
// counted in ten-second steps.
TEST_F(PimDensePeersTest, TheFirstHopOriginatesStateRefreshWhileDataFlowsAndStopsAfterTheSourceAliveTime)
{
    ASSERT_FALSE(flood_.empty()) << "the flood test left no capture";
    const std::string text = PimPacketsText(flood_);
    for (const char *group : {GROUP, QUIET_GROUP}) {
        std::vector<double> sent;
        double firstPrune = -1;
        bool pruneIndicated = false;
        for (const pimPacketT &p : flood_) {
            if (firstPrune < 0 && IsPrune(p, group))
                firstPrune = FloodAt(p);
            if (!IsRefresh(p, group))
                continue;
            EXPECT_TRUE(PimListHas(p.at("pim.source"), FloodSourceAddress(HS))) << PimPacketsText({p});
            EXPECT_EQ(p.at("pim.interval"), std::to_string(FLOOD_STATE_REFRESH_INTERVAL)) << PimPacketsText({p});
            sent.push_back(FloodAt(p));
            if (firstPrune >= 0 && FloodAt(p) > firstPrune + 2.5)
                pruneIndicated = pruneIndicated || p.at("pim.prune_indicator") == "1";
        }
        ASSERT_GE(sent.size(), 2u) << group << ":\n" << text;
        EXPECT_NEAR(sent[1] - sent[0], FLOOD_STATE_REFRESH_INTERVAL, 1.5) << group << ":\n" << text;
        EXPECT_TRUE(pruneIndicated) << "no State Refresh of " << group << " with P on the pruned cable:\n" << text;
    }

    // The source alive time, restarted by the second group's data at the
    // first ten-second step, runs out at the third: from the source alive
    // time after the burst, over the next interval and a second, no State
    // Refresh of it goes.
    auto capture = CableCapture(0, "quiet");
    const auto from = quietEnd_ + (FLOOD_SOURCE_ALIVE_TIME + 1) * 1s;
    const double quietFrom = FloodWallSeconds() + std::chrono::duration<double>(from - steadyT::now()).count();
    std::this_thread::sleep_until(from + (FLOOD_STATE_REFRESH_INTERVAL + 1) * 1s);
    CableCaptureEnd(capture);
    const std::vector<pimPacketT> quiet = CablePackets(0, "quiet", FloodPimFields());
    for (const pimPacketT &p : quiet)
        EXPECT_FALSE(IsRefresh(p, QUIET_GROUP) && FloodAt(p) >= quietFrom)
            << "U1 still originates State Refresh without data:\n"
            << PimPacketsText(quiet);
}

}  // namespace
