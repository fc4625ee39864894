// Deferred route operations in slices of nodes per pass, and the flow
// table's halves, route back-references and resize.
#include <algorithm>
#include <vector>

#include "ip.h"
#include "ipg_fixture.h"
#include "ipgflow.h"

namespace {

class ipgDeferTest : public ipgTest {};

constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t NET24 = 0xFFFFFF00;
constexpr uint32_t IP_WORK_DEFERRED = 0x8;

std::vector<uint32_t> visited_f;
uint32_t record_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    visited_f.push_back(route->dest);
    return 1;
}
uint32_t deleteSelf_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    visited_f.push_back(route->dest);
    ipRouteDelete(route);
    return 1;
}

uint32_t passesUntilDone_f()
{
    uint32_t passes = 0;
    while ((ipWork_g & IP_WORK_DEFERRED) != 0 && passes < 100) {
        ipRouteDeferredService();
        ++passes;
    }
    return passes;
}

TEST_F(ipgDeferTest, AThousandNodesAt256APassTakeFourPassesWithTheBitSetUntilTheQueueEmpties)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    ipRouteFlushAll();  // only the thousand routes below
    for (uint32_t n = 0; n < 1000; ++n)
        ASSERT_NE(Route(ipgAddr(198, 19, n >> 8, n & 0xFF), HOST, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC),
                  nullptr);
    visited_f.clear();
    ASSERT_EQ(ipRouteDeferredAdd(record_f, 0, 0, IP_DEFERRED_CALLS_PER_PASS), 1u);
    // Queued afterwards: not visited by the operation.
    ASSERT_NE(Route(ipgAddr(198, 19, 200, 1), HOST, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
    uint32_t passes = 0;
    while ((ipWork_g & IP_WORK_DEFERRED) != 0 && passes < 10) {
        EXPECT_EQ(ipRouteDeferredPending(), 1u);
        ipRouteDeferredService();
        ++passes;
    }
    EXPECT_EQ(passes, 4u);
    EXPECT_EQ(visited_f.size(), 1000u);
    EXPECT_EQ(std::count(visited_f.begin(), visited_f.end(), ipgAddr(198, 19, 200, 1)), 0);
}

TEST_F(ipgDeferTest, AFunctionDeletingItsRouteFinishesTheWalkAndAFlushStartsTheNextAtTheRoot)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    ipRouteFlushAll();
    for (uint32_t n = 0; n < 300; ++n)
        ASSERT_NE(Route(ipgAddr(198, 19, 1, n & 0xFF) + (n >> 8 << 8), HOST, ipgAddr(198, 18, 1, 10), vlan,
                        IP_PROTO_STATIC),
                  nullptr);
    visited_f.clear();
    ipRouteDeferredAdd(deleteSelf_f, 0, 0, 64);
    passesUntilDone_f();
    EXPECT_EQ(visited_f.size(), 300u);
    EXPECT_EQ(ipRouteCount(), 0u);

    for (uint32_t n = 0; n < 10; ++n)
        Route(ipgAddr(198, 19, 3, n), HOST, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC);
    visited_f.clear();
    ipRouteDeferredAdd(record_f, 0, 0, 2);
    ipRouteDeferredService();  // half-way through its walk
    ipRouteDeferredFlush();
    EXPECT_EQ(ipWork_g & IP_WORK_DEFERRED, 0u);
    visited_f.clear();
    ipRouteDeferredAdd(record_f, 0, 0, IP_DEFERRED_CALLS_PER_PASS);
    passesUntilDone_f();
    EXPECT_EQ(visited_f.size(), 10u);
}

class ipgFlowTest : public ipgTest {};

TEST_F(ipgFlowTest, AReplyWithSwappedPortsFindsTheSecondHalf)
{
    const uint32_t a = ipgAddr(198, 18, 1, 10);
    const uint32_t b = ipgAddr(198, 18, 2, 10);
    ASSERT_NE(ipFlowCreate(a, b, 6, 40000, 23), nullptr);
    uint32_t half = 0;
    ASSERT_NE(ipFlowFind(b, a, 6, 23, 40000, 1, &half), nullptr);
    EXPECT_EQ(half, 2u);
    ASSERT_NE(ipFlowFind(a, b, 6, 40000, 23, 1, &half), nullptr);
    EXPECT_EQ(half, 1u);
    // Same sum, other ports: another flow.
    EXPECT_EQ(ipFlowFind(a, b, 6, 40001, 22, 1, &half), nullptr);
}

TEST_F(ipgFlowTest, ARouteDeleteReleasesExactlyItsFlows)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    ipRouteT *one = Route(ipgAddr(198, 19, 1, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC);
    ipRouteT *other = Route(ipgAddr(198, 19, 2, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC);
    ipFlowT *viaOne = ipFlowCreate(ipgAddr(198, 18, 1, 50), ipgAddr(198, 19, 1, 5), 17, 1000, 53);
    ipFlowRouteSet(viaOne, 1, one);
    ipFlowT *viaOther = ipFlowCreate(ipgAddr(198, 18, 1, 50), ipgAddr(198, 19, 2, 5), 17, 1000, 53);
    ipFlowRouteSet(viaOther, 1, other);
    const uint32_t inUse = ipFlowInUseCount();
    ipRouteDelete(one);
    EXPECT_EQ(ipFlowInUseCount(), inUse - 1);
    EXPECT_EQ(viaOne->state, IP_FLOW_RELEASED);
    EXPECT_NE(viaOther->state, IP_FLOW_RELEASED);
    EXPECT_EQ(ipFlowRouteRefCount(), 1u);
}

TEST_F(ipgFlowTest, ShrinkingTheTableBelowTheFlowsInUseLeavesNoReferenceToAFreedFlow)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    ipRouteT *route = Route(ipgAddr(198, 19, 1, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC);
    ipFlowTableResize(8);
    for (uint32_t n = 0; n < 8; ++n) {
        ipFlowT *flow = ipFlowCreate(ipgAddr(198, 18, 1, 50), ipgAddr(198, 19, 1, n), 17, 1000, 53);
        ipFlowRouteSet(flow, 1, n % 2 == 0 ? route : nullptr);  // routes and no-route decisions
    }
    ipFlowTableResize(2);
    EXPECT_EQ(ipFlowInUseCount(), 2u);
    EXPECT_LE(ipFlowRouteRefCount(), 2u);
    // The route change and the no-route release touch only live flows.
    ipRouteDelete(route);
    ipFlowFlushNoRoute();
    EXPECT_EQ(ipFlowRouteRefCount(), 0u);
    EXPECT_EQ(ipFlowInUseCount(), 0u);
}

}  // namespace
