// The unit as a multicast service point: three booted board-255 units in a
// chain with PIM sparse mode. U1 holds the source host hs (VLAN 10
// 198.18.10.1 on port 1) and meets U2 on VLAN 12 (198.18.12.1 on port 2);
// U2, the RP (198.18.12.2 on port 1, for 224.0.0.0/4 on all three units),
// meets U3 on VLAN 23 (198.18.23.2 on port 2, 198.18.23.3 on U3's port 4;
// U2's port 3 faces the host hf, where frr's pimd runs for its test only);
// U3's VLAN 20 (198.18.20.1 on ports 1 to 3) holds the receivers hr1
// (`force_igmp_version=2`) and hr2 (Linux's default IGMP version 3) and the
// host hn, which never joins. Static routes to every far VLAN, PIM hellos
// every 10 s and the shortest timers; IGMP on U3's VLAN 20 with a 20 s
// query interval, switched on by the first test that needs it once its
// hosts have joined, so that hr2's first reports are version 3 and its
// fall back to version 2 follows the unit's query. The stream reaches only
// the ports whose hosts joined, and stops on the hosts' wires and on the
// cable into U3 when they leave. pimd on hf and both units list each
// other as neighbours, and pimd holds the chain's static RP and reaches
// it through U2 (a control-plane peer only: this kernel has no multicast
// routing, so frr cannot forward). One boot for the whole file, as root; skipped
// otherwise, and the frr test alone where frr is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "pim_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t U3 = 2;
constexpr uint32_t HS = 0;
constexpr uint32_t HR1 = 0;
constexpr uint32_t HR2 = 1;
constexpr uint32_t HN = 2;
constexpr size_t U2_U3_CABLE = 1;
constexpr char U2_NEAR_U3[] = "198.18.23.2";
constexpr char U3_NEAR_U2[] = "198.18.23.3";
constexpr char FRR_ADDRESS[] = "198.18.23.9";
constexpr char JOIN_GROUP[] = "239.5.1.1";
constexpr char LEAVE_GROUP[] = "239.5.1.2";
constexpr uint32_t SENT = 200;
// Datagrams a receiver may miss while the tree moves from the Registers
// to the source tree, and the one it may get twice as the RP joins it.
constexpr uint32_t SWITCH_LOSS = 10;
// Datagrams one of two captures of the same stream may miss under load.
constexpr size_t CAPTURE_SLACK = 5;
// StreamReaches' entry for the cable into U3, after the three hosts.
constexpr size_t CABLE = 3;

const std::vector<std::string> RP_LINES = {"add pim rpcandidate=198.18.12.2 group=224.0.0.0 mask=240.0.0.0"};

// pimd on hf's eth0 with the chain's static RP.
std::string FrrConfig()
{
    return "hostname m5mcf\ninterface eth0\n ip pim\n ip pim hello 10\n!\nip pim rp " + std::string(PIM_U2_LINK) +
           " 224.0.0.0/4\n";
}

pimTopologyT Chain()
{
    pimTopologyT t;
    t.tag = "m5mc";
    pimUnitPlanT u1;
    u1.front.hosts = 1;
    u1.front.addressed = 1;
    u1.front.address = PimSourceAddress;
    u1.lines = PimUnitLines({{10, "1", PIM_U1_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}},
                            {{"198.18.20.0", PIM_U2_LINK, 12}, {"198.18.23.0", PIM_U2_LINK, 12}}, RP_LINES);
    pimUnitPlanT u2;
    u2.front.peerPorts = {{2, "f", "eth0"}};
    u2.lines = PimUnitLines({{12, "1", PIM_U2_LINK}, {23, "2-3", U2_NEAR_U3}},
                            {{"198.18.10.0", PIM_U1_LINK, 12}, {"198.18.20.0", U3_NEAR_U2, 23}}, RP_LINES);
    pimUnitPlanT u3;
    u3.front.hosts = 3;
    u3.front.addressed = 3;
    u3.front.address = PimReceiverAddress;
    u3.lines = PimUnitLines({{20, "1-3", PIM_RECEIVER_SIDE}, {23, "4", U3_NEAR_U2}},
                            {{"198.18.10.0", U2_NEAR_U3, 23}, {"198.18.12.0", U2_NEAR_U3, 23}}, RP_LINES);
    u3.lines.push_back("set ip igmp queryinterval=20 queryresponseinterval=20");
    u3.lines.push_back("enable ip igmp interface=vlan20");
    u3.forcedV2 = {HR1, HN};
    t.units = {u1, u2, u3};
    t.cables = {{U1, 1, U2, 0}, {U2, 1, U3, 3}};
    return t;
}

class M5ServiceMcastPeersTest : public PimUnitsTest<M5ServiceMcastPeersTest> {
public:
    static pimTopologyT Topology() { return Chain(); }

protected:
    void TearDown() override
    {
        for (igmpListenerT &l : listeners_)
            IgmpListenEnd(l);
        PimFrrEnd(frr_);
    }

    // The chain's PIM neighbours are all up.
    static ::testing::AssertionResult ChainUp()
    {
        for (const auto &[k, address] : std::vector<std::pair<size_t, std::string>>{
                 {U1, PIM_U2_LINK}, {U2, PIM_U1_LINK}, {U2, U3_NEAR_U2}, {U3, U2_NEAR_U3}}) {
            const ::testing::AssertionResult listed = Neighbour(k, address, 40s);
            if (!listed)
                return listed;
        }
        return ::testing::AssertionSuccess();
    }

    // Starts U3's IGMP (its queries) the first time a test asks.
    static ::testing::AssertionResult IgmpOn()
    {
        if (igmpOn_)
            return ::testing::AssertionSuccess();
        igmpOn_ = Takes(U3, "enable ip igmp");
        return igmpOn_ ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "IGMP refused";
    }

    const TestNetns &Receiver(uint32_t h) { return Host(U3, h); }

    ::testing::AssertionResult Listen(uint32_t h, const std::string &group)
    {
        return IgmpListen(listeners_[h], Receiver(h), group, PimReceiverAddress(h));
    }

    // U3's snooping lists exactly these ports for the group on VLAN 20
    // ("" once the group is gone).
    ::testing::AssertionResult SnoopedPorts(const std::string &group, const std::string &ports)
    {
        std::string shown;
        return Until(
            U3, "show igmpsnooping vlan=20",
            [&](const std::string &text) {
                const std::string line = IgmpLineAfter(text, "  Group. " + group + " ");
                return ports.empty() ? !FrontHostsHas(text, "  Group. " + group + " ") : line == "  Ports  " + ports;
            },
            20s, &shown);
    }

    // The datagrams of the group on hr1's, hr2's and hn's wires and on
    // U3's end of the cable from U2 while hs sent `count`.
    std::vector<size_t> StreamReaches(const std::string &group, uint32_t count)
    {
        std::vector<std::unique_ptr<TestProcess>> captures;
        for (uint32_t h : {HR1, HR2, HN})
            captures.push_back(FrontHostsCapture(Receiver(h), "udp"));
        const std::string cable = topology_.tag + "c" + std::to_string(U2_U3_CABLE) + "b";
        captures.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", cable, "-nn", "-l", "-p", "udp"}, Unit(U3).unitNs.get()));
        EXPECT_TRUE(captures.back()->WaitForOutput("listening on", 10s));
        EXPECT_TRUE(IgmpSend(Host(U1, HS), group, PimSourceAddress(HS), count));
        std::vector<size_t> seen;
        for (auto &capture : captures)
            seen.push_back(IgmpDatagrams(FrontHostsCaptureEnd(capture), group));
        return seen;
    }

    // U3 holds the group's shared tree toward the RP through U2.
    ::testing::AssertionResult TreeToRp(const std::string &group)
    {
        const std::string block =
            RouteGroupUntil(U3, group, "    RPF Neighbour to RP .......... " + std::string(U2_NEAR_U3), 20s);
        if (FrontHostsHas(block, "    RP Address ................... " + std::string(PIM_U2_LINK)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no (*,G) of " << group << " toward U2:\n"
                                             << Command(U3, "show pim route");
    }

    igmpListenerT listeners_[2];
    pimFrrT frr_;
    static inline bool igmpOn_ = false;
};

// hr2, in version 3, first sends version-3 reports, which U3 counts as
// badType (unless U3's first version-2 query reached it before its join);
// once U3 queries in version 2 it answers in version 2. With hr1
// joined too, U3 snoops both ports, joins the shared tree toward U2, and
// hs's stream crosses the chain to hr1 and hr2 and never to hn.
TEST_F(M5ServiceMcastPeersTest, TheStreamCrossesTheChainOnlyToThePortsWhoseHostsJoined)
{
    ASSERT_TRUE(ChainUp());
    auto atHr2 = FrontHostsCapture(Receiver(HR2), "igmp");
    ASSERT_TRUE(Listen(HR2, JOIN_GROUP));
    ASSERT_TRUE(Listen(HR1, JOIN_GROUP));
    ASSERT_TRUE(IgmpOn());
    ASSERT_TRUE(SnoopedPorts(JOIN_GROUP, "1-2")) << Command(U3, "show ip igmp");
    const std::string hr2Seen = FrontHostsCaptureEnd(atHr2);
    // A version-2 query that reaches hr2 before its join (a loaded host
    // joins late) puts it in version 2 from its first report on, as RFC 3376
    // asks: then there is no version-3 report to count.
    const size_t firstQuery = hr2Seen.find("igmp query v2");
    const size_t firstReport = hr2Seen.find(" report ");
    const bool v2Before = firstQuery != std::string::npos && firstQuery < firstReport;
    if (FrontHostsHas(hr2Seen, "igmp v3 report")) {
        Command(U3, "enable ip igmp debug");
        const std::string counters = Command(U3, "show ip igmp counter");
        Command(U3, "disable ip igmp debug");
        EXPECT_GE(IgmpCounter(counters, "badType"), 1) << counters;
    } else {
        EXPECT_TRUE(v2Before) << "hr2 never reported in version 3, with no version-2 query before its join:\n"
                              << hr2Seen;
    }
    EXPECT_TRUE(FrontHostsHas(hr2Seen, PimReceiverAddress(HR2) + " > " + JOIN_GROUP + ": igmp v2 report " +
                                           JOIN_GROUP))
        << hr2Seen;
    ASSERT_TRUE(TreeToRp(JOIN_GROUP));

    const std::vector<size_t> seen = StreamReaches(JOIN_GROUP, SENT);
    ASSERT_EQ(seen.size(), 4u);
    for (uint32_t h : {HR1, HR2}) {
        EXPECT_GE(seen[h], SENT - SWITCH_LOSS) << "host " << h;
        EXPECT_LE(seen[h], SENT + 1) << "host " << h;
    }
    EXPECT_EQ(seen[HN], 0u);
    const std::string routes = Command(U3, "show ip route multicast");
    EXPECT_TRUE(FrontHostsHas(PimRouteDownstream(routes, "PIMSM", PimSourceAddress(HS), JOIN_GROUP), "vlan20"))
        << routes;
}

// When hr1 leaves, U3 snoops hr2's port alone and the stream goes to hr2
// only; when hr2 leaves too, the group is gone from U3, U3 prunes its
// branch, and U2 stops sending the stream down the cable.
TEST_F(M5ServiceMcastPeersTest, TheStreamStopsAtEachHostThatLeavesAndOnTheChainAfterTheLast)
{
    ASSERT_TRUE(ChainUp());
    ASSERT_TRUE(Listen(HR1, LEAVE_GROUP));
    ASSERT_TRUE(Listen(HR2, LEAVE_GROUP));
    ASSERT_TRUE(IgmpOn());
    ASSERT_TRUE(SnoopedPorts(LEAVE_GROUP, "1-2")) << Command(U3, "show ip igmp");
    ASSERT_TRUE(TreeToRp(LEAVE_GROUP));
    std::vector<size_t> seen = StreamReaches(LEAVE_GROUP, SENT);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_GE(seen[HR1], SENT - SWITCH_LOSS);
    EXPECT_GE(seen[HR2], SENT - SWITCH_LOSS);

    IgmpListenEnd(listeners_[HR1]);
    ASSERT_TRUE(SnoopedPorts(LEAVE_GROUP, "2"));
    seen = StreamReaches(LEAVE_GROUP, SENT);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[HR1], 0u);
    EXPECT_EQ(seen[HN], 0u);
    EXPECT_GE(seen[HR2], SENT - SWITCH_LOSS);
    EXPECT_LE(seen[HR2], SENT);
    // The cable into U3 carries what reached hr2, give or take the few a
    // busy capture drops on either side.
    EXPECT_LE(std::max(seen[HR2], seen[CABLE]) - std::min(seen[HR2], seen[CABLE]), CAPTURE_SLACK)
        << "hr2 " << seen[HR2] << ", cable " << seen[CABLE];

    IgmpListenEnd(listeners_[HR2]);
    ASSERT_TRUE(SnoopedPorts(LEAVE_GROUP, ""));
    std::string shown;
    EXPECT_TRUE(Until(
        U3, "show ip igmp", [](const std::string &text) { return !FrontHostsHas(text, LEAVE_GROUP); }, 20s, &shown));
    // The prune crosses the cable and U2 drops the branch: a short stream
    // at a time until the cable carries none of it, for a bounded while.
    bool stopped = false;
    for (int tries = 0; tries < 10 && !stopped; tries++) {
        seen = StreamReaches(LEAVE_GROUP, 20);
        stopped = seen == std::vector<size_t>{0, 0, 0, 0};
        EXPECT_EQ(seen[HR1] + seen[HR2] + seen[HN], 0u);
    }
    EXPECT_TRUE(stopped) << "U2 still sends the group to U3:\n" << Command(U2, "show ip route multicast");
}

// pimd on hf, addressed in VLAN 23 with a route to the RP's network
// through U2: U2 and U3 list pimd, pimd lists both, and pimd holds the
// chain's RP for 224.0.0.0/4 reached out of eth0 through U2.
TEST_F(M5ServiceMcastPeersTest, FrrPimdOnTheChainsVlanMeetsBothUnitsAndReachesTheRpThroughU2)
{
    const std::string missing = PimFrrMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_TRUE(ChainUp());
    const TestNetns *hf = FrontHostsPeerGet(Unit(U2), "f");
    ASSERT_NE(hf, nullptr);
    ASSERT_TRUE(hf->Run({"ip", "address", "replace", std::string(FRR_ADDRESS) + "/24", "dev", "eth0"}));
    ASSERT_TRUE(hf->Run({"ip", "route", "replace", "198.18.12.0/24", "via", U2_NEAR_U3}));
    ASSERT_EQ(PimFrrStart(frr_, *hf, "m5mcf", FrrConfig()), "");
    const auto vtysh = [&](const std::string &line) { return OspfFrrVtysh(frr_.frr, line); };

    EXPECT_TRUE(Neighbour(U2, FRR_ADDRESS, 40s));
    EXPECT_TRUE(Neighbour(U3, FRR_ADDRESS, 40s));
    EXPECT_TRUE(OspfWait(
        [&] {
            return !PimFrrRow(frr_, "show ip pim neighbor", {"eth0", U2_NEAR_U3}).empty() &&
                   !PimFrrRow(frr_, "show ip pim neighbor", {"eth0", U3_NEAR_U2}).empty();
        },
        40s, POLL))
        << vtysh("show ip pim neighbor");

    EXPECT_TRUE(OspfWait(
        [&] {
            const std::vector<std::string> rp = PimFrrRow(frr_, "show ip pim rp-info", {PIM_U2_LINK, "224.0.0.0/4"});
            return std::find(rp.begin(), rp.end(), "eth0") != rp.end();
        },
        20s, POLL))
        << vtysh("show ip pim rp-info");
    EXPECT_TRUE(OspfWait(
        [&] { return !PimFrrRow(frr_, "show ip pim nexthop", {PIM_U2_LINK, "eth0", U2_NEAR_U3}).empty(); }, 20s,
        POLL))
        << vtysh("show ip pim nexthop");
}

}  // namespace
