// Best routes in the switch: placeholder entries until ARP resolves, routes
// beaten by a covering route kept out, blackholes to the discard port,
// nothing with forwarding off, and equal-cost members by the multipath
// setting.
#include <cstring>

#include "ipg.h"
#include "ipg_fixture.h"

namespace {

class ipgSwitchTest : public ipgTest {};

constexpr uint32_t NET24 = 0xFFFFFF00;
constexpr uint32_t NET16 = 0xFFFF0000;

TEST_F(ipgSwitchTest, AnUnresolvedNextHopIsPendingUntilArpAnswersThenGetsItsMacAndPort)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t hop = ipgAddr(198, 18, 1, 10);
    const uint32_t dest = ipgAddr(198, 19, 1, 0);
    ipRouteT *route = Route(dest, NET24, hop, vlan, IP_PROTO_STATIC);
    ASSERT_NE(route, nullptr);
    auto calls = SwitchCalls(dest);
    ASSERT_FALSE(calls.empty());
    const ipgSwitchRouteT &pending = calls.back().route;
    EXPECT_EQ(calls.back().kind, 'A');
    EXPECT_EQ(std::memcmp(pending.mac, IP_SWITCH_PENDING_MAC, 6), 0);
    EXPECT_EQ(pending.port, -1);
    EXPECT_EQ(pending.pending, 1u);
    EXPECT_EQ(arpResolves_, std::vector<uint32_t>{hop});
    // The reply: ARP holds the entry and asks for the routes through it again.
    arp_[hop] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x10}, 3};
    SwitchCallsClear();
    ipRouteUpdateBestRouteWithArpToSwitch(route, hop, 0);
    calls = SwitchCalls(dest);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, 'A');
    EXPECT_EQ(calls.back().route.port, 3);
    EXPECT_EQ(calls.back().route.mac[5], 0x10);
    EXPECT_EQ(calls.back().route.pending, 0u);
    EXPECT_EQ(route->switchPending, 0);
}

TEST_F(ipgSwitchTest, ARipRouteUnderABetterStaticRouteLeavesTheSwitchAndComesBack)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t ripHop = ipgAddr(198, 18, 1, 20);
    const uint32_t staticHop = ipgAddr(198, 18, 1, 10);
    arp_[ripHop] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x20}, 2};
    arp_[staticHop] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x10}, 1};
    ipRouteT *rip = Route(ipgAddr(198, 19, 1, 0), NET24, ripHop, vlan, IP_PROTO_RIP);
    ASSERT_NE(rip, nullptr);
    EXPECT_TRUE(InSwitch(ipgAddr(198, 19, 1, 0), ripHop));
    ipRouteT *staticRoute = Route(ipgAddr(198, 19, 0, 0), NET16, staticHop, vlan, IP_PROTO_STATIC);
    ASSERT_NE(staticRoute, nullptr);
    EXPECT_TRUE(InSwitch(ipgAddr(198, 19, 0, 0), staticHop));
    EXPECT_FALSE(InSwitch(ipgAddr(198, 19, 1, 0), ripHop));
    EXPECT_EQ(rip->inSwitch, 0u);
    ipRouteDelete(staticRoute);
    EXPECT_TRUE(InSwitch(ipgAddr(198, 19, 1, 0), ripHop));
    EXPECT_EQ(rip->inSwitch, 1u);
}

TEST_F(ipgSwitchTest, ABlackholeGoesToTheDiscardPortAndNothingGoesInWithForwardingOff)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t dest = ipgAddr(198, 19, 2, 0);
    ASSERT_NE(Route(dest, NET24, 0, vlan, IP_PROTO_BLACKHOLE, 1, IP_ROUTE_BLACKHOLE), nullptr);
    const auto calls = SwitchCalls(dest);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().route.port, IP_SWITCH_DISCARD_PORT);
    EXPECT_EQ(calls.back().route.pending, 0u);

    ipGlobal_g.forwarding = 2;
    SwitchCallsClear();
    const uint32_t hop = ipgAddr(198, 18, 1, 10);
    arp_[hop] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x10}, 1};
    ASSERT_NE(Route(ipgAddr(198, 19, 3, 0), NET24, hop, vlan, IP_PROTO_STATIC), nullptr);
    EXPECT_TRUE(SwitchCalls(ipgAddr(198, 19, 3, 0)).empty());
}

TEST_F(ipgSwitchTest, WithMultipathBothEqualRoutesGoInWithoutItOnlyTheWinner)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t hop1 = ipgAddr(198, 18, 1, 10);
    const uint32_t hop2 = ipgAddr(198, 18, 1, 20);
    arp_[hop1] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x10}, 1};
    arp_[hop2] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x20}, 2};
    for (const uint32_t multipath : {1u, 0u}) {
        SCOPED_TRACE(multipath);
        ipRouteSettings_g.multipath = multipath;
        SwitchCallsClear();
        const uint32_t dest = ipgAddr(198, 19, 4 + multipath, 0);
        ipRouteT *first = Route(dest, NET24, hop1, vlan, IP_PROTO_STATIC);
        ipRouteT *second = Route(dest, NET24, hop2, vlan, IP_PROTO_STATIC);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(InSwitch(dest, hop1));
        EXPECT_EQ(InSwitch(dest, hop2), multipath == 1);
        EXPECT_EQ(first->inSwitch + second->inSwitch, multipath == 1 ? 2u : 1u);
    }
}

TEST_F(ipgSwitchTest, DisablingAndEnablingALogicalInterfaceKeepsItsOneRoutingInterface)
{
    ipLogIntT *vlan = VlanLogInt(1, 1, ipgAddr(198, 18, 2, 1), NET24);
    SwitchCallsClear();
    ipLogIntDisable(vlan);
    EXPECT_EQ(ipLogIntIsUp(vlan->ipInt->index, 1), 0u);
    ipLogIntEnable(vlan);
    EXPECT_EQ(ipLogIntIsUp(vlan->ipInt->index, 1), 1u);
    for (const ipgSwitchCallT &call : SwitchCalls(ipgAddr(198, 18, 2, 1)))
        EXPECT_TRUE(call.kind != 'I' && call.kind != 'X') << call.kind;
    EXPECT_EQ(vlan->hwInstalled, 1u);
}

}  // namespace
