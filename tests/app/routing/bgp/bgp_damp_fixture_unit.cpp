#include "bgp_damp_unit.h"

#include <gtest/gtest.h>

void bgpDampUnitTest::SetUp()
{
    bgpRibUnitTest::SetUp();
    // Damping as start-up and ENABLE BGP DAMPING leave it; the ring's clock
    // is the test's (its timer is not run here).
    ASSERT_EQ(bgpDampInitialise(), 1u);
    ASSERT_EQ(bgpDampEnable(0), 1u);
    bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
}

void bgpDampUnitTest::TearDown()
{
    bgpRibInit();
    bgpDampInitialise();
    bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
    bgpRibUnitTest::TearDown();
}

bgpDampParamSetT *bgpDampUnitTest::Set() { return bgpDampParamSetGet(0); }

void bgpDampUnitTest::Service()
{
    // Bounded: every pass examines one route of at most a few thousand.
    for (uint32_t pass = 0; pass < 100000 && (bgpWork_g & BGP_WORK_DAMPING) != 0; ++pass) {
        bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
        bgpDampProcessRoutes();
    }
}

void bgpDampUnitTest::Tick(uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        ++bgpDampEngine_g.ring.tickCount;
        bgpDampProcessTick(&bgpDampEngine_g.ring);
        Service();
    }
}

bgpRibRouteT *bgpDampUnitTest::Route(const bgpRibNodeT *node, uint32_t peer) const
{
    for (bgpRibRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
        if (route->peerIndex == peers_[peer]->index)
            return route;
    }
    return nullptr;
}

bgpRibRouteT *bgpDampUnitTest::Live(uint32_t address, uint32_t peer, uint8_t length)
{
    bgpRibNodeT *node = Add(address, length, peer, Attributes());
    SelectAll();
    return Route(node, peer);
}
