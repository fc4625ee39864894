// The service point's chain (m5_service_flood_peers.h) with every VLAN a
// dense-mode PIM interface, state refresh capable. One boot for the file,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include "m5_service_flood_peers.h"

namespace {

class M5ServiceMcastDensePeersTest : public M5FloodChainTest<M5ServiceMcastDensePeersTest> {
public:
    static pimTopologyT Topology() { return M5FloodChain("m5md", false); }
};

// Each of U2 and U3 must know its RPF neighbour toward hs (U1, U2) before
// the stream starts, else the first datagrams find no RPF neighbour there
// and are dropped, and nothing reaches U3 to prune; a unit hearing a Hello
// does not mean its neighbour heard one back.
TEST_F(M5ServiceMcastDensePeersTest, TheFloodIsPrunedBackAJoinGraftsTheChainAndALeaveStopsTheStream)
{
    ASSERT_TRUE(DenseNeighbour(M5_FLOOD_U1, PIM_U2_LINK));
    ASSERT_TRUE(DenseNeighbour(M5_FLOOD_U2, PIM_U1_LINK));
    ASSERT_TRUE(DenseNeighbour(M5_FLOOD_U2, M5_FLOOD_U3_NEAR_U2));
    ASSERT_TRUE(DenseNeighbour(M5_FLOOD_U3, M5_FLOOD_U2_NEAR_U3));
    FloodPruneGraftLeave("239.5.3.1", [] { return PimCounter(M5_FLOOD_U3, "vlan23", "outJP"); });
}

}  // namespace
