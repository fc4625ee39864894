// The route table's operations for the protocols: the walks by subtree,
// prefix, protocol and mask, the collecting calls, metric look-up, change,
// preference apply, counts, age and black holes; the address helpers and the
// route-map store.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgroutemap.h"
#include "mono_app_int.h"

namespace {

constexpr uint32_t NET8 = 0xFF000000;
constexpr uint32_t NET16 = 0xFFFF0000;
constexpr uint32_t NET24 = 0xFFFFFF00;
constexpr uint32_t NET25 = 0xFFFFFF80;
constexpr uint32_t NET26 = 0xFFFFFFC0;

// A table of labelled routes under 198.19.0.0/16 and one outside it:
//   A 198.19.0.0/16 RIP m3      B 198.19.1.0/24 static   C 198.19.1.0/24 OSPF intra m20
//   H 198.19.1.0/25 RIP m7      F 198.19.1.64/26 EGP     D 198.19.1.128/25 RIP m5
//   E 198.19.2.0/24 BGP         G 198.18.128.0/17 static
class ipgRouteOpsTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        vlan_ = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), NET24);
        Add('A', ipgAddr(198, 19, 0, 0), NET16, IP_PROTO_RIP, 3);
        Add('B', ipgAddr(198, 19, 1, 0), NET24, IP_PROTO_STATIC, 1);
        Add('C', ipgAddr(198, 19, 1, 0), NET24, IP_PROTO_OSPF, 20);
        ipRouteChange(routes_['C'], 0, 0, 0, 0, 0, 0, 0, 0, 1);  // intra-area: preference 10
        Add('H', ipgAddr(198, 19, 1, 0), NET25, IP_PROTO_RIP, 7);
        Add('F', ipgAddr(198, 19, 1, 64), NET26, IP_PROTO_EGP, 1);
        Add('D', ipgAddr(198, 19, 1, 128), NET25, IP_PROTO_RIP, 5);
        Add('E', ipgAddr(198, 19, 2, 0), NET24, IP_PROTO_BGP, 1);
        Add('G', ipgAddr(198, 18, 128, 0), 0xFFFF8000, IP_PROTO_STATIC, 1);
    }

    void Add(char label, uint32_t dest, uint32_t mask, uint32_t protocol, uint32_t metric)
    {
        ipRouteT *route = Route(dest, mask, ipgAddr(198, 18, 1, 10), vlan_, protocol, metric);
        ASSERT_NE(route, nullptr) << label;
        labels_[route] = label;
        routes_[label] = route;
    }

    // The labels of the routes a walk visited, in visit order.
    static std::string Visited()
    {
        std::string seen;
        for (const ipRouteT *route : visited_)
            seen += labels_.count(route) != 0 ? labels_[route] : '?';
        visited_.clear();
        return seen;
    }

    static uint32_t Record(ipRouteT *route, uintptr_t, uintptr_t)
    {
        visited_.push_back(route);
        return 1;
    }

    const ipLogIntT *vlan_ = nullptr;
    std::map<char, ipRouteT *> routes_;
    static std::map<const ipRouteT *, char> labels_;
    static std::vector<const ipRouteT *> visited_;
};
std::map<const ipRouteT *, char> ipgRouteOpsTest::labels_;
std::vector<const ipRouteT *> ipgRouteOpsTest::visited_;

TEST_F(ipgRouteOpsTest, EachWalkVisitsExactlyTheRoutesItNames)
{
    const uint32_t net1 = ipgAddr(198, 19, 1, 0);
    const struct {
        const char *name;
        uint32_t (*walk)(uint32_t dest, uint32_t mask, uint32_t protocol);
        uint32_t dest;
        uint32_t mask;
        uint32_t protocol;
        const char *expected;  // in walk order
    } cases[] = {
        {"subnet /24", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseSubnet(d, m, Record, 0, 0); },
         net1, NET24, 0, "CBHFD"},
        {"subnet /16", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseSubnet(d, m, Record, 0, 0); },
         ipgAddr(198, 19, 0, 0), NET16, 0, "ACBHFDE"},
        {"subnet /25 high", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseSubnet(d, m, Record, 0, 0); },
         ipgAddr(198, 19, 1, 128), NET25, 0, "D"},
        {"subnet empty", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseSubnet(d, m, Record, 0, 0); },
         ipgAddr(198, 19, 3, 0), NET24, 0, ""},
        {"subnet host bits", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseSubnet(d, m, Record, 0, 0); },
         ipgAddr(198, 19, 1, 77), NET26, 0, "F"},
        {"prefix any", [](uint32_t d, uint32_t m, uint32_t p) { return ipRouteTraversePrefix(d, m, p, Record, 0, 0); },
         net1, NET24, 0, "CB"},
        {"prefix OSPF", [](uint32_t d, uint32_t m, uint32_t p) { return ipRouteTraversePrefix(d, m, p, Record, 0, 0); },
         net1, NET24, IP_PROTO_OSPF, "C"},
        {"prefix RIP none", [](uint32_t d, uint32_t m, uint32_t p) { return ipRouteTraversePrefix(d, m, p, Record, 0, 0); },
         net1, NET24, IP_PROTO_RIP, ""},
        {"prefix /23 absent", [](uint32_t d, uint32_t m, uint32_t p) { return ipRouteTraversePrefix(d, m, p, Record, 0, 0); },
         ipgAddr(198, 19, 0, 0), 0xFFFFFE00, 0, ""},
        {"protocol RIP", [](uint32_t, uint32_t, uint32_t p) { return ipRouteTraverseProtocol(Record, p, 0, 0); },
         0, 0, IP_PROTO_RIP, "AHD"},
        {"protocol static", [](uint32_t, uint32_t, uint32_t p) { return ipRouteTraverseProtocol(Record, p, 0, 0); },
         0, 0, IP_PROTO_STATIC, "GB"},
        {"protocol BGP", [](uint32_t, uint32_t, uint32_t p) { return ipRouteTraverseProtocol(Record, p, 0, 0); },
         0, 0, IP_PROTO_BGP, "E"},
        {"protocol IS-IS", [](uint32_t, uint32_t, uint32_t p) { return ipRouteTraverseProtocol(Record, p, 0, 0); },
         0, 0, IP_PROTO_ISIS, ""},
        {"match /24", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseMatch(Record, d, m); },
         ipgAddr(198, 19, 1, 200), NET24, 0, "CBHFD"},
        {"match /16", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseMatch(Record, d, m); },
         ipgAddr(198, 19, 77, 1), NET16, 0, "ACBHFDE"},
        {"match /8", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseMatch(Record, d, m); },
         ipgAddr(198, 1, 1, 1), NET8, 0, "GACBHFDE"},
        {"match /25 high", [](uint32_t d, uint32_t m, uint32_t) { return ipRouteTraverseMatch(Record, d, m); },
         ipgAddr(198, 19, 1, 129), NET25, 0, "D"},
    };
    for (const auto &c : cases) {
        const uint32_t sum = c.walk(c.dest, c.mask, c.protocol);
        const std::string seen = Visited();
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(sum, seen.size()) << c.name;
    }
}

uint32_t matchArguments_f(ipRouteT *, uintptr_t dest, uintptr_t mask)
{
    return dest == ipgAddr(198, 19, 1, 200) && mask == NET24 ? 1 : 1000;
}

TEST_F(ipgRouteOpsTest, TheMatchWalkHandsItsCallbackTheDestinationAndMask)
{
    EXPECT_EQ(ipRouteTraverseMatch(matchArguments_f, ipgAddr(198, 19, 1, 200), NET24), 5u);
}

uint32_t deleteGiven_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    ipRouteDelete(route);
    return 1;
}

TEST_F(ipgRouteOpsTest, ASubtreeWalkThatDeletesEveryRouteStopsAtTheSubtreesEdge)
{
    EXPECT_EQ(ipRouteTraverseSubnet(ipgAddr(198, 19, 1, 0), NET24, deleteGiven_f, 0, 0), 5u);
    // The nodes of the subtree went one by one; the walk took none beyond it.
    EXPECT_EQ(ipRouteTraverseSubnet(ipgAddr(198, 19, 0, 0), NET16, Record, 0, 0), 2u);
    EXPECT_EQ(Visited(), "AE");
    EXPECT_EQ(ipRouteTraverseProtocol(Record, IP_PROTO_STATIC, 0, 0), 1u);
    EXPECT_EQ(Visited(), "G");
}

uint32_t nested_f(ipRouteT *, uintptr_t inner, uintptr_t)
{
    *reinterpret_cast<uint32_t *>(inner) += ipRouteTraverse(deleteGiven_f, 0, 0);
    *reinterpret_cast<uint32_t *>(inner) += ipRouteTraverseProtocol(deleteGiven_f, 0, 0, 0);
    return 1;
}

// The refused inner walk must not leave its callback to the outer one.
TEST_F(ipgRouteOpsTest, AWalkStartedInsideAnotherDoesNothing)
{
    uint32_t inner = 0;
    const uint32_t before = ipRouteCount();
    EXPECT_EQ(ipRouteTraverse(nested_f, reinterpret_cast<uintptr_t>(&inner), 0), before);
    EXPECT_EQ(inner, 0u);
    EXPECT_EQ(ipRouteCount(), before);
}

TEST_F(ipgRouteOpsTest, CollectingCallsFillTheTemporaryListOrAnswerNone)
{
    const ipRouteTempListT *list = ipRouteCollect(ipgAddr(198, 19, 1, 0), NET24, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->routes[0], routes_['C']);
    EXPECT_EQ(list->routes[1], routes_['B']);
    list = ipRouteCollect(ipgAddr(198, 19, 1, 0), NET24, IP_PROTO_STATIC);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->routes[0], routes_['B']);
    EXPECT_EQ(ipRouteCollect(ipgAddr(198, 19, 1, 0), NET24, IP_PROTO_RIP), nullptr);
    EXPECT_EQ(ipRouteCollect(ipgAddr(198, 19, 9, 0), NET24, 0), nullptr);
    list = ipRouteCollectProtocol(IP_PROTO_RIP);
    ASSERT_NE(list, nullptr);
    std::string seen;
    for (uint32_t n = 0; n < list->count; ++n)
        seen += labels_[list->routes[n]];
    EXPECT_EQ(seen, "AHD");
    EXPECT_EQ(ipRouteCollectProtocol(IP_PROTO_ISIS), nullptr);
    EXPECT_EQ(ipRouteFindBgp(ipgAddr(198, 19, 2, 0), NET24), routes_['E']);
    EXPECT_EQ(ipRouteFindBgp(ipgAddr(198, 19, 1, 0), NET24), nullptr);
}

TEST_F(ipgRouteOpsTest, MetricForAnswersTheFirstRouteOfTheDestinationOr16)
{
    const struct {
        uint32_t dest;
        uint32_t mask;
        uint32_t matchMask;
        uint32_t metric;
    } cases[] = {
        {ipgAddr(198, 19, 0, 0), NET16, 1, 3},
        {ipgAddr(198, 19, 0, 0), NET24, 1, 16},   // no 198.19.0.0/24
        {ipgAddr(198, 19, 0, 0), NET24, 0, 3},    // any mask: the /16
        {ipgAddr(198, 19, 1, 0), NET24, 1, 20},   // the OSPF route ranks first
        {ipgAddr(198, 19, 1, 0), NET25, 1, 7},
        {ipgAddr(198, 19, 1, 0), 0, 0, 20},       // the /24 comes before the /25
        {ipgAddr(198, 19, 1, 128), 0, 0, 5},
        {ipgAddr(198, 19, 1, 64), NET26, 1, 1},
        {ipgAddr(198, 19, 1, 65), 0, 0, 16},      // a host address inside F
        {ipgAddr(198, 19, 9, 0), NET24, 0, 16},
        {ipgAddr(10, 0, 0, 0), NET8, 1, 16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ipRouteMetricFor(c.dest, c.mask, c.matchMask), c.metric) << std::hex << c.dest << "/" << c.mask;
}

TEST_F(ipgRouteOpsTest, ChangeWithAMetricBitRecomputesInactiveAndOnlyARealChangeCounts)
{
    // Under the RIP /16 of metric 3, a RIP /24 of metric 2 wins while reachable.
    ipRouteT *rip = Route(ipgAddr(198, 19, 50, 0), NET24, ipgAddr(198, 18, 1, 10), vlan_, IP_PROTO_RIP, 2);
    ASSERT_NE(rip, nullptr);
    const uint32_t inside = ipgAddr(198, 19, 50, 9);
    ASSERT_EQ(ipRouteLookup(inside, IP_TOS_ANY, 0), rip);
    EXPECT_EQ(ipRouteChange(rip, 0, 0, 0, 16, 0, 0, 0, IP_ROUTE_FIELD_METRIC1, IP_ROUTE_SUBTYPE_ANY), 1u);
    EXPECT_EQ(rip->metric1, 16u);
    EXPECT_EQ(rip->inactive, 1u);
    // The cached answer went with the change: the covering /16 answers now.
    EXPECT_EQ(ipRouteLookup(inside, IP_TOS_ANY, 0), routes_['A']);
    EXPECT_EQ(ipRouteChange(rip, 0, 0, 0, 2, 0, 0, 0, IP_ROUTE_FIELD_METRIC1, IP_ROUTE_SUBTYPE_ANY), 1u);
    EXPECT_EQ(rip->inactive, 0u);
    EXPECT_EQ(ipRouteLookup(inside, IP_TOS_ANY, 0), rip);
    // Fields without their bit stay; the same values again change nothing.
    EXPECT_EQ(ipRouteChange(rip, 7, 0, 0, 16, 0, 0, 99, IP_ROUTE_FIELD_TAG, IP_ROUTE_SUBTYPE_ANY), 1u);
    EXPECT_EQ(rip->tag, 99u);
    EXPECT_EQ(rip->metric1, 2u);
    EXPECT_EQ(rip->tos, 0u);
    EXPECT_EQ(rip->inactive, 0u);
    EXPECT_EQ(ipRouteChange(rip, 0, 0, 0, 2, 0, 0, 99, IP_ROUTE_FIELD_TAG | IP_ROUTE_FIELD_METRIC1,
                            IP_ROUTE_SUBTYPE_ANY),
              0u);
    EXPECT_EQ(ipRouteChange(nullptr, 0, 0, 0, 2, 0, 0, 0, IP_ROUTE_FIELD_METRIC1, 0), 0u);
}

TEST_F(ipgRouteOpsTest, ChangeGivesTheSubTypesDefaultPreferenceAndReRanks)
{
    ipRouteT *ospf = routes_['C'];
    ipRoutePreferenceSet(ospf, 99);
    ASSERT_EQ(ospf->node->routes, routes_['B']);
    // Intra-area to external type 2: its explicit preference is replaced.
    EXPECT_EQ(ipRouteChange(ospf, 0, 0, 0, 0, 30, 0, 0, IP_ROUTE_FIELD_METRIC2, 8), 1u);
    EXPECT_EQ(ospf->subType, 8u);
    EXPECT_EQ(ospf->preference, 151u);
    EXPECT_EQ(ospf->metric2, 30u);
    EXPECT_EQ(ospf->node->routes, routes_['B']);
    EXPECT_EQ(ipRouteChange(ospf, 0, 0, 0, 0, 0, 0, 0, 0, 1), 1u);
    EXPECT_EQ(ospf->preference, 10u);
    EXPECT_EQ(ospf->node->routes, ospf);
}

TEST_F(ipgRouteOpsTest, ARouteChangedToAnInfiniteMetricLeavesTheSwitch)
{
    const uint32_t hop = ipgAddr(198, 18, 1, 20);
    arp_[hop] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x20}, 2};
    const uint32_t dest = ipgAddr(198, 19, 7, 0);
    ipRouteT *rip = Route(dest, NET24, hop, vlan_, IP_PROTO_RIP, 2);
    ASSERT_NE(rip, nullptr);
    ASSERT_TRUE(InSwitch(dest, hop));
    EXPECT_EQ(ipRouteChange(rip, 0, 0, 0, 16, 0, 0, 0, IP_ROUTE_FIELD_METRIC1, IP_ROUTE_SUBTYPE_ANY), 1u);
    EXPECT_FALSE(InSwitch(dest, hop));
    EXPECT_EQ(rip->inSwitch, 0u);
    // Reachable again and better than the covering RIP /16 of metric 3.
    EXPECT_EQ(ipRouteChange(rip, 0, 0, 0, 2, 0, 0, 0, IP_ROUTE_FIELD_METRIC1, IP_ROUTE_SUBTYPE_ANY), 1u);
    EXPECT_TRUE(InSwitch(dest, hop));
}

TEST_F(ipgRouteOpsTest, PreferenceApplyHonoursTheSubTypeOfOspfAndBgpRoutesOnly)
{
    ipRouteT *ospf = routes_['C'];  // intra-area, sub-type 1
    ipRouteT *bgp = routes_['E'];   // internal, sub-type 1
    ipRouteT *rip = routes_['A'];
    EXPECT_EQ(ipRoutePreferenceApply(ospf, 8, 200), 0u);
    EXPECT_EQ(ospf->preference, 10u);
    EXPECT_EQ(ipRoutePreferenceApply(ospf, 1, 200), 1u);
    EXPECT_EQ(ospf->preference, 200u);
    EXPECT_EQ(ipRoutePreferenceApply(ospf, IP_ROUTE_SUBTYPE_ANY, 210), 1u);
    EXPECT_EQ(ospf->preference, 210u);
    EXPECT_EQ(ipRoutePreferenceApply(bgp, 2, 50), 0u);
    EXPECT_EQ(ipRoutePreferenceApply(bgp, 1, 50), 1u);
    EXPECT_EQ(bgp->preference, 50u);
    EXPECT_EQ(ipRoutePreferenceApply(rip, 8, 120), 1u);
    EXPECT_EQ(rip->preference, 120u);
    // The preference command reaches only the routes of its entry's sub-type.
    ipRouteT *ext2 = Route(ipgAddr(198, 19, 8, 0), NET24, ipgAddr(198, 18, 1, 10), vlan_, IP_PROTO_OSPF, 1);
    ASSERT_NE(ext2, nullptr);
    ASSERT_EQ(ipRouteChange(ext2, 0, 0, 0, 0, 0, 0, 0, 0, 8), 1u);
    EXPECT_EQ(ipRoutePreferenceSetCmd(0, 1, 5), 1u);  // OSPF-INTRA
    EXPECT_EQ(ospf->preference, 5u);
    EXPECT_EQ(ext2->preference, 151u);
    ipRoutePreferenceReset();
}

TEST_F(ipgRouteOpsTest, CountByProtocolCountsEachProtocolAndTheOthers)
{
    ipRouteProtocolCountsT before{};
    const uint32_t total = ipRouteCountByProtocol(&before);
    EXPECT_EQ(total, ipRouteCount());
    const uint32_t next = ipgAddr(198, 18, 1, 10);
    ASSERT_NE(ipRouteAdd(ipgAddr(198, 18, 1, 0), NET24, 0, 1, IP_METRIC_NONE, vlan_->ipInt->index, 0,
                         IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0, IP_ROUTE_DIRECT, IP_PREFERENCE_DEFAULT, 0, 0),
              nullptr);
    ASSERT_NE(Route(ipgAddr(198, 19, 20, 0), NET24, next, vlan_, IP_PROTO_ISIS), nullptr);
    ASSERT_NE(Route(ipgAddr(198, 19, 21, 0), NET24, next, vlan_, IP_PROTO_MANAGEMENT), nullptr);
    ASSERT_NE(Route(ipgAddr(198, 19, 22, 0), NET24, 0, vlan_, IP_PROTO_BLACKHOLE, 1, IP_ROUTE_BLACKHOLE), nullptr);
    ASSERT_NE(Route(ipgAddr(198, 19, 23, 0), NET24, next, vlan_, IP_PROTO_OSPF), nullptr);
    ipRouteProtocolCountsT after{};
    EXPECT_EQ(ipRouteCountByProtocol(&after), total + 5);
    EXPECT_EQ(after.staticRoutes, before.staticRoutes);
    EXPECT_EQ(after.interfaceRoutes, before.interfaceRoutes + 1);
    EXPECT_EQ(after.rip, before.rip);
    EXPECT_EQ(after.egp, before.egp);
    EXPECT_EQ(after.ospf, before.ospf + 1);
    EXPECT_EQ(after.bgp, before.bgp);
    EXPECT_EQ(after.other, before.other + 3);
    // The fixture's table: two static, three RIP, one EGP, one OSPF, one BGP.
    EXPECT_GE(before.staticRoutes, 2u);
    EXPECT_GE(before.rip, 3u);
    EXPECT_GE(before.egp, 1u);
    EXPECT_GE(before.ospf, 1u);
    EXPECT_GE(before.bgp, 1u);
}

TEST_F(ipgRouteOpsTest, AgeCountsSecondsSinceTheRouteWasMade)
{
    const uint32_t ticks = monoAppTickState_g.uptimeTicks;
    ipRouteT *route = Route(ipgAddr(198, 19, 30, 0), NET24, ipgAddr(198, 18, 1, 10), vlan_, IP_PROTO_RIP);
    ASSERT_NE(route, nullptr);
    const uint32_t fresh = ipRouteAge(route);
    EXPECT_LE(fresh, 1u);
    monoAppTickState_g.uptimeTicks = ticks + 4250;  // 42.5 s later
    EXPECT_GE(ipRouteAge(route), 42u);
    EXPECT_LE(ipRouteAge(route), 43u);
    monoAppTickState_g.uptimeTicks = ticks;
}

TEST_F(ipgRouteOpsTest, BlackholeCollectKeepsOnlyBlackHolesWithTheirRankFields)
{
    ipRouteT *hole = Route(ipgAddr(198, 19, 40, 0), NET24, 0, vlan_, IP_PROTO_BLACKHOLE, 4, IP_ROUTE_BLACKHOLE);
    ASSERT_NE(hole, nullptr);
    ipRoutePreferenceSet(hole, 100);
    ipRouteBlackholeListT list;
    EXPECT_EQ(ipRouteTraverse(ipRouteBlackholeCollect, reinterpret_cast<uintptr_t>(&list), 0), 1u);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].dest, ipgAddr(198, 19, 40, 0));
    EXPECT_EQ(list.entries[0].mask, NET24);
    EXPECT_EQ(list.entries[0].preference, 100u);
    EXPECT_EQ(list.entries[0].metric1, 4u);
}

TEST_F(ipgRouteOpsTest, AddressHelpers)
{
    const struct {
        uint32_t addr;
        uint32_t net;
        uint32_t mask;
        uint32_t in;
    } subnets[] = {
        {ipgAddr(198, 18, 1, 77), ipgAddr(198, 18, 1, 0), NET24, 1},
        {ipgAddr(198, 18, 2, 77), ipgAddr(198, 18, 1, 0), NET24, 0},
        {ipgAddr(198, 18, 1, 77), ipgAddr(198, 18, 1, 64), NET26, 1},
        {ipgAddr(198, 18, 1, 77), 0, 0, 1},
    };
    for (const auto &c : subnets)
        EXPECT_EQ(ipAddrInSubnet(c.addr, c.net, c.mask), c.in) << std::hex << c.addr;

    const struct {
        uint32_t addr;
        uint32_t network;
        uint32_t mask;
        uint32_t natural;
    } naturals[] = {
        {ipgAddr(10, 1, 2, 3), ipgAddr(10, 0, 0, 0), NET8, 0},
        {ipgAddr(10, 0, 0, 0), ipgAddr(10, 0, 0, 0), NET8, 1},
        {ipgAddr(172, 16, 5, 1), ipgAddr(172, 16, 0, 0), NET16, 0},
        {ipgAddr(172, 16, 0, 0), ipgAddr(172, 16, 0, 0), NET16, 1},
        {ipgAddr(198, 18, 1, 200), ipgAddr(198, 18, 1, 0), NET24, 0},
        {ipgAddr(198, 18, 1, 0), ipgAddr(198, 18, 1, 0), NET24, 1},
        {0, 0, 0, 1},
    };
    for (const auto &c : naturals) {
        uint32_t mask = 0x12345678;
        EXPECT_EQ(ipAddrNaturalNetwork(c.addr, &mask, 0), c.network) << std::hex << c.addr;
        EXPECT_EQ(mask, c.mask) << std::hex << c.addr;
        EXPECT_EQ(ipAddrIsNatural(c.addr), c.natural) << std::hex << c.addr;
    }

    const struct {
        uint32_t addr;
        uint32_t mask;
        uint32_t useNatural;
        uint32_t valid;
        uint32_t maskAfter;
    } networks[] = {
        {ipgAddr(198, 19, 1, 0), NET24, 0, 1, NET24},
        {ipgAddr(198, 19, 1, 0), NET16, 0, 0, NET16},          // bits outside the mask
        {ipgAddr(198, 19, 1, 0), 0xFFFF00FF, 0, 0, 0xFFFF00FF},  // not contiguous
        {ipgAddr(198, 19, 1, 64), NET26, 0, 1, NET26},
        {ipgAddr(198, 19, 1, 1), 0xFFFFFFFF, 0, 1, 0xFFFFFFFF},
        {0, 0, 0, 1, 0},
        {0, NET8, 0, 0, NET8},                                  // 0 only with mask 0
        {ipgAddr(198, 19, 1, 0), 0, 0, 0, 0},
        {ipgAddr(198, 19, 1, 0), 0, 1, 1, NET24},
        {ipgAddr(198, 19, 1, 64), NET26, 1, 0, NET24},
        {ipgAddr(172, 16, 0, 0), 0, 1, 1, NET16},
        {ipgAddr(10, 1, 0, 0), 0, 1, 0, NET8},
        {0, NET8, 1, 1, 0},
    };
    for (const auto &c : networks) {
        uint32_t mask = c.mask;
        EXPECT_EQ(ipAddrNetworkValid(c.addr, &mask, c.useNatural), c.valid)
            << std::hex << c.addr << "/" << c.mask << " natural " << c.useNatural;
        EXPECT_EQ(mask, c.maskAfter) << std::hex << c.addr;
    }
}

TEST_F(ipgRouteOpsTest, NaturalNetworkWithUseInterfaceTakesTheMaskOfTheFirstInterfaceInIt)
{
    // vlan1 198.18.1.1/24 from the fixture; more interfaces in other classful networks.
    VlanLogInt(2, 0, ipgAddr(172, 16, 5, 1), NET24);
    VlanLogInt(3, 0, ipgAddr(172, 16, 9, 1), 0xFFFFF000);
    VlanLogInt(4, 0, ipgAddr(198, 18, 2, 129), NET25);
    const struct {
        uint32_t addr;
        uint32_t network;
        uint32_t mask;
    } cases[] = {
        {ipgAddr(172, 16, 200, 1), ipgAddr(172, 16, 0, 0), NET24},  // the first in 172.16.0.0
        {ipgAddr(198, 18, 2, 7), ipgAddr(198, 18, 2, 0), NET25},
        {ipgAddr(198, 18, 1, 7), ipgAddr(198, 18, 1, 0), NET24},
        {ipgAddr(198, 18, 3, 7), ipgAddr(198, 18, 3, 0), NET24},    // no interface: classful
        {ipgAddr(10, 9, 9, 9), ipgAddr(10, 0, 0, 0), NET8},
        {0, 0, 0},
    };
    for (const auto &c : cases) {
        uint32_t mask = 0;
        EXPECT_EQ(ipAddrNaturalNetwork(c.addr, &mask, 1), c.network) << std::hex << c.addr;
        EXPECT_EQ(mask, c.mask) << std::hex << c.addr;
    }
}

TEST_F(ipgRouteOpsTest, TheRouteMapStoreKnowsNoName)
{
    for (const char *name : {"x", "map1", "", "A_very_long_nam"}) {
        EXPECT_EQ(ipRouteMapExists(name), 0u) << name;
        EXPECT_EQ(ipRouteMapFind(name), nullptr) << name;
    }
}

}  // namespace
