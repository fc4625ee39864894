// The multicast route table over the IP module: adding, replacing and
// refusing routes, lookup by source subnet, queued deletions and their
// revival, the ageing of placeholder routes on the ten-second check,
// traversal order, the bounded record lists and SHOW IP ROUTE MULTICAST.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ipg_fixture.h"
#include "ipgmrout.h"
#include "sys.h"
#include "utltimerint.h"

namespace {

constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);
constexpr uint32_t SUBNET_f = ipgAddr(198, 18, 1, 0);
constexpr uint32_t MASK24_f = 0xFFFFFF00;
constexpr uint32_t PORT_f = 3;

class ipgMRouteTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        vlan1_ = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), MASK24_f)->ipInt->index;
        vlan2_ = VlanLogInt(2, 0, ipgAddr(198, 18, 2, 1), MASK24_f)->ipInt->index;
        ipMRouteInit();
    }
    void TearDown() override
    {
        ipMRouteInit();
        ipgTest::TearDown();
    }
    ipMRouteT *Add(uint32_t source, uint32_t mask, ipMRouteOwnerT owner, uint32_t ipInt = 0, uint32_t port = PORT_f,
                   uint32_t group = GROUP_f)
    {
        return ipMRouteAdd(source, group, mask, 0xFFFFFFFF, ipInt != 0 ? ipInt : vlan1_, 0, port, owner, 0, 0);
    }
    // Runs the timers for the given tenths of a second.
    static void Tenths(uint32_t tenths)
    {
        for (uint32_t t = 0; t < tenths; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            // Every timer due this tick runs, however many expire together.
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // Each check's ten seconds, and the deferred run after it.
    static void Checks(uint32_t count) { Tenths(count * 100 + 1); }
    static std::string Show() { return cmdDriverRun("show ip route multicast").text(16); }
    uint32_t vlan1_ = 0;
    uint32_t vlan2_ = 0;
};

TEST_F(ipgMRouteTest, TheSameRouteAgainIsReturnedAndItsPendingDeletionCancelled)
{
    ipMRouteT *route = Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_OTHER);
    ASSERT_NE(route, nullptr);
    ipMRouteDeleteRoute(route);
    EXPECT_EQ(Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_OTHER), route);
    Tenths(2);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 7)), route);
    EXPECT_EQ(route->lifetime, IP_MROUTE_LIFETIME);

    // Without the re-add the deferred run frees it.
    ipMRouteDeleteRoute(route);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 7)), route);
    Tenths(2);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 7)), nullptr);
    EXPECT_EQ(ipMRouteCountGet(), 0u);
}

TEST_F(ipgMRouteTest, ACoveringRouteOfAnotherKindIsReplacedAtOnce)
{
    struct caseT {
        const char *name;
        ipMRouteOwnerT owner;
        bool otherInterface;
        uint32_t port;
    };
    const caseT cases[] = {
        {"another owner", IP_MROUTE_OWNER_PIMSM, false, PORT_f},
        {"another incoming interface", IP_MROUTE_OWNER_OTHER, true, PORT_f},
        {"another incoming port", IP_MROUTE_OWNER_OTHER, false, PORT_f + 1},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ipMRouteInit();
        ipMRouteT *old = Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_OTHER);
        ASSERT_NE(old, nullptr);
        ASSERT_NE(ipMRouteAddDs(old, 0, 1, IP_MROUTE_OWNER_OTHER, vlan2_, 0, 0), nullptr);
        ipMRouteT *route = Add(ipgAddr(198, 18, 1, 9), 0xFFFFFFFF, c.owner, c.otherInterface ? vlan2_ : vlan1_, c.port);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(ipMRouteCountGet(), 1u);
        EXPECT_EQ(route->owner, c.owner);
        EXPECT_EQ(route->dsFirst, nullptr);
        EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 9)), route);
        EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 8)), nullptr);
    }
}

TEST_F(ipgMRouteTest, PlaceholdersGiveWayAndIncomingPortsAreRequiredOnVlans)
{
    // A placeholder where an owned route covers (S, G) is refused.
    ipMRouteT *owned = Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_DVMRP);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(Add(ipgAddr(198, 18, 1, 5), 0xFFFFFFFF, IP_MROUTE_OWNER_NONE), nullptr);
    EXPECT_EQ(ipMRouteCountGet(), 1u);
    ipMRouteDeleteRouteNow(owned);

    // And where a placeholder covers it; an owned route deletes it at once.
    ipMRouteT *placeholder = Add(ipgAddr(198, 18, 1, 5), 0xFFFFFFFF, IP_MROUTE_OWNER_NONE);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->lifetime, IP_MROUTE_LIFETIME_NONE);
    EXPECT_EQ(ipMRouteFindOwned(ipgAddr(198, 18, 1, 5), GROUP_f), nullptr);
    EXPECT_EQ(Add(ipgAddr(198, 18, 1, 5), 0xFFFFFFFF, IP_MROUTE_OWNER_NONE), nullptr);
    ipMRouteT *route = Add(ipgAddr(198, 18, 1, 5), 0xFFFFFFFF, IP_MROUTE_OWNER_PIMSM);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(ipMRouteCountGet(), 1u);
    EXPECT_EQ(ipMRouteFindOwned(ipgAddr(198, 18, 1, 5), GROUP_f), route);

    // A VLAN route without an incoming port.
    EXPECT_EQ(Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_OTHER, vlan2_, IP_MROUTE_PORT_NONE, ipgAddr(239, 2, 2, 2)),
              nullptr);
    EXPECT_EQ(ipMRouteCountGet(), 1u);
}

TEST_F(ipgMRouteTest, FindCoversOnlyTheRoutesSourceSubnet)
{
    ipMRouteT *route = Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_OTHER);
    ASSERT_NE(route, nullptr);
    ipMRouteT *host = Add(ipgAddr(198, 18, 7, 7), 0xFFFFFFFF, IP_MROUTE_OWNER_OTHER);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 200)), route);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 7, 7)), host);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 2, 200)), nullptr);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 7, 8)), nullptr);
    EXPECT_EQ(ipMRouteFind(ipgAddr(239, 1, 1, 2), ipgAddr(198, 18, 1, 200)), nullptr);
    EXPECT_EQ(ipMRouteFindExact(SUBNET_f, GROUP_f, MASK24_f, 0, vlan1_, 0, PORT_f, IP_MROUTE_OWNER_OTHER), route);
    EXPECT_EQ(ipMRouteFindExact(SUBNET_f, GROUP_f, MASK24_f, 0, vlan1_, 0, PORT_f, IP_MROUTE_OWNER_DVMRP), nullptr);
}

TEST_F(ipgMRouteTest, APlaceholderWithoutTrafficGoesAtTheFourthCheckAndTrafficRestoresItsLife)
{
    ipMRouteT *idle = Add(ipgAddr(198, 18, 1, 5), 0xFFFFFFFF, IP_MROUTE_OWNER_NONE);
    ipMRouteT *busy = Add(ipgAddr(198, 18, 1, 6), 0xFFFFFFFF, IP_MROUTE_OWNER_NONE);
    ipMRouteT *owned = Add(ipgAddr(198, 18, 2, 5), 0xFFFFFFFF, IP_MROUTE_OWNER_PIMSM);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(busy, nullptr);
    ASSERT_NE(owned, nullptr);
    Checks(3);
    EXPECT_EQ(idle->lifetime, 10u);
    EXPECT_EQ(owned->lifetime, IP_MROUTE_LIFETIME);
    busy->bytes += 100;  // what the forwarding path adds for a forwarded packet
    Checks(1);
    EXPECT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 5)), nullptr);
    ASSERT_EQ(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 6)), busy);
    EXPECT_EQ(busy->lifetime, IP_MROUTE_LIFETIME);
    Checks(1);
    EXPECT_EQ(busy->lifetime, IP_MROUTE_LIFETIME - 10);
    EXPECT_EQ(ipMRouteCountGet(), 2u);
}

TEST_F(ipgMRouteTest, DownstreamEntriesSortRevivedWithTheirListenersAndGoWithTheirRoute)
{
    ipMRouteT *route = Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_OTHER);
    ASSERT_NE(route, nullptr);
    ipMRouteDsT *second = ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan2_, 0, 0);
    ipMRouteDsT *first = ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan1_, 0, 0);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(route->dsFirst, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan2_, 0, 0), second);

    second->listenMap.word[1] = 0x6;
    EXPECT_EQ(ipMRouteDeleteDs(route, 0, vlan2_, 0, 0), 1u);
    EXPECT_EQ(second->listenMap.word[1], 0u);
    EXPECT_EQ(ipMRouteDeleteDs(route, 9, vlan2_, 0, 0), 0u);
    EXPECT_EQ(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan2_, 0, 0), second);
    EXPECT_EQ(second->listenMap.word[1], 0x6u);
    Tenths(2);
    EXPECT_EQ(route->dsCount, 2u);

    ipMRouteDeleteDs(route, 0, vlan1_, 0, 0);
    Tenths(2);
    EXPECT_EQ(route->dsCount, 1u);
    EXPECT_EQ(route->dsFirst, second);

    // Every owner's routes go at the next deferred run.
    ASSERT_NE(Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_PIMSM, vlan1_, PORT_f, ipgAddr(239, 9, 9, 9)), nullptr);
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_ALL);
    EXPECT_EQ(ipMRouteCountGet(), 2u);
    Tenths(2);
    EXPECT_EQ(ipMRouteCountGet(), 0u);
}

uint32_t collect_f(ipMRouteT *route, uintptr_t list, uintptr_t, uintptr_t)
{
    reinterpret_cast<std::vector<std::pair<uint32_t, uint32_t>> *>(list)->emplace_back(route->group, route->source);
    return 1;
}

TEST_F(ipgMRouteTest, TraversalIsInGroupThenSourceOrder)
{
    const std::vector<std::pair<uint32_t, uint32_t>> added = {
        {ipgAddr(239, 1, 1, 9), ipgAddr(198, 18, 9, 1)},   {ipgAddr(224, 1, 1, 1), ipgAddr(198, 18, 3, 1)},
        {ipgAddr(239, 1, 1, 9), ipgAddr(198, 18, 2, 1)},   {ipgAddr(239, 1, 1, 9), ipgAddr(198, 19, 0, 1)},
        {ipgAddr(230, 0, 0, 1), ipgAddr(198, 18, 128, 1)}, {ipgAddr(224, 1, 1, 1), ipgAddr(198, 18, 1, 1)},
    };
    for (const auto &[group, source] : added)
        ASSERT_NE(Add(source, 0xFFFFFFFF, IP_MROUTE_OWNER_OTHER, vlan1_, PORT_f, group), nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    EXPECT_EQ(ipMRouteTraverse(collect_f, reinterpret_cast<uintptr_t>(&seen), 0, 0), added.size());
    std::vector<std::pair<uint32_t, uint32_t>> sorted = added;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(seen, sorted);
}

TEST_F(ipgMRouteTest, AFullTableRefusesTheNextRouteAndTakesOneAgainAfterADeletion)
{
    for (uint32_t k = 0; k < IP_MROUTE_ROUTES_MAX; ++k)
        ASSERT_NE(Add(ipgAddr(198, 18, 1, 1) + k, 0xFFFFFFFF, IP_MROUTE_OWNER_OTHER), nullptr) << k;
    EXPECT_EQ(Add(ipgAddr(198, 19, 1, 1), 0xFFFFFFFF, IP_MROUTE_OWNER_OTHER), nullptr);
    EXPECT_EQ(ipMRouteCountGet(), IP_MROUTE_ROUTES_MAX);
    EXPECT_NE(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 1)), nullptr);
    ipMRouteDeleteRouteNow(ipMRouteFind(GROUP_f, ipgAddr(198, 18, 1, 1)));
    EXPECT_NE(Add(ipgAddr(198, 19, 1, 1), 0xFFFFFFFF, IP_MROUTE_OWNER_OTHER), nullptr);
}

TEST_F(ipgMRouteTest, ShowListsOwnedRoutesWithTheirDownstreamInterfaces)
{
    const std::string header = "\r\nSource Subnet    Group            Prot\t     Uptime  InPort               Expire\r\n"
                               "   Outports\r\n" +
                               std::string(80, '-') + "\r\n";
    EXPECT_EQ(Show(), header + "No multicast forwarding entry available\r\n\r\n");

    ipMRouteT *route = Add(SUBNET_f, MASK24_f, IP_MROUTE_OWNER_PIMSM, vlan1_, PORT_f, ipgAddr(239, 2, 2, 2));
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_PIMSM, vlan2_, 0, 0), nullptr);
    ASSERT_NE(Add(ipgAddr(198, 18, 2, 7), 0xFFFFFFFF, IP_MROUTE_OWNER_DVMRP, vlan2_), nullptr);
    ASSERT_NE(Add(ipgAddr(198, 18, 2, 8), 0xFFFFFFFF, IP_MROUTE_OWNER_NONE, vlan2_), nullptr);
    EXPECT_EQ(Show(), header +
                          "198.18.2.7       239.1.1.1        DVMRP           0  vlan2                   140\r\n"
                          "   No Downstream interface for this route\r\n"
                          "198.18.1.0       239.2.2.2        PIMSM           0  vlan1                   140\r\n"
                          "   vlan2\r\n"
                          "\r\n");
}

TEST(ipgMRouteOwner, OwnerNames)
{
    const std::pair<ipMRouteOwnerT, const char *> names[] = {
        {1, "DVMRP"}, {2, "PIMDM"}, {3, "Other"}, {5, "PIMSM"}, {6, "None"}, {0, "?????"}, {4, "?????"}, {7, "?????"},
    };
    for (const auto &[owner, name] : names)
        EXPECT_STREQ(ipMRouteOwnerName(owner), name) << owner;
}

}  // namespace
