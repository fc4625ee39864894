// The service point's chain (m5_service_flood_peers.h) with every VLAN a
// DVMRP interface: the units become two-way neighbours on both cables, each
// downstream unit poisons the source's route back to its upstream one, and
// the stream floods, is pruned back, grafted on a join and stopped on the
// leave, the prunes counted in U3's DVMRP counters. One boot for the file,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "m5_service_flood_peers.h"

namespace {

class M5ServiceMcastDvmrpPeersTest : public M5FloodChainTest<M5ServiceMcastDvmrpPeersTest> {
public:
    static pimTopologyT Topology() { return M5FloodChain("m5mv", true); }

protected:
    // The unit lists `dependent` ("vlan12->198.18.12.2") under the source
    // network's route: only then does it send the stream that way.
    static ::testing::AssertionResult SourceDependent(size_t k, const std::string &dependent)
    {
        std::string shown;
        return Until(
            k, "show dvmrp route",
            [&](const std::string &text) {
                return FrontHostsHas(FloodDvmrpDependents(text, FLOOD_SOURCE_NETWORK), dependent);
            },
            NEIGHBOUR_LIMIT, &shown);
    }
};

TEST_F(M5ServiceMcastDvmrpPeersTest, TheFloodIsPrunedBackAJoinGraftsTheChainAndALeaveStopsTheStream)
{
    ASSERT_TRUE(DvmrpNeighbour(M5_FLOOD_U1, "vlan12", PIM_U2_LINK));
    ASSERT_TRUE(DvmrpNeighbour(M5_FLOOD_U2, "vlan12", PIM_U1_LINK));
    ASSERT_TRUE(DvmrpNeighbour(M5_FLOOD_U2, "vlan23", M5_FLOOD_U3_NEAR_U2));
    ASSERT_TRUE(DvmrpNeighbour(M5_FLOOD_U3, "vlan23", M5_FLOOD_U2_NEAR_U3));
    ASSERT_TRUE(SourceDependent(M5_FLOOD_U1, std::string("vlan12->") + PIM_U2_LINK));
    ASSERT_TRUE(SourceDependent(M5_FLOOD_U2, std::string("vlan23->") + M5_FLOOD_U3_NEAR_U2));
    FloodPruneGraftLeave("239.5.4.1", [] { return DvmrpCounter(M5_FLOOD_U3, "vlan23", "Prune", 2); });
}

}  // namespace
