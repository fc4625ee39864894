// BGP routes in the IP route table: next-hop entries filled from the IP
// route that reaches each NEXT_HOP, best learned routes installed through
// that route's gateway and interface, unreachable marking when the route to
// the next hop (or an imported route's interface) goes and its undoing when
// it returns, withdrawal, and the entries given back when unused.
#include <gtest/gtest.h>

#include <string>

#include "bgp_rib_unit.h"
#include "bgpribnh.h"
#include "cmd_driver.h"
#include "sys.h"
#include "ipgroute.h"

namespace {

constexpr uint32_t CONSOLE_f = 16;
constexpr uint32_t MASK24_f = 0xFFFFFF00;
constexpr uint32_t PREFIX_f = ipgAddr(198, 18, 40, 0);

class bgpRibNhTest : public bgpRibUnitTest {
protected:
    // A temporary set like the fixture's with another NEXT_HOP.
    static bgpPathAttribT *Via(uint32_t nextHop, uint32_t localPref = 100)
    {
        bgpPathAttribT *set = Attributes(localPref);
        set->nextHop = nextHop;
        return set;
    }
    // Selection, then UDPATE_IPG_TABLES until its pass ends.
    static void Install()
    {
        SelectAll();
        uint32_t again = 0;
        while ((again = bgpRibAddNextToIpg(again)) != 0) {
        }
    }
    static void Recheck() { EXPECT_EQ(bgpRibNextHopListRecheck(0), 0u); }
    static const ipRouteT *Installed(uint32_t dest, uint32_t mask = MASK24_f) { return ipRouteFindBgp(dest, mask); }
    static uint32_t Entries() { return utlListCountGet(bgpRibNextHopListGet()); }
    void LinkUp(uint32_t up)
    {
        vlan1_->ipInt->linkUp = up;
        ipRouteCacheClear();
    }
};

TEST_F(bgpRibNhTest, BestRouteIsInstalledThroughTheGatewayOfTheRouteToItsNextHop)
{
    // A static route makes 198.18.50.0/24 reachable through 198.18.1.9.
    ASSERT_NE(Route(ipgAddr(198, 18, 50, 0), MASK24_f, ipgAddr(198, 18, 1, 9), vlan1_, IP_PROTO_STATIC, 5), nullptr);
    const struct {
        const char *what;
        uint32_t prefix;
        uint32_t nextHop;
        uint32_t peer;
        uint32_t gateway;
        uint32_t cost;
        uint32_t preference;
    } rows[] = {
        {"direct, external peer", ipgAddr(198, 18, 40, 0), ipgAddr(198, 18, 1, 2), 1, ipgAddr(198, 18, 1, 2), 1, 170},
        {"recursive, internal peer", ipgAddr(198, 18, 43, 0), ipgAddr(198, 18, 50, 2), 4, ipgAddr(198, 18, 1, 9), 5,
         180},
    };
    ipRoutePreferences_g[6] = 180;  // BGP routes from internal peers
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(Add(row.prefix, 24, row.peer, Via(row.nextHop)), nullptr);
        Install();
        const ipRouteT *route = Installed(row.prefix);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->protocol, IP_PROTO_BGP);
        EXPECT_EQ(route->type, IP_ROUTE_INDIRECT);
        EXPECT_EQ(route->nextHop, row.gateway);
        EXPECT_EQ(route->ipIntIndex, vlan1_->ipInt->index);
        EXPECT_EQ(route->metric1, vlan1_->ripMetric + 1);
        EXPECT_EQ(route->preference, row.preference);
        EXPECT_NE(bgpRibNodeFind(row.prefix, 24)->flags & BGP_RIB_NODE_INSTALLED, 0u);
        EXPECT_TRUE(InSwitch(row.prefix, row.gateway));
        const bgpRibNextHopT *entry = bgpRibNextHopEntryFind(row.nextHop);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->cost, row.cost);
        EXPECT_EQ(entry->refCount, 1u);  // the node's IP copy
    }
}

TEST_F(bgpRibNhTest, TheDefaultRouteFromAnExternalPeerTakesThreeHundredMore)
{
    bgpGlobal_g.debugOutput = CONSOLE_f;
    bgpGlobal_g.debugOptions = BGP_DEBUG_SELECTION;
    cmdDriverDiscard();
    ASSERT_NE(Add(0, 0, 1, Attributes()), nullptr);
    Install();
    const std::string text = cmdDriverCollect().text(CONSOLE_f);
    bgpGlobal_g.debugOptions = 0;
    const ipRouteT *route = Installed(0, 0);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->preference, 470u);
    for (const char *line : {"bgpRibAddNextToIpg: 0.0.0.0/0 Learned from Peer 198.18.1.2, Adding to IPG.\r\n"
                             "            nexthop: 198.18.1.2  preference: 470  metric:  2\r\n",
                             "bgpRibAddNextToIpg: Finished Processing.\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

// Routes are added without invalidating the route cache one by one; the
// end of the pass flushes it whole, keeping its counts.
TEST_F(bgpRibNhTest, ThePassEndFlushesTheRouteCache)
{
    const ipRouteT *fallback = Route(0, 0, ipgAddr(198, 18, 1, 9), vlan1_, IP_PROTO_MANAGEMENT);
    ASSERT_NE(fallback, nullptr);
    const uint32_t host = ipgAddr(198, 18, 40, 5);
    EXPECT_EQ(ipRouteLookup(host, IP_TOS_ANY, 0), fallback);
    EXPECT_EQ(ipRouteLookup(host, IP_TOS_ANY, 0), fallback);
    const ipRouteCacheStatsT before = ipRouteCacheStats();
    ASSERT_GT(before.hits, 0u);

    Add(PREFIX_f, 24, 1, Attributes());
    Install();
    const ipRouteT *route = ipRouteLookup(host, IP_TOS_ANY, 0);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->protocol, IP_PROTO_BGP);
    EXPECT_GE(ipRouteCacheStats().hits, before.hits);
}

TEST_F(bgpRibNhTest, RoutesWithOneNextHopShareAnEntryUntilTheLastGoes)
{
    const bgpRibUsageT before = bgpRibUsage();
    Add(PREFIX_f, 24, 1, Attributes());
    Add(PREFIX_f, 24, 2, Attributes());
    Add(ipgAddr(198, 18, 41, 0), 24, 2, Attributes());
    Install();
    EXPECT_EQ(Entries(), 1u);
    const bgpRibNextHopT *entry = bgpRibNextHopEntryFind(ipgAddr(198, 18, 1, 2));
    ASSERT_NE(entry, nullptr);
    uint32_t routes = 0;
    for (const bgpRibRouteT *route = entry->routes; route != nullptr; route = route->listNext)
        ++routes;
    EXPECT_EQ(routes, 3u);
    EXPECT_EQ(entry->refCount, 2u);

    // Withdrawal takes the route out of the IP route table; the entry goes
    // with the last route and IP copy.
    for (uint32_t peer : {1u, 2u})
        bgpRibNodeWithdraw(PREFIX_f, 24, peers_[peer]->index);
    bgpRibNodeWithdraw(ipgAddr(198, 18, 41, 0), 24, peer2_->index);
    Install();
    EXPECT_EQ(Installed(PREFIX_f), nullptr);
    EXPECT_EQ(Installed(ipgAddr(198, 18, 41, 0)), nullptr);
    EXPECT_EQ(Entries(), 0u);
    EXPECT_EQ(bgpRibUsage(), before);
}

TEST_F(bgpRibNhTest, LosingTheRouteToTheNextHopWithdrawsTheRouteUntilItReturns)
{
    bgpRibNodeT *node = Add(PREFIX_f, 24, 1, Attributes());
    Install();
    ASSERT_NE(Installed(PREFIX_f), nullptr);

    LinkUp(0);
    Recheck();
    EXPECT_NE(node->routes->flags & BGP_RIB_ROUTE_UNREACHABLE, 0);
    Install();
    EXPECT_EQ(Installed(PREFIX_f), nullptr);
    EXPECT_FALSE(InSwitch(PREFIX_f, ipgAddr(198, 18, 1, 2)));
    EXPECT_EQ(node->flags & BGP_RIB_NODE_INSTALLED, 0u);
    EXPECT_EQ(bgpRibNextHopEntryFind(ipgAddr(198, 18, 1, 2))->haveRoute, 0u);

    LinkUp(1);
    Recheck();
    EXPECT_EQ(node->routes->flags & BGP_RIB_ROUTE_UNREACHABLE, 0);
    Install();
    const ipRouteT *route = Installed(PREFIX_f);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->nextHop, ipgAddr(198, 18, 1, 2));
    EXPECT_NE(node->flags & BGP_RIB_WORK_FLAG_REACHABLES, 0u);
}

// The same through BGP's scheduler: the interface events of the IP module
// run NEXT_HOPS_RECHECK, ROUTE_SELECTION (when its timer fires) and
// UDPATE_IPG_TABLES.
TEST_F(bgpRibNhTest, InterfaceEventsRunThroughTheProcesses)
{
    bgpProcessMetricSet(0);
    auto run = [] {
        for (uint32_t pass = 0; pass < 2; ++pass) {
            for (uint32_t slice = 0; slice < 1000 && bgpProcessRunnable_g != 0; ++slice)
                bgpProcessService(sysMicrosecondsGet());
            bgpRibRouteSelectionTimer();
        }
    };
    Add(PREFIX_f, 24, 1, Attributes());
    run();
    ASSERT_NE(Installed(PREFIX_f), nullptr);

    LinkUp(0);
    bgpIpgInterfaceStatusChanged(vlan1_->ipInt, BGP_IP_INTERFACE_DOWN);
    run();
    EXPECT_EQ(Installed(PREFIX_f), nullptr);

    LinkUp(1);
    bgpIpgInterfaceStatusChanged(vlan1_->ipInt, BGP_IP_INTERFACE_UP);
    run();
    EXPECT_NE(Installed(PREFIX_f), nullptr);
    EXPECT_EQ(bgpProcessRunnable_g, 0u);
}

TEST_F(bgpRibNhTest, ANewGatewayReinstallsWithoutAdvertisingAgain)
{
    ipRouteT *network = Route(ipgAddr(198, 18, 50, 0), MASK24_f, ipgAddr(198, 18, 1, 9), vlan1_, IP_PROTO_STATIC);
    ASSERT_NE(network, nullptr);
    bgpRibNodeT *node = Add(PREFIX_f, 24, 1, Via(ipgAddr(198, 18, 50, 2)));
    Install();
    ASSERT_NE(Installed(PREFIX_f), nullptr);
    EXPECT_EQ(Installed(PREFIX_f)->nextHop, ipgAddr(198, 18, 1, 9));
    bgpRibNodeFlagClear(node, BGP_RIB_WORK_FLAG_REACHABLES);

    // A more specific route to the next hop through another router.
    ipRouteT *host = Route(ipgAddr(198, 18, 50, 2), 0xFFFFFFFF, ipgAddr(198, 18, 1, 10), vlan1_, IP_PROTO_STATIC);
    ASSERT_NE(host, nullptr);
    Recheck();
    EXPECT_NE(node->routes->flags & BGP_RIB_ROUTE_NEXT_HOP_ONLY, 0);
    Install();
    const ipRouteT *route = Installed(PREFIX_f);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->nextHop, ipgAddr(198, 18, 1, 10));
    EXPECT_EQ(node->flags & BGP_RIB_WORK_FLAG_REACHABLES, 0u);
    EXPECT_EQ(node->routes->flags & BGP_RIB_ROUTE_NEXT_HOP_ONLY, 0);

    // The same route at another cost: the cost that selection reads follows.
    // (The table prefers the lower metric over the longer prefix.)
    ipRouteUpdate(network, 9);
    ipRouteUpdate(host, 7);
    Recheck();
    EXPECT_EQ(bgpRibNextHopEntryFind(ipgAddr(198, 18, 50, 2))->cost, 7u);
    EXPECT_NE(node->routes->flags & BGP_RIB_ROUTE_NEXT_HOP_ONLY, 0);
    Install();
    EXPECT_EQ(node->flags & BGP_RIB_WORK_FLAG_REACHABLES, 0u);
    EXPECT_NE(Installed(PREFIX_f), nullptr);
}

TEST_F(bgpRibNhTest, ARouteLeftInTheTableIsReplacedNotRefusedAsADuplicate)
{
    bgpRibNodeT *node = Add(PREFIX_f, 24, 1, Attributes());
    Install();
    ASSERT_NE(Installed(PREFIX_f), nullptr);
    // The installed marks cleared while the table keeps the route; a better
    // route with the same next hop then wins.
    bgpRibIpgMarkClearAll();
    Add(PREFIX_f, 24, 2, Attributes(200));
    Install();
    EXPECT_EQ(bgpRibErrors_g.addFailed, 0u);
    EXPECT_NE(node->flags & BGP_RIB_NODE_INSTALLED, 0u);
    const ipRouteTempListT *routes = ipRouteCollect(PREFIX_f, MASK24_f, IP_PROTO_BGP);
    ASSERT_NE(routes, nullptr);
    EXPECT_EQ(routes->count, 1u);
}

TEST_F(bgpRibNhTest, ANextHopWithoutRouteOrOfTheRoutersOwnIsNotInstalled)
{
    const struct {
        const char *what;
        uint32_t nextHop;
    } rows[] = {
        {"no route", ipgAddr(198, 18, 60, 2)},
        {"the router's own address", ipgAddr(198, 18, 1, 1)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        bgpRibNodeT *node = Add(PREFIX_f, 24, 1, Via(row.nextHop));
        ASSERT_NE(node, nullptr);
        Install();
        EXPECT_EQ(Installed(PREFIX_f), nullptr);
        EXPECT_EQ(node->flags & BGP_RIB_NODE_INSTALLED, 0u);
        bgpRibNodeWithdraw(PREFIX_f, 24, peer1_->index);
        Install();
    }
    EXPECT_EQ(bgpRibNodeFind(PREFIX_f, 24), nullptr);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(bgpRibNhTest, ARecheckAskedForWhileFillingTheTableWaitsForThePassEnd)
{
    Add(PREFIX_f, 24, 1, Attributes());
    SelectAll();
    bgpProcessRunnable_g = 0;
    // Installing calls BGP's own route-added callback.
    bgpMainRouteCallbacksRegister();
    EXPECT_EQ(bgpRibAddNextToIpg(0), 1u);
    EXPECT_EQ(bgpRibNextHopRecheckPending(), 1u);
    EXPECT_EQ(bgpProcessRunnable_g & (1u << BGP_PROC_NEXT_HOPS_RECHECK), 0u);
    EXPECT_EQ(bgpRibAddNextToIpg(1), 0u);
    EXPECT_EQ(bgpRibNextHopRecheckPending(), 0u);
    EXPECT_NE(bgpProcessRunnable_g & (1u << BGP_PROC_NEXT_HOPS_RECHECK), 0u);

    // The selection timer serves one as well.
    bgpProcessRunnable_g = 0;
    bgpRibNextHopRecheckRequest(0);
    bgpRibRouteSelectionRequest();
    bgpRibRouteSelectionTimer();
    EXPECT_EQ(bgpRibNextHopRecheckPending(), 0u);
    EXPECT_NE(bgpProcessRunnable_g & (1u << BGP_PROC_NEXT_HOPS_RECHECK), 0u);
}

TEST_F(bgpRibNhTest, AnImportedRouteFollowsItsInterface)
{
    ipRouteT ipRoute{};
    ipRoute.dest = ipgAddr(198, 18, 44, 0);
    ipRoute.mask = MASK24_f;
    ipRoute.ipIntIndex = vlan1_->ipInt->index;
    ipRoute.logIntNumber = vlan1_->number;
    bgpRibNodeT *node = bgpRibRouteAdd(ipRoute.dest, 24, Attributes(), BGP_RIB_PEER_LOCAL, &ipRoute);
    ASSERT_NE(node, nullptr);
    SelectAll();
    EXPECT_EQ(node->routes->flags & BGP_RIB_ROUTE_UNREACHABLE, 0);

    LinkUp(0);
    Recheck();
    EXPECT_NE(node->routes->flags & BGP_RIB_ROUTE_UNREACHABLE, 0);
    SelectAll();
    LinkUp(1);
    Recheck();
    EXPECT_EQ(node->routes->flags & BGP_RIB_ROUTE_UNREACHABLE, 0);
    EXPECT_NE(node->routes->flags & BGP_RIB_ROUTE_UNSORTED, 0);

    bgpRibNodeWithdraw(ipRoute.dest, 24, BGP_RIB_PEER_LOCAL);
    EXPECT_EQ(utlListCountGet(bgpRibInterfaceListGet()), 0u);
    EXPECT_EQ(bgpRibErrors_g.interfaceDeleteSearchFailed, 0u);
}

// A zero NEXT_HOP stands for the node's own network: reachable only while
// the table holds that network as a directly attached route on a usable
// interface.
TEST_F(bgpRibNhTest, AZeroNextHopIsReachableOnlyOverTheNodesAttachedNetwork)
{
    const struct {
        const char *what;
        uint32_t prefix;
        uint32_t linkUp;
        bool reachable;
    } rows[] = {
        {"attached", ipgAddr(198, 18, 1, 0), 1, true},
        {"attached, link down", ipgAddr(198, 18, 1, 0), 0, false},
        {"not attached", ipgAddr(198, 18, 45, 0), 1, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        LinkUp(row.linkUp);
        bgpRibNodeT *node = Add(row.prefix, 24, 1, Via(0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ((node->routes->flags & BGP_RIB_ROUTE_UNREACHABLE) == 0, row.reachable);
        bgpRibNodeWithdraw(row.prefix, 24, peer1_->index);
        Install();
        EXPECT_EQ(Entries(), 0u);
    }
}

}  // namespace
