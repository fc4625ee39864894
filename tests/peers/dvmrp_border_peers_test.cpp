// A border between a DVMRP region and a PIM dense-mode region, three
// booted board-255 units in a row: U1 (VLAN 30 198.18.30.1 on port 1 with
// the source host hs 198.18.30.2, VLAN 12 198.18.12.1 on port 2, both
// DVMRP interfaces) cabled to U2 (VLAN 12 198.18.12.2 on port 1 by DVMRP,
// VLAN 23 198.18.23.2 on port 2 a dense-mode PIM interface) cabled to U3
// (VLAN 40 198.18.40.1 on port 1 with the host h3 198.18.40.11, IGMP on,
// and VLAN 23 198.18.23.3 on port 2, both dense-mode PIM interfaces).
// U2 and U3 reach hs's VLAN by static routes toward U1, so for U2's PIM
// dense mode the source lies behind another protocol; the interop registry
// joins the two. h3 joins and receives hs's stream. One boot for the file,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "flood_prune_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t U3 = 2;
constexpr char U2_TO_U3[] = "198.18.23.2";
constexpr char U3_LINK[] = "198.18.23.3";
constexpr char GROUP[] = "239.9.8.8";

std::string FarAddress(uint32_t h) { return "198.18.40." + std::to_string(11 + h); }

class DvmrpBorderPeersTest : public FloodUnitsTest<DvmrpBorderPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "db";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = FloodSourceAddress;
        u1.lines = FloodUnitLines({{FLOOD_SOURCE_VLAN, "1", FLOOD_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}}, {},
                                  {{FLOOD_SOURCE_VLAN, true}, {12, true}});
        pimUnitPlanT u2;
        u2.lines = FloodUnitLines({{12, "1", PIM_U2_LINK}, {23, "2", U2_TO_U3}},
                                  {{FLOOD_SOURCE_NETWORK, PIM_U1_LINK, 12}, {"198.18.40.0", U3_LINK, 23}},
                                  {{12, true}, {23}});
        pimUnitPlanT u3;
        u3.front.hosts = 1;
        u3.front.addressed = 1;
        u3.front.address = FarAddress;
        u3.lines = FloodUnitLines({{40, "1", "198.18.40.1", true}, {23, "2", U3_LINK}},
                                  {{FLOOD_SOURCE_NETWORK, U2_TO_U3, 23}}, {{40}, {23}});
        u3.forcedV2 = {0};
        t.units = {u1, u2, u3};
        t.cables = {{U1, 1, U2, 0}, {U2, 1, U3, 1}};
        return t;
    }
};

// U2 meets U1 by DVMRP and U3 by PIM; it calls itself a border router.
// h3's join behind U3 then draws hs's stream from U1's DVMRP side through
// U2 into the dense-mode region: once the first datagrams have built the
// routes, h3 receives every datagram.
TEST_F(DvmrpBorderPeersTest, AHostBehindTheDenseRegionReceivesAStreamFromTheDvmrpRegion)
{
    ASSERT_TRUE(DvmrpNeighbour(U1, "vlan12", PIM_U2_LINK));
    ASSERT_TRUE(DenseNeighbour(U3, U2_TO_U3));
    std::string shown;
    EXPECT_TRUE(Shows(U2, "show dvmrp route", "\r\nThis is a border router.\r\n", 10s, &shown));
    ASSERT_TRUE(Until(
        U2, "show dvmrp route",
        [](const std::string &text) { return !FloodDvmrpRoute(text, FLOOD_SOURCE_NETWORK).empty(); }, 20s, &shown));
    // U1 forwards hs's stream onto vlan12 only once U2 depends on it for
    // hs's network, from the poison reverse of U2's triggered report, which
    // comes up to 5 s after U2 learnt the route. A stream started before it
    // reaches U2 only from the moment that report arrives.
    const std::string dependent = std::string("vlan12->") + PIM_U2_LINK;
    ASSERT_TRUE(Until(
        U1, "show dvmrp route",
        [&dependent](const std::string &text) {
            return FrontHostsHas(FloodDvmrpDependents(text, FLOOD_SOURCE_NETWORK), dependent);
        },
        20s, &shown));

    igmpListenerT h3;
    ASSERT_TRUE(IgmpListen(h3, Host(U3, 0), GROUP, FarAddress(0)));
    // The first datagrams go through the units' processors while the routes
    // are built on each; the stream then flows.
    ASSERT_TRUE(IgmpSend(Host(U1, 0), GROUP, FloodSourceAddress(0), 20, 0.05));
    auto wire = FrontHostsCapture(Host(U3, 0), "udp");
    ASSERT_TRUE(IgmpSend(Host(U1, 0), GROUP, FloodSourceAddress(0), 200));
    EXPECT_EQ(IgmpDatagrams(FrontHostsCaptureEnd(wire), GROUP), 200u)
        << Command(U1, "show dvmrp forwarding") << Command(U2, "show dvmrp forwarding")
        << Command(U2, "show ip route multicast") << Command(U3, "show ip route multicast");
    EXPECT_GE(IgmpListenEnd(h3), 200);
}

}  // namespace
