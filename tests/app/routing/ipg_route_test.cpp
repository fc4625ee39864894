// The route table: default preferences, duplicates, inactive routes,
// equal-cost groups, rank order, walks that delete, local-interface
// addresses, and the protocols told of a route only once the table holds it.
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ipg_fixture.h"

namespace {

class ipgRouteTest : public ipgTest {};

constexpr uint32_t NET24 = 0xFFFFFF00;
constexpr uint32_t NET16 = 0xFFFF0000;
constexpr uint32_t NET8 = 0xFF000000;

TEST_F(ipgRouteTest, DefaultRoutesGetTheirProtocolsPreferencePlus300ButBlackholesDoNot)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const struct {
        uint32_t protocol;
        uint32_t type;
        uint32_t nextHop;
        uint32_t preference;
    } cases[] = {
        {IP_PROTO_RIP, IP_ROUTE_INDIRECT, ipgAddr(198, 18, 1, 10), 400},
        {IP_PROTO_STATIC, IP_ROUTE_INDIRECT, ipgAddr(198, 18, 1, 20), 360},
        {IP_PROTO_BLACKHOLE, IP_ROUTE_BLACKHOLE, 0, 5},
    };
    for (const auto &c : cases) {
        const ipRouteT *route = Route(0, 0, c.nextHop, vlan, c.protocol, 1, c.type);
        ASSERT_NE(route, nullptr) << c.protocol;
        EXPECT_EQ(route->preference, c.preference) << c.protocol;
    }
}

TEST_F(ipgRouteTest, TheSameRouteTwiceIsRefusedAndAnInfiniteMetricIsStoredButNeverSelected)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t dest = ipgAddr(198, 19, 0, 0);
    ASSERT_NE(Route(dest, NET16, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
    EXPECT_EQ(Route(dest, NET16, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
    const uint32_t ripDest = ipgAddr(198, 19, 7, 0);
    const ipRouteT *unreachable = Route(ripDest, NET24, ipgAddr(198, 18, 1, 20), vlan, IP_PROTO_RIP, 16);
    ASSERT_NE(unreachable, nullptr);
    EXPECT_EQ(unreachable->inactive, 1u);
    // The covering static route answers instead.
    EXPECT_EQ(ipRouteLookup(ipgAddr(198, 19, 7, 1), IP_TOS_ANY, 0)->protocol, IP_PROTO_STATIC);
    EXPECT_EQ(ipRouteLookup(ripDest + 1, IP_TOS_ANY, IP_PROTO_RIP), nullptr);
}

TEST_F(ipgRouteTest, EqualRoutesFormOneGroupUntilOneIsDeleted)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t dest = ipgAddr(198, 19, 5, 0);
    ipRouteT *first = Route(dest, NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC);
    ipRouteT *second = Route(dest, NET24, ipgAddr(198, 18, 1, 20), vlan, IP_PROTO_STATIC);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->group, second->group);
    EXPECT_EQ(first->multipath, 1u);
    EXPECT_EQ(second->multipath, 1u);
    ipRouteDelete(second);
    EXPECT_EQ(first->multipath, 0u);
}

TEST_F(ipgRouteTest, EqualRankSortsBehindEarlierRoutesButAheadOfAnEqualBlackhole)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t dest = ipgAddr(198, 19, 6, 0);
    const auto add = [&](uint32_t nextHop, uint32_t type) {
        return ipRouteAdd(dest, NET24, nextHop, 1, IP_METRIC_NONE, vlan->ipInt->index, 0, IP_PROTO_STATIC, 0,
                          0xFFFFFFFF, 0, type, 60, 0, 0);
    };
    ipRouteT *blackhole = add(0, IP_ROUTE_BLACKHOLE);
    ipRouteT *early = add(ipgAddr(198, 18, 1, 10), IP_ROUTE_INDIRECT);
    ipRouteT *late = add(ipgAddr(198, 18, 1, 20), IP_ROUTE_INDIRECT);
    ASSERT_NE(late, nullptr);
    const ipRouteNodeT *node = ipRouteNodeFind(dest, NET24);
    ASSERT_NE(node, nullptr);
    std::vector<const ipRouteT *> order;
    for (const ipRouteT *route = node->routes; route != nullptr; route = route->next)
        order.push_back(route);
    EXPECT_EQ(order, (std::vector<const ipRouteT *>{early, late, blackhole}));
}

uint32_t deleteEveryOther_f(ipRouteT *route, uintptr_t seen, uintptr_t)
{
    auto *count = reinterpret_cast<uint32_t *>(seen);
    if ((++*count & 1) != 0)
        ipRouteDelete(route);
    return 1;
}

TEST_F(ipgRouteTest, AWalkVisitsEveryRouteWhenItsCallbackDeletesTheRouteItIsGiven)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t before = ipRouteCount();
    for (uint32_t n = 0; n < 40; ++n)
        ASSERT_NE(Route(ipgAddr(198, 19, n, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
    // Routes that share prefixes, so that nodes go and branching nodes collapse.
    for (uint32_t n = 0; n < 8; ++n)
        ASSERT_NE(Route(ipgAddr(198, 19, 2 * n, 0), 0xFFFFFE00, ipgAddr(198, 18, 1, 20), vlan, IP_PROTO_RIP),
                  nullptr);
    uint32_t seen = 0;
    EXPECT_EQ(ipRouteTraverse(deleteEveryOther_f, reinterpret_cast<uintptr_t>(&seen), 0), before + 48);
    EXPECT_EQ(seen, before + 48);
    EXPECT_EQ(ipRouteCount(), before + 48 - (before + 48 + 1) / 2);
}

TEST_F(ipgRouteTest, ALocalInterfaceAddressCannotBeRoutedElsewhere)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t local = ipgAddr(198, 18, 9, 9);
    ASSERT_NE(ipRouteAdd(local, 0xFFFFFFFF, 0, 1, IP_METRIC_NONE, IP_INT_LOCAL_INDEX, 3, IP_PROTO_INTERFACE, 0,
                         0xFFFFFFFF, 0, IP_ROUTE_DIRECT, IP_PREFERENCE_DEFAULT, 0, 0),
              nullptr);
    EXPECT_EQ(Route(local, 0xFFFFFFFF, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
    EXPECT_NE(Route(local & NET24, NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
}

std::vector<bool> heldWhenTold_f;
void added_f(ipRouteT *route, uint32_t)
{
    heldWhenTold_f.push_back(route->node != nullptr &&
                             ipRouteFind(route->dest, route->mask, route->nextHop, route->ipIntIndex,
                                         route->logIntNumber, route->protocol, route->tos) == route);
}

TEST_F(ipgRouteTest, ProtocolsAreToldOfARouteOnlyOnceTheTableHoldsIt)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const ipRouteCallbacksT rip{added_f, nullptr, nullptr, nullptr};
    ipRouteCallbacksSet(1, &rip, 1);
    heldWhenTold_f.clear();
    ASSERT_NE(Route(ipgAddr(198, 19, 1, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC), nullptr);
    Route(ipgAddr(198, 19, 1, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC);  // a duplicate
    EXPECT_EQ(heldWhenTold_f, std::vector<bool>{true});
    ipRouteCallbacksSet(1, nullptr, 0);
}

// The route debug lines print each address of a route where its label
// stands, and the numbers after them in their places.
TEST_F(ipgRouteTest, DebugLinesPrintTheRoutesAddressesAndNumbersInTheirPlaces)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    cmdDriverCollect();
    ipRouteSettings_g.debugHandle = 16;
    ipRouteT *route = Route(ipgAddr(198, 19, 4, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_RIP, 3);
    ASSERT_NE(route, nullptr);
    ipRouteDelete(route);
    ipRouteSettings_g.debugHandle = 0;
    const std::string trace = cmdDriverCollect().text(16);
    const std::string prefix = "198.19.4.0/255.255.255.0/198.18.1.10/";
    EXPECT_NE(trace.find("Add: " + prefix), std::string::npos) << trace;
    EXPECT_NE(trace.find("/m1=3/"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Del: " + prefix), std::string::npos) << trace;
    EXPECT_NE(trace.find("/m=3/t="), std::string::npos) << trace;
}

}  // namespace
