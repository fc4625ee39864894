// Route selection across prefixes (preference first), the route cache's two
// halves, multipath round robin and the highest-next-hop choice.
#include "ipg_fixture.h"

namespace {

class ipgLookupTest : public ipgTest {};

constexpr uint32_t NET24 = 0xFFFFFF00;
constexpr uint32_t NET16 = 0xFFFF0000;
constexpr uint32_t NET8 = 0xFF000000;

ipRouteT *add_f(uint32_t dest, uint32_t mask, uint32_t nextHop, const ipLogIntT *logInt, uint32_t protocol,
                uint32_t preference, uint32_t type = IP_ROUTE_INDIRECT)
{
    return ipRouteAdd(dest, mask, nextHop, 1, IP_METRIC_NONE, logInt->ipInt->index, logInt->number, protocol, 0,
                      0xFFFFFFFF, 0, type, preference, 0, 0);
}

TEST_F(ipgLookupTest, PreferenceDecidesAcrossPrefixesThenTheLongerPrefixThenNonBlackhole)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t hop1 = ipgAddr(198, 18, 1, 10);
    const uint32_t hop2 = ipgAddr(198, 18, 1, 20);
    const struct {
        const char *what;
        uint32_t shortMask, shortProtocol, shortPreference, shortType;
        uint32_t longMask, longProtocol, longPreference, longType;
        bool longWins;
    } cases[] = {
        {"static /8 against RIP /24", NET8, IP_PROTO_STATIC, IP_PREFERENCE_DEFAULT, IP_ROUTE_INDIRECT, NET24,
         IP_PROTO_RIP, IP_PREFERENCE_DEFAULT, IP_ROUTE_INDIRECT, false},
        {"equal rank /16 against /24", NET16, IP_PROTO_STATIC, 60, IP_ROUTE_INDIRECT, NET24, IP_PROTO_STATIC, 60,
         IP_ROUTE_INDIRECT, true},
        {"blackhole /24 against /16 of equal rank", NET16, IP_PROTO_STATIC, 60, IP_ROUTE_INDIRECT, NET24,
         IP_PROTO_STATIC, 60, IP_ROUTE_BLACKHOLE, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t dest = ipgAddr(198, 19, 3, 7);
        ipRouteT *shorter = add_f(dest & c.shortMask, c.shortMask, hop1, vlan, c.shortProtocol, c.shortPreference,
                                  c.shortType);
        ipRouteT *longer = add_f(dest & c.longMask, c.longMask, c.longType == IP_ROUTE_BLACKHOLE ? 0 : hop2, vlan,
                                 c.longProtocol, c.longPreference, c.longType);
        ASSERT_NE(shorter, nullptr);
        ASSERT_NE(longer, nullptr);
        EXPECT_EQ(ipRouteLookup(dest, IP_TOS_ANY, 0), c.longWins ? longer : shorter);
        ipRouteDelete(shorter);
        ipRouteDelete(longer);
    }
}

TEST_F(ipgLookupTest, ARouteOverADownInterfaceIsFoundOnlyWithoutTheUpRequirement)
{
    ipLogIntT *down = VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), NET24);
    down->ipInt->linkUp = 0;
    ipRouteT *route = add_f(ipgAddr(198, 19, 9, 0), NET24, ipgAddr(198, 18, 2, 10), down, IP_PROTO_STATIC, 60);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(ipRouteLookup(ipgAddr(198, 19, 9, 1), IP_TOS_ANY, 0), nullptr);
    EXPECT_EQ(ipRouteLookupEx(ipgAddr(198, 19, 9, 1), IP_TOS_ANY, 0, 0), route);
}

TEST_F(ipgLookupTest, AnyPolicyLookupsUseTheLowerHalfOfTheCacheAndSpecificOnesTheUpper)
{
    EXPECT_EQ(ipRouteCacheIndex(ipgAddr(198, 19, 1, 0x2FF), IP_TOS_ANY), 0x1FFu & ipgAddr(198, 19, 1, 0x2FF));
    EXPECT_EQ(ipRouteCacheIndex(ipgAddr(198, 19, 1, 5), 0), 512u + (ipgAddr(198, 19, 1, 5) & 511));
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    ipRouteT *route = add_f(ipgAddr(198, 19, 1, 0), NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC, 60);
    const uint32_t dest = ipgAddr(198, 19, 1, 5);
    EXPECT_EQ(ipRouteLookup(dest, IP_TOS_ANY, 0), route);
    EXPECT_EQ(ipRouteCacheFind(dest, IP_TOS_ANY), route);
    EXPECT_EQ(ipRouteCacheFind(dest, 0), nullptr);
    // A deleted route leaves no cache entry behind; the next look-up selects again.
    ipRouteDelete(route);
    EXPECT_EQ(ipRouteCacheFind(dest, IP_TOS_ANY), nullptr);
    EXPECT_EQ(ipRouteLookup(dest, IP_TOS_ANY, 0), nullptr);
}

TEST_F(ipgLookupTest, MultipathAlternatesWhileTheHighestNextHopStaysPut)
{
    const ipLogIntT *vlan = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
    const uint32_t dest = ipgAddr(198, 19, 4, 0);
    ipRouteT *low = add_f(dest, NET24, ipgAddr(198, 18, 1, 10), vlan, IP_PROTO_STATIC, 60);
    ipRouteT *high = add_f(dest, NET24, ipgAddr(198, 18, 1, 20), vlan, IP_PROTO_STATIC, 60);
    const ipRouteT *first = ipRouteLookupMultipath(dest + 1, IP_TOS_ANY, 0);
    const ipRouteT *second = ipRouteLookupMultipath(dest + 1, IP_TOS_ANY, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(ipRouteLookupMultipath(dest + 1, IP_TOS_ANY, 0), first);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(ipRouteLookupHighestNextHop(dest + 1, IP_TOS_ANY, 0), high);
    ipRouteSettings_g.multipath = 0;
    const ipRouteT *fixed = ipRouteLookupMultipath(dest + 1, IP_TOS_ANY, 0);
    EXPECT_EQ(ipRouteLookupMultipath(dest + 1, IP_TOS_ANY, 0), fixed);
    EXPECT_TRUE(fixed == low || fixed == high);
}

}  // namespace
