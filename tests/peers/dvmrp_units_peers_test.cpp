// DVMRP between two booted board-255 units joined by two cables: U1 (VLAN
// 30 198.18.30.1 on port 1 with the source host hs 198.18.30.2, metric 4;
// VLAN 12 198.18.12.1 on port 2 and VLAN 14 198.18.14.1 on port 3, metric
// 2 each) and U2 (VLAN 20 198.18.20.1 on ports 1 and 2 with the receiver hr
// and the host hn that never joins, IGMP on, metric 5; VLAN 12 198.18.12.2
// on port 3 and VLAN 14 198.18.14.2 on port 4), every VLAN a DVMRP
// interface, DVMRP enabled. The units probe each other and become two-way
// neighbours on both cables, exchange reports (each route's metric is the
// sender's plus the receiving interface's; on equal metrics the lower
// neighbour address, on VLAN 12, is upstream), and carry hs's stream to U2
// only once hr joined: U2 prunes first, grafts on the join. Then U2 stops
// DVMRP on VLAN 14, and U1 deletes that neighbour 35 s after its last
// probe; the wait overlaps the route and stream checks. tshark on the
// cables decodes DVMRP inside IGMP. One boot for the file, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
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
constexpr size_t CABLE_12 = 0;
constexpr size_t CABLE_14 = 1;
constexpr char U1_SECOND[] = "198.18.14.1";
constexpr char U2_SECOND[] = "198.18.14.2";
constexpr char GROUP[] = "239.9.9.9";
constexpr uint32_t SOURCE_METRIC = 4;    // U1's VLAN 30
constexpr uint32_t RECEIVER_METRIC = 5;  // U2's VLAN 20
constexpr uint32_t U1_LINK_METRIC = 2;   // U1's VLANs 12 and 14
constexpr int NEIGHBOUR_TIMEOUT_S = 35;
constexpr uint32_t SECOND_CAPTURE_S = 300;  // VLAN 14's capture outlasts the file, however slowly it runs

class DvmrpUnitsPeersTest : public FloodUnitsTest<DvmrpUnitsPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "dv";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = FloodSourceAddress;
        u1.lines = FloodUnitLines({{FLOOD_SOURCE_VLAN, "1", FLOOD_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}, {14, "3", U1_SECOND}}, {},
                                  {{FLOOD_SOURCE_VLAN, true, SOURCE_METRIC}, {12, true, U1_LINK_METRIC}, {14, true, U1_LINK_METRIC}});
        pimUnitPlanT u2;
        u2.front.hosts = 2;
        u2.front.addressed = 2;
        u2.front.address = PimReceiverAddress;
        u2.lines = FloodUnitLines(
            {{20, "1-2", PIM_RECEIVER_SIDE, true}, {12, "3", PIM_U2_LINK}, {14, "4", U2_SECOND}}, {},
            {{20, true, RECEIVER_METRIC}, {12, true}, {14, true}});
        u2.forcedV2 = {HR, HN};
        t.units = {u1, u2};
        t.cables = {{U1, 1, U2, 2}, {U1, 2, U2, 3}};
        return t;
    }

    static void SetUpTestSuite()
    {
        FloodUnitsTest<DvmrpUnitsPeersTest>::SetUpTestSuite();
        if (set_->booted && failure_.empty())
            second_ = CableCapture(CABLE_14, "second", FLOOD_IGMP_FILTER, SECOND_CAPTURE_S);
    }
    static void TearDownTestSuite()
    {
        CableCaptureEnd(second_);
        FloodUnitsTest<DvmrpUnitsPeersTest>::TearDownTestSuite();
    }

protected:
    static int64_t Counter(size_t k, const std::string &row, uint32_t column)
    {
        return DvmrpCounter(k, "vlan12", row, column);
    }
    static ::testing::AssertionResult CounterReaches(size_t k, const std::string &row, uint32_t column,
                                                     int64_t least, std::chrono::milliseconds limit)
    {
        return DvmrpCounterReaches(k, "vlan12", row, column, least, limit);
    }
    static bool IsCode(const pimPacketT &p, const char *code) { return p.at("dvmrp.v3.code") == code; }
    // A probe from `from` to all DVMRP routers that lists `listed`.
    static bool ProbeListing(const std::vector<pimPacketT> &packets, const char *from, const char *listed)
    {
        for (const pimPacketT &p : packets)
            if (IsCode(p, "0x01") && p.at("ip.dst") == "224.0.0.4" && p.at("ip.src") == from &&
                PimListHas(p.at("dvmrp.neighbor"), listed))
                return true;
        return false;
    }

    // VLAN 14's probes: U2's last, and after it U1's last that still
    // listed U2 and U1's first that no longer did (-1 where none).
    struct secondProbesT {
        double lastProbe = -1;
        double lastListed = -1;
        double firstUnlisted = -1;
    };
    static secondProbesT SecondProbes(const std::vector<pimPacketT> &packets)
    {
        secondProbesT times;
        for (const pimPacketT &p : packets) {
            if (!IsCode(p, "0x01"))
                continue;
            if (p.at("ip.src") == U2_SECOND)
                times.lastProbe = FloodAt(p);
            if (p.at("ip.src") != U1_SECOND || times.lastProbe < 0)
                continue;
            if (PimListHas(p.at("dvmrp.neighbor"), U2_SECOND))
                times.lastListed = FloodAt(p);
            else if (times.firstUnlisted < 0)
                times.firstUnlisted = FloodAt(p);
        }
        return times;
    }

    static inline cableCaptureT second_;                // VLAN 14's cable, the whole file
    static inline steadyT::time_point secondStopped_;  // when U2 stopped DVMRP on VLAN 14
};

// Each unit's probes on VLAN 12 are version 3.255 and list the other; both
// show the other as two-way on both cables. Then, just after a probe, U2
// stops DVMRP on VLAN 14 (the last test sees U1 time that neighbour out).
TEST_F(DvmrpUnitsPeersTest, EachUnitsProbesListTheOtherAndBothAreTwoWayNeighbours)
{
    auto capture = CableCapture(CABLE_12, "probes", FLOOD_IGMP_FILTER);
    const int64_t u1Probes = DvmrpCounter(U1, "vlan12", "Probe", 2);
    const int64_t u2Probes = DvmrpCounter(U2, "vlan12", "Probe", 2);
    const int64_t u2SecondProbes = DvmrpCounter(U2, "vlan14", "Probe", 2);
    EXPECT_TRUE(DvmrpNeighbour(U1, "vlan12", PIM_U2_LINK));
    EXPECT_TRUE(DvmrpNeighbour(U2, "vlan12", PIM_U1_LINK));
    EXPECT_TRUE(DvmrpNeighbour(U1, "vlan14", U2_SECOND));
    EXPECT_TRUE(DvmrpNeighbour(U2, "vlan14", U1_SECOND));
    // A probe of each after the capture began (every 10 s), and one of U2 on
    // VLAN 14 for the last test to time the neighbour from.
    EXPECT_TRUE(DvmrpCounterReaches(U1, "vlan12", "Probe", 2, u1Probes + 1, 15s));
    EXPECT_TRUE(DvmrpCounterReaches(U2, "vlan12", "Probe", 2, u2Probes + 1, 15s));
    EXPECT_TRUE(DvmrpCounterReaches(U2, "vlan14", "Probe", 2, u2SecondProbes + 1, 15s));
    ASSERT_TRUE(Takes(U2, "delete dvmrp interface=vlan14"));
    secondStopped_ = steadyT::now();
    // The probes just counted, in the capture before it ends.
    std::vector<pimPacketT> packets;
    EXPECT_TRUE(CableShows(
        CABLE_12, "probes", FloodDvmrpFields(), FLOOD_DVMRP_KEY,
        [](const std::vector<pimPacketT> &found) {
            return ProbeListing(found, PIM_U1_LINK, PIM_U2_LINK) && ProbeListing(found, PIM_U2_LINK, PIM_U1_LINK);
        },
        15s, &packets));
    CableCaptureEnd(capture);
    for (const pimPacketT &p : packets) {
        if (!IsCode(p, "0x01") || p.at("ip.dst") != "224.0.0.4")
            continue;
        EXPECT_EQ(p.at("dvmrp.maj_ver"), "0x03") << PimPacketsText({p});
        EXPECT_EQ(p.at("dvmrp.min_ver"), "0xff") << PimPacketsText({p});
    }
    const std::string text = PimPacketsText(packets);
    EXPECT_TRUE(ProbeListing(packets, PIM_U1_LINK, PIM_U2_LINK)) << "no probe of U1 listing U2:\n" << text;
    EXPECT_TRUE(ProbeListing(packets, PIM_U2_LINK, PIM_U1_LINK)) << "no probe of U2 listing U1:\n" << text;
}

// Each unit's route to the other's host VLAN: the sender's metric plus the
// receiving interface's, upstream on VLAN 12 (the lower neighbour address
// of two equal paths), not in hold-down.
TEST_F(DvmrpUnitsPeersTest, EachUnitRoutesThePeersSubnetWithTheInterfaceMetricAdded)
{
    const std::vector<std::string> atU1 = {"198.18.20.0", "255.255.255.0",
                                           std::to_string(RECEIVER_METRIC + U1_LINK_METRIC),
                                           "vlan12->" + std::string(PIM_U2_LINK), "No"};
    const std::vector<std::string> atU2 = {FLOOD_SOURCE_NETWORK, "255.255.255.0", std::to_string(SOURCE_METRIC + 1),
                                           "vlan12->" + std::string(PIM_U1_LINK), "No"};
    std::string shown;
    EXPECT_TRUE(Until(
        U1, "show dvmrp route", [&](const std::string &text) { return FloodDvmrpRoute(text, "198.18.20.0") == atU1; },
        20s, &shown));
    EXPECT_TRUE(Until(
        U2, "show dvmrp route", [&](const std::string &text) { return FloodDvmrpRoute(text, FLOOD_SOURCE_NETWORK) == atU2; },
        20s, &shown));
}

// hs's stream: U2, with no member, prunes toward U1 (to U1's address, with
// a lifetime of at least 120 s) and hr's and hn's wires stay quiet; hr's
// join makes U2 graft, U1 acknowledges, and the next datagrams reach hr,
// each once, and never hn.
TEST_F(DvmrpUnitsPeersTest, TheStreamReachesTheReceiverOnlyAfterItJoinsByPruneThenGraft)
{
    ASSERT_TRUE(DvmrpNeighbour(U2, "vlan12", PIM_U1_LINK));
    const int64_t prunes = Counter(U2, "Prune", 2);
    const int64_t acks = Counter(U2, "GraftAck", 0);
    auto capture = CableCapture(CABLE_12, "stream", FLOOD_IGMP_FILTER);
    auto hrWire = FrontHostsCapture(Host(U2, HR), "udp");
    auto hnWire = FrontHostsCapture(Host(U2, HN), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, HS), GROUP, FloodSourceAddress(HS), 30, 0.05));
    EXPECT_TRUE(CounterReaches(U2, "Prune", 2, prunes + 1, 10s));
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(hrWire), GROUP), 0u) << "hr got the stream before it joined";

    igmpListenerT hr;
    ASSERT_TRUE(IgmpListen(hr, Host(U2, HR), GROUP, PimReceiverAddress(HR)));
    EXPECT_TRUE(CounterReaches(U2, "GraftAck", 0, acks + 1, 15s));
    hrWire = FrontHostsCapture(Host(U2, HR), "udp");
    EXPECT_TRUE(IgmpSend(Host(U1, HS), GROUP, FloodSourceAddress(HS), 100));
    // The units may still be forwarding the last of them.
    EXPECT_TRUE(IgmpListenGot(hr, 100, 10s));
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(hrWire), GROUP), 100u);
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(hnWire), GROUP), 0u) << "hn, which never joined, got the stream";
    EXPECT_EQ(IgmpListenEnd(hr), 100);
    CableCaptureEnd(capture);

    const std::vector<pimPacketT> packets = CablePackets(CABLE_12, "stream", FloodDvmrpFields(), FLOOD_DVMRP_KEY);
    double prune = -1;
    double graft = -1;
    double ack = -1;
    for (const pimPacketT &p : packets) {
        if (p.at("dvmrp.saddr") != FloodSourceAddress(HS) || p.at("dvmrp.maddr") != GROUP)
            continue;
        if (IsCode(p, "0x07") && p.at("ip.src") == PIM_U2_LINK && p.at("ip.dst") == PIM_U1_LINK && prune < 0) {
            EXPECT_GE(std::strtoll(p.at("dvmrp.lifetime").c_str(), nullptr, 10), 120) << PimPacketsText({p});
            prune = FloodAt(p);
        }
        if (IsCode(p, "0x08") && p.at("ip.src") == PIM_U2_LINK && p.at("ip.dst") == PIM_U1_LINK && graft < 0)
            graft = FloodAt(p);
        if (IsCode(p, "0x09") && p.at("ip.src") == PIM_U1_LINK && p.at("ip.dst") == PIM_U2_LINK && ack < 0)
            ack = FloodAt(p);
    }
    const std::string text = PimPacketsText(packets);
    ASSERT_GE(prune, 0) << "no Prune from U2:\n" << text;
    EXPECT_GT(graft, prune) << "no Graft from U2 after its Prune:\n" << text;
    EXPECT_GT(ack, graft) << "no Graft-Ack from U1 after the Graft:\n" << text;
}

// U2 stopped DVMRP on VLAN 14 in the first test: U1 keeps the neighbour
// until 35 s after the last probe it heard from it, then deletes it. U1's
// own probes on VLAN 14 list it until then (and bound the moment whatever
// the earlier tests took). When this test saw it still listed, its poll
// brackets the moment more closely: it was there when the last display
// that listed it was asked for, and gone when the first that did not was
// answered, however long the unit took to answer.
TEST_F(DvmrpUnitsPeersTest, AStoppedNeighbourIsDeletedThirtyFiveSecondsAfterItsLastProbe)
{
    ASSERT_NE(secondStopped_, steadyT::time_point{}) << "the first test did not stop U2's VLAN 14";
    double listedAsked = -1;
    double goneAnswered = -1;
    std::string shown;
    const auto limit = secondStopped_ + (NEIGHBOUR_TIMEOUT_S + 25) * 1s - steadyT::now();
    OspfWait(
        [&] {
            const double asked = FloodWallSeconds();
            shown = Command(U1, "show dvmrp neighbour");
            if (!FrontHostsHas(shown, "DVMRP Neighbour Table"))
                return false;
            if (!FloodDvmrpNeighbour(shown, "vlan14", U2_SECOND).empty()) {
                listedAsked = asked;
                return false;
            }
            goneAnswered = FloodWallSeconds();
            return true;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(limit), POLL);
    ASSERT_GE(goneAnswered, 0) << "U1 never showed the neighbour gone:\n" << shown;
    // U1's next probe, which no longer lists it, in the capture before it ends.
    std::vector<pimPacketT> packets;
    EXPECT_TRUE(CableShows(
        CABLE_14, "second", FloodDvmrpFields(), FLOOD_DVMRP_KEY,
        [](const std::vector<pimPacketT> &found) { return SecondProbes(found).firstUnlisted >= 0; }, 20s,
        &packets));
    CableCaptureEnd(second_);
    const secondProbesT probes = SecondProbes(packets);
    const std::string text = PimPacketsText(packets);
    ASSERT_GE(probes.lastProbe, 0) << text;
    ASSERT_GE(probes.firstUnlisted, 0) << text;
    EXPECT_LT(probes.lastListed - probes.lastProbe, NEIGHBOUR_TIMEOUT_S + 1.5) << text;
    EXPECT_GT(probes.firstUnlisted - probes.lastProbe, NEIGHBOUR_TIMEOUT_S - 1.5) << text;
    EXPECT_GT(goneAnswered - probes.lastProbe, NEIGHBOUR_TIMEOUT_S - 1.5) << "gone when answered\n" << text;
    if (listedAsked >= 0) {
        EXPECT_LT(listedAsked - probes.lastProbe, NEIGHBOUR_TIMEOUT_S + 1.5) << "still listed when asked\n" << text;
    }
}

}  // namespace
