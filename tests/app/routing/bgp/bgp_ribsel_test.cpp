// Best-route selection: the comparison chain step by step (pairs of routes
// that differ in one step, with the winner and the step that decides),
// ROUTE_SELECTION on a node (the best first, the copies and the work that
// follows, withdrawn routes freed or kept for damping), its debug lines and
// the selection timer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bgp_rib_unit.h"
#include "cmd_driver.h"
#include "ipgroute.h"
#include "utltimerint.h"

namespace {

constexpr uint32_t CONSOLE_f = 16;
constexpr uint8_t SEQ_f = BGP_AS_SEQUENCE;
constexpr uint8_t SET_f = BGP_AS_SET;
constexpr uint8_t CONFED_SEQ_f = BGP_AS_CONFED_SEQUENCE;

using pathT = std::vector<std::pair<uint8_t, std::vector<uint16_t>>>;

// One side of a comparison.
struct sideT {
    uint32_t peer = 1;  // 1..4, or 0 for the router itself
    uint16_t flags = 0;
    uint32_t localPref = 100;
    uint32_t med = 0;
    uint8_t origin = 0;
    pathT path = {{SEQ_f, {65002}}};
    uint32_t originatorId = 0;  // 0: none
    uint32_t clusters = 0;
};

struct rowT {
    const char *what;
    sideT a;
    sideT b;
    uint32_t winner;
    const char *step;
    bool mirrored = true;  // B against A gives the other winner at the same step
};

sideT with(sideT side, void (*change)(sideT &))
{
    change(side);
    return side;
}

const sideT BASE_A_f{};
const sideT BASE_B_f = with({}, [](sideT &s) { s.peer = 2; });

class bgpRibSelTest : public bgpRibUnitTest {
protected:
    // A route record (on no list) for the side; its attributes committed.
    bgpRibRouteT Route(const sideT &side)
    {
        bgpRibRouteT route{};
        route.flags = side.flags;
        route.peerIndex = side.peer == 0 ? BGP_RIB_PEER_LOCAL : peers_[side.peer]->index;
        if ((side.flags & BGP_RIB_ROUTE_WITHDRAWN) != 0)
            return route;
        bgpPathAttribT *set = bgpDbPathAttribGet();
        set->asPathList = bgpDbAsSegListGet();
        for (const auto &[type, numbers] : side.path) {
            bgpAsPathSegT *segment = bgpDbAsSegGet(static_cast<uint32_t>(numbers.size()));
            segment->segType = type;
            for (uint16_t as : numbers)
                bgpDbAsSegAsAdd(segment, as);
            utlListAddTail(set->asPathList->segments, reinterpret_cast<uintptr_t>(segment));
        }
        set->localPref = side.localPref;
        set->med = side.med;
        set->origin = side.origin;
        set->nextHop = ipgAddr(198, 18, 1, 2);
        set->originatorId = side.originatorId;
        set->originatorPresent = side.originatorId != 0 ? 1 : 0;
        if (side.clusters != 0) {
            set->clusterList = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
            for (uint32_t i = 0; i < side.clusters; ++i)
                utlListAddTail(set->clusterList, ipgAddr(198, 18, 0, static_cast<uint8_t>(100 + i)));
        }
        route.attributes = bgpDbPathAttribCommit(set);
        return route;
    }

    // A route of the side added to the RIB at 198.18.40.0/24.
    bgpRibNodeT *AddSide(const sideT &side)
    {
        bgpRibRouteT route = Route(side);
        static ipRouteT ipRoute{};
        bgpRibNodeT *node = bgpRibRouteAdd(PREFIX, 24, route.attributes, route.peerIndex,
                                           side.peer == 0 ? &ipRoute : nullptr);
        bgpDbPathAttribPut(route.attributes);
        return node;
    }

    static std::vector<uint32_t> LocalPrefs(const bgpRibNodeT *node)
    {
        std::vector<uint32_t> prefs;
        for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next)
            prefs.push_back(route->attributes != nullptr ? route->attributes->localPref : 0);
        return prefs;
    }

    static constexpr uint32_t PREFIX = ipgAddr(198, 18, 40, 0);
};

TEST_F(bgpRibSelTest, ComparisonChainStepByStep)
{
    constexpr uint16_t UNREACHABLE = BGP_RIB_ROUTE_UNREACHABLE;
    constexpr uint16_t WITHDRAWN = BGP_RIB_ROUTE_WITHDRAWN;
    // Router ids equal from step 11 on, so that a later step decides.
    auto sameId = [](sideT s) {
        s.originatorId = ipgAddr(198, 18, 0, 50);
        return s;
    };
    const rowT rows[] = {
        {"A unreachable", with(BASE_A_f, [](sideT &s) { s.flags = BGP_RIB_ROUTE_UNREACHABLE; }), BASE_B_f, 2,
         "bgpRibRouteCompareReachability"},
        {"B damping-suppressed", BASE_A_f, with(BASE_B_f, [](sideT &s) { s.flags = BGP_RIB_ROUTE_SUPPRESSED; }), 1,
         "bgpRibRouteCompareReachability"},
        {"A withdrawn", with(BASE_A_f, [](sideT &s) { s.flags = BGP_RIB_ROUTE_WITHDRAWN; }), BASE_B_f, 2,
         "bgpRibRouteCompareReachability"},
        {"both withdrawn: B wins", with(BASE_A_f, [](sideT &s) { s.flags = BGP_RIB_ROUTE_WITHDRAWN; }),
         with(BASE_B_f, [](sideT &s) { s.flags = BGP_RIB_ROUTE_WITHDRAWN; }), 2, "bgpRibRouteCompareReachability",
         false},
        {"A withdrawn, B unreachable", sideT{.flags = WITHDRAWN}, sideT{.peer = 2, .flags = UNREACHABLE}, 1,
         "bgpRibRouteCompareReachability", false},
        {"both unreachable: A wins", sideT{.flags = UNREACHABLE}, sideT{.peer = 2, .flags = UNREACHABLE}, 1,
         "bgpRibRouteCompareReachability", false},
        {"LOCAL_PREF 200 over 100", sideT{.localPref = 200}, BASE_B_f, 1, "bgpRibRouteCompareLocalPref"},
        {"an aggregate loses", sideT{.flags = BGP_RIB_ROUTE_AGGREGATE}, BASE_B_f, 2, "bgpRibRouteCompareRouteType"},
        {"the router's own route wins", BASE_A_f, sideT{.peer = 0}, 2, "bgpRibRouteCompareRouteType"},
        {"AS path 3 against 2, better origin no help", sideT{.path = {{SEQ_f, {65002, 1, 2}}}},
         sideT{.peer = 2, .origin = 2, .path = {{SEQ_f, {65002, 1}}}}, 2, "bgpRibRouteCompareAsPathLength"},
        {"a set counts 1: 3 + set of 4 against 5",
         sideT{.path = {{SEQ_f, {65002, 1, 2}}, {SET_f, {4, 5, 6, 7}}}},
         sideT{.peer = 2, .path = {{SEQ_f, {65002, 1, 2, 3, 4}}}}, 1, "bgpRibRouteCompareAsPathLength"},
        {"an empty set counts 0", sideT{.path = {{SEQ_f, {65002}}, {SET_f, {}}}}, BASE_B_f, 1,
         "bgpRibRouteCompareRouterId"},
        {"IGP over INCOMPLETE", BASE_A_f, sideT{.peer = 2, .origin = 2}, 1, "bgpRibRouteCompareOrigin"},
        {"EGP over INCOMPLETE", sideT{.origin = 2}, sideT{.peer = 2, .origin = 1}, 2, "bgpRibRouteCompareOrigin"},
        {"an unknown origin is equivalent", sideT{.origin = 7}, sideT{.peer = 2, .origin = 0}, 1,
         "bgpRibRouteCompareRouterId"},
        {"MED 5 over 10 from one AS", sideT{.med = 10}, sideT{.peer = 2, .med = 5}, 2, "bgpRibRouteCompareMed"},
        {"no MED over MED 5 from one AS", BASE_A_f, sideT{.peer = 2, .med = 5}, 1, "bgpRibRouteCompareMed"},
        {"MEDs of two ASes are not compared", sideT{.peer = 3, .med = 5}, sideT{.peer = 1, .med = 10}, 2,
         "bgpRibRouteCompareRouterId"},
        {"an internal route's AS is its path's first", sideT{.peer = 4, .med = 3}, sideT{.peer = 1, .med = 9}, 1,
         "bgpRibRouteCompareMed"},
        {"a path without confederation segments wins",
         sideT{.path = {{CONFED_SEQ_f, {65010}}, {SEQ_f, {65002}}}},
         sideT{.peer = 2, .path = {{SEQ_f, {65002, 65005}}}}, 2, "bgpRibRouteComparePathType"},
        {"ORIGINATOR_ID stands for the peer's id", sideT{.originatorId = ipgAddr(198, 18, 0, 200)}, BASE_B_f, 2,
         "bgpRibRouteCompareRouterId"},
        {"the shorter cluster list", sameId(BASE_A_f), sameId(sideT{.peer = 2, .clusters = 1}), 1,
         "bgpRibRouteCompareClusterListLength"},
        {"the lower neighbour address", sameId(sideT{.peer = 2}), sameId(BASE_A_f), 2,
         "bgpRibRouteCompareNeighbourIp"},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        bgpRibRouteT a = Route(row.a);
        bgpRibRouteT b = Route(row.b);
        const char *step = nullptr;
        EXPECT_EQ(bgpRibRouteCompareStep(&a, &b, &step), row.winner);
        EXPECT_STREQ(step, row.step);
        if (row.mirrored) {
            EXPECT_EQ(bgpRibRouteCompareStep(&b, &a, &step), 3 - row.winner);
            EXPECT_STREQ(step, row.step);
        }
        bgpDbPathAttribPut(a.attributes);
        bgpDbPathAttribPut(b.attributes);
    }
    EXPECT_EQ(bgpDbPathAttribCount(), 0u);
}

TEST_F(bgpRibSelTest, SelectionOrdersTheNodeAndDerivesItsWork)
{
    bgpRibNodeT *node = AddSide(sideT{.localPref = 100});
    AddSide(sideT{.peer = 2, .localPref = 200});
    AddSide(sideT{.peer = 3, .localPref = 150});
    EXPECT_NE(node->flags & BGP_RIB_WORK_ROUTE_SELECTION, 0u);
    bgpProcessRunnable_g = 0;
    SelectAll();
    EXPECT_EQ(LocalPrefs(node), (std::vector<uint32_t>{200, 150, 100}));
    EXPECT_NE(node->flags & BGP_RIB_NODE_SELECTED, 0u);
    ASSERT_NE(node->sendingCopy, nullptr);
    EXPECT_EQ(node->sendingCopy->attributes, node->routes->attributes);
    EXPECT_EQ(node->sendingCopy->flags & BGP_RIB_ROUTE_SENDING_COPY, BGP_RIB_ROUTE_SENDING_COPY);
    ASSERT_NE(node->ipCopy, nullptr);
    EXPECT_EQ(node->ipCopy->attributes, node->routes->attributes);
    EXPECT_NE(node->flags & BGP_RIB_WORK_ADD_TO_IPG, 0u);
    EXPECT_NE(node->flags & BGP_RIB_WORK_FLAG_REACHABLES, 0u);
    EXPECT_TRUE(Scheduled(BGP_PROC_UPDATE_IPG_TABLES));
    EXPECT_TRUE(Scheduled(BGP_PROC_IMPORT_RECHECK_FLAGALL));
    EXPECT_EQ(node->routes->attributes->refCount, 3u) << "the route and its two copies";

    // The best route changes its attributes and stays best: the copies follow.
    AddSide(sideT{.peer = 2, .localPref = 300});
    SelectAll();
    EXPECT_EQ(LocalPrefs(node), (std::vector<uint32_t>{300, 150, 100}));
    EXPECT_EQ(node->sendingCopy->attributes->localPref, 300u);
    EXPECT_EQ(node->ipCopy->attributes->localPref, 300u);

    // The withdrawn best route is freed when selection meets it.
    bgpRibNodeWithdraw(PREFIX, 24, peer2_->index);
    SelectAll();
    EXPECT_EQ(LocalPrefs(node), (std::vector<uint32_t>{150, 100}));
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 0u);
    EXPECT_EQ(peer2_->routesLearned, 0u);
    // With a damping history it stays, last.
    node->routes->next->dampingDataPt = node;
    bgpRibNodeWithdraw(PREFIX, 24, peer1_->index);
    SelectAll();
    EXPECT_EQ(LocalPrefs(node), (std::vector<uint32_t>{150, 0}));
    EXPECT_NE(node->routes->next->flags & BGP_RIB_ROUTE_WITHDRAWN, 0);
    node->routes->next->dampingDataPt = nullptr;
}

TEST_F(bgpRibSelTest, TheRoutersOwnRouteIsNotGivenBackToTheIpTable)
{
    bgpRibNodeT *node = AddSide(sideT{.localPref = 100});
    AddSide(sideT{.peer = 0, .localPref = 100});
    SelectAll();
    EXPECT_EQ(node->routes->peerIndex, BGP_RIB_PEER_LOCAL);
    EXPECT_EQ(node->ipCopy, nullptr);
    EXPECT_EQ(node->flags & BGP_RIB_WORK_ADD_TO_IPG, 0u);
    EXPECT_NE(node->flags & BGP_RIB_WORK_FLAG_REACHABLES, 0u);
}

TEST_F(bgpRibSelTest, UnreachableBestRouteIsWithdrawnFromPeers)
{
    bgpRibNodeT *node = AddSide(sideT{});
    SelectAll();
    node->routes->flags |= BGP_RIB_ROUTE_UNREACHABLE;
    node->flags |= BGP_RIB_NODE_ADVERTISED;
    EXPECT_EQ(bgpRibRouteSelectSetFlags(node, 1, 1), 1u);
    EXPECT_NE(node->flags & BGP_RIB_WORK_SEND_WITHDRAWN, 0u);
    EXPECT_EQ(node->flags & (BGP_RIB_WORK_FLAG_REACHABLES | BGP_RIB_NODE_ADVERTISED), 0u);
    // Reachable again: advertised, not withdrawn.
    node->routes->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_UNREACHABLE);
    EXPECT_EQ(bgpRibRouteSelectSetFlags(node, 1, 1), 0u);
    EXPECT_EQ(node->flags & BGP_RIB_WORK_SEND_WITHDRAWN, 0u);
    EXPECT_NE(node->flags & BGP_RIB_WORK_FLAG_REACHABLES, 0u);
}

TEST_F(bgpRibSelTest, DebugLines)
{
    bgpGlobal_g.debugOutput = CONSOLE_f;
    bgpGlobal_g.debugOptions = BGP_DEBUG_SELECTION | BGP_DEBUG_SELECTION_ALL;
    cmdDriverDiscard();
    AddSide(sideT{.localPref = 100});
    AddSide(sideT{.peer = 2, .localPref = 200});
    SelectAll();
    const std::string text = cmdDriverCollect().text(CONSOLE_f);
    bgpGlobal_g.debugOptions = 0;
    for (const char *line : {"bgpRibRouteCompareReachability: routes equivalent\r\n",
                             "bgpRibRouteCompareLocalPref: B higher Pref\r\n",
                             "bgpRibRouteSelect: 198.18.40.0/24 Best path has changed\r\n",
                             "bgpRibRouteSelect: Top route unsorted.\r\n",
                             "bgpRibRouteSelect: Finished Processing.\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

// With SELECTION_TIMER 15, ten changes over 5 seconds give one pass 15
// seconds after the first; the trailing firing without requests gives none.
TEST_F(bgpRibSelTest, SelectionTimerGathersRequests)
{
    std::vector<uint32_t> passes;
    auto tick = [&](uint32_t now) {
        bgpProcessRunnable_g &= ~(1u << BGP_PROC_ROUTE_SELECTION);
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        while (utlTimerProcess() != 0) {
        }
        if ((bgpProcessRunnable_g & (1u << BGP_PROC_ROUTE_SELECTION)) != 0) {
            passes.push_back(now);
            SelectAll();
        }
    };
    for (uint32_t now = 1; now <= 600; ++now) {
        if (now <= 50 && now % 5 == 0)
            AddSide(sideT{.peer = 1 + now / 5 % 2, .localPref = now});
        tick(now);
    }
    // The first request comes after tick 4: 150 ticks later is tick 154.
    EXPECT_EQ(passes, (std::vector<uint32_t>{154}));
    EXPECT_EQ(bgpRib_g.selectionRuns, 1u);
}

}  // namespace
