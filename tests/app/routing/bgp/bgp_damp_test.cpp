// The damping engine on a virtual tick: the figure of merit per flap and
// per tick, suppression, reuse below the reuse threshold and at the maximum
// hold, forgetting, the ring wrapping, one due route per service pass, a
// route changed, the history pool at its floor, and a suppressed route kept
// out of selection until it is reused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bgp_damp_unit.h"
#include "cmd_driver.h"
#include "log.h"
#include "mono.h"

namespace {

constexpr uint32_t PREFIX_f = 0xC6122900u;  // 198.18.41.0
constexpr uint32_t CONSOLE_f = 16;

class bgpDampTest : public bgpDampUnitTest {};

// Withdrawals (D), ticks (T) and re-examinations by a coming up (U) of an
// external route under the default set, the FoM brought to the present.
TEST_F(bgpDampTest, FigureOfMeritPerFlapAndTick)
{
    const struct {
        const char *steps;
        uint32_t fom;
        uint32_t state;
        uint32_t flaps;
    } cases[] = {
        {"D", 1000, BGP_DAMP_STATE_MONITORED, 1},
        {"DD", 2000, BGP_DAMP_STATE_SUPPRESSED, 2},  // suppression at the threshold itself
        {"DTD", 1992, BGP_DAMP_STATE_MONITORED, 2},
        {"DT", 992, BGP_DAMP_STATE_MONITORED, 1},
        {"DTT", 984, BGP_DAMP_STATE_MONITORED, 1},
        {"DTTT", 977, BGP_DAMP_STATE_MONITORED, 1},
        {"DTTTTT", 962, BGP_DAMP_STATE_MONITORED, 1},
        {"DDDDDDDDDDDDDD", 12000, BGP_DAMP_STATE_SUPPRESSED, 14},  // the ceiling
        {"DDTU", 1984, BGP_DAMP_STATE_SUPPRESSED, 2},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.steps);
        bgpRibRouteT *route = Live(PREFIX_f, 1);
        ASSERT_NE(route, nullptr);
        for (const char *step = row.steps; *step != '\0'; ++step) {
            if (*step == 'D')
                EXPECT_EQ(bgpDampRouteDown(route), 1u);
            else if (*step == 'T')
                Tick(1);
            else
                bgpDampRouteUp(route);
        }
        bgpDampDataT *history = History(route);
        ASSERT_NE(history, nullptr);
        ASSERT_EQ(bgpDampDecayFoM(history), 1u);
        EXPECT_EQ(history->fom, row.fom);
        EXPECT_EQ(bgpDampRouteState(route), row.state);
        EXPECT_EQ(history->flaps, row.flaps);
        EXPECT_EQ(bgpDampEngine_g.counters[row.state], 1u);
        Clear();
        ASSERT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED], 0u);
        ASSERT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 0u);
    }
}

// Over long spans the FoM halves every half-life (90 ticks), the waits
// longer than the decay table taken in steps.
TEST_F(bgpDampTest, DecayFollowsTheHalfLife)
{
    for (const uint32_t ticks : {45u, 90u, 149u, 150u, 200u, 450u}) {
        SCOPED_TRACE(ticks);
        bgpRibRouteT *route = Live(PREFIX_f, 1);
        ASSERT_NE(route, nullptr);
        bgpDampRouteDown(route);
        bgpDampEngine_g.ring.tickCount += ticks;
        ASSERT_EQ(bgpDampDecayFoM(History(route)), 1u);
        const double expected = 1000.0 * std::pow(2.0, -static_cast<double>(ticks) / 90.0);
        EXPECT_NEAR(History(route)->fom, expected, 3.0);
        Clear();
    }
}

// Only routes of external peers are damped, and only while damping runs.
TEST_F(bgpDampTest, RoutesThatAreNotDamped)
{
    const struct {
        uint32_t peer;
        uint8_t type;
        uint32_t enabled;
    } cases[] = {{4, BGP_PEER_TYPE_INTERNAL, 1}, {3, BGP_PEER_TYPE_CONFED, 1}, {1, BGP_PEER_TYPE_EXTERNAL, 0}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.peer);
        peers_[row.peer]->peerType = row.type;
        bgpDampEngine_g.enabled = row.enabled;
        bgpRibRouteT *route = Live(PREFIX_f, row.peer);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(bgpDampRouteDown(route), 0u);
        EXPECT_EQ(bgpDampRouteDownUp(route), 0u);
        EXPECT_EQ(route->dampingDataPt, nullptr);
        EXPECT_EQ(utlFreeListInUseGet(&bgpDampDataFree_g), 0u);
        Clear();
    }
    // A route of a set that cannot be used is not damped either.
    bgpDampEngine_g.enabled = 1;
    Set()->enabled = 0;
    bgpRibRouteT *route = Live(PREFIX_f, 1);
    EXPECT_EQ(bgpDampRouteDown(route), 0u);
    EXPECT_EQ(route->dampingDataPt, nullptr);
}

// Peer 1's route is preferred to peer 2's; withdrawn and announced again it
// has 2000 and is suppressed: peer 2's route is used, installed and sent
// until peer 1's is reused, once its FoM has decayed to 750.
TEST_F(bgpDampTest, SuppressedRouteLeavesSelectionUntilReused)
{
    ASSERT_NE(Add(PREFIX_f, 24, 1, Attributes(200)), nullptr);
    bgpRibNodeT *node = Add(PREFIX_f, 24, 2, Attributes(100));
    ASSERT_NE(node, nullptr);
    SelectAll();
    ASSERT_EQ(node->routes->peerIndex, peer1_->index);

    // Two withdrawals, each route coming back: 2000, the suppression limit.
    for (int flap = 0; flap < 2; ++flap) {
        bgpRibNodeWithdraw(PREFIX_f, 24, peer1_->index);
        ASSERT_NE(Add(PREFIX_f, 24, 1, Attributes(200)), nullptr);
    }
    SelectAll();
    bgpRibRouteT *route = Route(node, 1);
    ASSERT_NE(route, nullptr);
    EXPECT_NE(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 1u);
    ASSERT_NE(node->sendingCopy, nullptr);
    ASSERT_NE(node->ipCopy, nullptr);
    EXPECT_EQ(node->routes->peerIndex, peer2_->index);
    EXPECT_EQ(node->sendingCopy->peerIndex, peer2_->index);
    EXPECT_EQ(node->ipCopy->peerIndex, peer2_->index);

    // ln(2000 / 750) / ln 2 half-lives of 90 ticks: 127 ticks.
    uint32_t reused = 0;
    for (uint32_t tick = 1; tick <= 200 && reused == 0; ++tick) {
        Tick(1);
        if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) == 0)
            reused = tick;
    }
    EXPECT_GE(reused, 126u);
    EXPECT_LE(reused, 129u);
    ASSERT_NE(History(route), nullptr);
    EXPECT_LE(History(route)->fom, 750u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 0u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED], 1u);
    SelectAll();
    EXPECT_EQ(node->routes, route);
    EXPECT_EQ(node->sendingCopy->peerIndex, peer1_->index);
    EXPECT_EQ(node->ipCopy->peerIndex, peer1_->index);
}

// A fast set (suppression 1500, reuse 750, half-life 1 minute, maximum
// hold 1) named by the route's damping id: two flaps of peer 1's route
// suppress it, and it is back within the maximum hold and a tick.
TEST_F(bgpDampTest, FastSetNamedByTheDampingId)
{
    ASSERT_EQ(bgpDampCreateParamSet(0, 1, "fast", 1500, 750, 1, 1), 1u);
    ASSERT_EQ(bgpDampParamSetEnabled(1), 1u);  // made while damping runs
    const auto announce = [this] {
        bgpPathAttribT *attributes = Attributes();
        attributes->dampId = 1;
        return Add(PREFIX_f, 24, 1, attributes);
    };
    bgpRibNodeT *node = announce();
    ASSERT_NE(node, nullptr);
    SelectAll();
    for (int flap = 0; flap < 2; ++flap) {
        bgpRibNodeWithdraw(PREFIX_f, 24, peer1_->index);
        announce();
        Service();
    }
    bgpRibRouteT *route = Route(node, 1);
    ASSERT_NE(History(route), nullptr);
    EXPECT_EQ(History(route)->paramSet, bgpDampParamSetGet(1));
    EXPECT_EQ(History(route)->fom, 1500u);  // the ceiling, 750 << 1
    EXPECT_NE(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    uint32_t reused = 0;
    for (uint32_t tick = 1; tick <= 20 && reused == 0; ++tick) {
        Tick(1);
        if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) == 0)
            reused = tick;
    }
    EXPECT_GE(reused, 6u);
    EXPECT_LE(reused, 7u);
    SelectAll();
    EXPECT_EQ(node->routes, route);
    ASSERT_NE(node->ipCopy, nullptr);
}

// Suppression and release are logged; under the DAMPING debug option each
// transition of the route's state is written to BGP's debug output.
TEST_F(bgpDampTest, LogAndDebugLines)
{
    logModuleInit();
    bgpRibRouteT *route = Live(PREFIX_f, 1);
    bgpGlobal_g.debugOutput = CONSOLE_f;
    bgpGlobal_g.debugOptions = BGP_DEBUG_DAMPING;
    cmdDriverDiscard();
    logRecordedTake();
    bgpDampRouteDown(route);
    bgpDampRouteDown(route);
    Tick(140);
    ASSERT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    // The log's records first: the console's collection takes them too.
    const std::vector<logRecordedT> records = logRecordedTake();
    const std::string text = cmdDriverCollect().text(CONSOLE_f);
    bgpGlobal_g.debugOptions = 0;
    for (const char *line : {"\r\nRoute 198.18.41.0/24 IGNORED -> MONITORED\r\n\n",
                             "\r\nRoute 198.18.41.0/24 MONITORED -> SUPPRESSED\r\n\n",
                             "\r\nRoute 198.18.41.0/24 SUPPRESSED -> MONITORED\r\n\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    std::vector<std::string> logs;
    for (const logRecordedT &record : records) {
        if (record.module == BGP_MODULE_ID) {
            EXPECT_EQ(record.type, 55u);
            EXPECT_EQ(record.subtype, 9u);
            EXPECT_EQ(record.reference, "BGP");
            logs.push_back(record.text);
        }
    }
    EXPECT_EQ(logs, (std::vector<std::string>{"Damping has just suppressed route 198.18.41.0/24",
                                              "Damping has just unsuppressed route 198.18.41.0/24"}));
    logModuleInit();
}

// A route flapped to the ceiling (750 << 4) is held for the maximum hold,
// four half-lives, and no longer: its waits go past the ring's end and the
// ring wraps.
TEST_F(bgpDampTest, MaximumHoldAcrossTheRing)
{
    bgpRibRouteT *route = Live(PREFIX_f, 1);
    ASSERT_NE(route, nullptr);
    for (int flap = 0; flap < 20; ++flap)
        bgpDampRouteDown(route);
    Service();
    ASSERT_EQ(History(route)->fom, 12000u);
    uint32_t reused = 0;
    uint32_t wraps = 0;
    for (uint32_t tick = 1; tick <= 400 && reused == 0; ++tick) {
        Tick(1);
        wraps += bgpDampEngine_g.ring.next == 0 ? 1 : 0;
        if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) == 0)
            reused = tick;
    }
    EXPECT_GE(reused, 359u);
    EXPECT_LE(reused, 361u);
    EXPECT_EQ(wraps, 2u);
}

// A withdrawn route's history is forgotten once its FoM has decayed to 20
// (1000 to 20: 5.6 half-lives) and the route then leaves the RIB.
TEST_F(bgpDampTest, HistoryForgottenAndWithdrawnRouteFreed)
{
    ASSERT_NE(Add(PREFIX_f, 24, 1, Attributes()), nullptr);
    SelectAll();
    bgpRibNodeWithdraw(PREFIX_f, 24, peer1_->index);
    SelectAll();
    bgpRibNodeT *node = bgpRibNodeFind(PREFIX_f, 24);
    ASSERT_NE(node, nullptr);
    bgpRibRouteT *route = node->routes;
    ASSERT_NE(History(route), nullptr);
    uint32_t forgotten = 0;
    for (uint32_t tick = 1; tick <= 600 && forgotten == 0; ++tick) {
        Tick(1);
        if (bgpDampEngine_g.counters[BGP_DAMP_STATE_IGNORED] != 0)
            forgotten = tick;
    }
    EXPECT_GE(forgotten, 506u);
    EXPECT_LE(forgotten, 512u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED], 0u);
    EXPECT_EQ(utlFreeListInUseGet(&bgpDampDataFree_g), 0u);
    SelectAll();
    EXPECT_EQ(bgpRibNodeFind(PREFIX_f, 24), nullptr);
}

// New attributes for a route count as a flap; the second change suppresses
// it and the RIB is told not to sort it.
TEST_F(bgpDampTest, RouteChangeCountsAsAFlap)
{
    bgpRibNodeT *node = Add(PREFIX_f, 24, 1, Attributes(100));
    ASSERT_NE(node, nullptr);
    SelectAll();
    bgpRibRouteT *route = Route(node, 1);
    Add(PREFIX_f, 24, 1, Attributes(150));
    ASSERT_NE(History(route), nullptr);
    EXPECT_EQ(History(route)->fom, 1000u);
    EXPECT_NE(route->flags & BGP_RIB_ROUTE_UNSORTED, 0);
    SelectAll();
    Add(PREFIX_f, 24, 1, Attributes(160));
    EXPECT_EQ(History(route)->flaps, 2u);
    EXPECT_EQ(bgpDampRouteState(route), BGP_DAMP_STATE_SUPPRESSED);
    ASSERT_NE(node->ipCopy, nullptr);
    SelectAll();
    // Out of the IP route table, and withdrawn from the peers.
    EXPECT_EQ(node->ipCopy, nullptr);
    EXPECT_EQ(node->flags & BGP_RIB_WORK_ADD_TO_IPG, 0u);
    EXPECT_EQ(node->flags & BGP_RIB_NODE_ADVERTISED, 0u);
    ASSERT_NE(node->sendingCopy, nullptr);
    EXPECT_NE(node->sendingCopy->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
}

// A withdrawal is the flap; the route's return adds no penalty, so under
// the default set it takes two withdrawals, not one, to suppress it.
TEST_F(bgpDampTest, AReturnAfterAWithdrawalIsNoSecondFlap)
{
    bgpRibNodeT *node = Add(PREFIX_f, 24, 1, Attributes(100));
    ASSERT_NE(node, nullptr);
    SelectAll();
    bgpRibRouteT *route = Route(node, 1);
    for (uint32_t flap = 1; flap <= 2; ++flap) {
        SCOPED_TRACE(flap);
        bgpRibNodeWithdraw(PREFIX_f, 24, static_cast<uint8_t>(route->peerIndex));
        SelectAll();
        Add(PREFIX_f, 24, 1, Attributes(100));
        SelectAll();
        ASSERT_NE(History(route), nullptr);
        ASSERT_EQ(bgpDampDecayFoM(History(route)), 1u);
        EXPECT_EQ(History(route)->flaps, flap);
        EXPECT_EQ(History(route)->fom, 1000u * flap);
    }
    EXPECT_EQ(bgpDampRouteState(route), BGP_DAMP_STATE_SUPPRESSED);
}

// The ring's clock: a timer of 10 one-second ticks that the tick restarts.
TEST_F(bgpDampTest, TickTimer)
{
    utlTimerT &timer = bgpDampEngine_g.ring.timer;
    EXPECT_EQ(timer.timeout, BGP_DAMP_TICK_SECONDS);
    utlTimerStop(&timer);  // as it is when it expires
    const uint32_t next = bgpDampEngine_g.ring.next;
    bgpDampTickTimerTimeout(reinterpret_cast<uintptr_t>(&bgpDampEngine_g.ring));
    EXPECT_EQ(bgpDampEngine_g.ring.tickCount, 1u);
    EXPECT_EQ(bgpDampEngine_g.ring.next, next + 1);
    EXPECT_EQ(utlTimerIsRunning(&timer), 1u);
}

// 300 histories placed in one tick fall due together; each service pass
// examines one and asks for another pass while any is left.
TEST_F(bgpDampTest, DueRoutesExaminedOnePerPass)
{
    constexpr uint32_t ROUTES = 300;
    std::vector<bgpRibRouteT *> routes;
    for (uint32_t i = 0; i < ROUTES; ++i) {
        bgpRibRouteT *route = Live(PREFIX_f + i, 1, 32);
        ASSERT_NE(route, nullptr);
        bgpDampRouteDown(route);
        routes.push_back(route);
    }
    uint32_t due = 0;
    for (uint32_t tick = 1; tick <= BGP_DAMP_RING_LENGTH && due == 0; ++tick) {
        ++bgpDampEngine_g.ring.tickCount;
        bgpDampProcessTick(&bgpDampEngine_g.ring);
        if ((bgpWork_g & BGP_WORK_DAMPING) != 0)
            due = tick;
    }
    ASSERT_NE(due, 0u);
    uint32_t passes = 0;
    while ((bgpWork_g & BGP_WORK_DAMPING) != 0 && passes <= ROUTES) {
        bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
        bgpDampProcessRoutes();
        ++passes;
    }
    EXPECT_EQ(passes, ROUTES);
    // Each was placed on the ring again.
    for (bgpRibRouteT *route : routes)
        EXPECT_TRUE(bgpDampOnDecayQueue(History(route)));
}

// A suppressed route whose FoM has fallen past both thresholds while the
// ring stood still is released before its history goes: no route keeps its
// suppression without a history that would ever release it.
TEST_F(bgpDampTest, SuppressedRoutePastTheForgetThresholdIsReleased)
{
    bgpRibRouteT *route = Live(PREFIX_f, 1);
    bgpDampRouteDown(route);
    bgpDampRouteDown(route);
    ASSERT_EQ(bgpDampRouteState(route), BGP_DAMP_STATE_SUPPRESSED);
    bgpDampEngine_g.ring.tickCount += 2000;
    EXPECT_EQ(bgpDampRouteUp(route), 0u);
    EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_EQ(route->dampingDataPt, nullptr);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 0u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED], 0u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_IGNORED], 1u);
}

// A suppressed route is released whatever became of what damped it: its set
// switched off under it (the flags alone, without the switch's purge), or
// its peer made internal.
TEST_F(bgpDampTest, SuppressedRouteReleasedWhenItsSetOrPeerGoes)
{
    bgpRibRouteT *route = Live(PREFIX_f, 1);
    bgpDampRouteDown(route);
    bgpDampRouteDown(route);  // suppressed, waiting for the service
    ASSERT_EQ(bgpDampRouteState(route), BGP_DAMP_STATE_SUPPRESSED);
    Set()->enabled = 0;
    bgpDampEngine_g.enabled = 0;
    Service();
    EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_EQ(route->dampingDataPt, nullptr);
    EXPECT_NE(route->flags & BGP_RIB_ROUTE_UNSORTED, 0);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 0u);
    EXPECT_EQ(utlFreeListInUseGet(&bgpDampDataFree_g), 0u);

    Set()->enabled = 1;
    bgpDampEngine_g.enabled = 1;
    SelectAll();
    bgpDampRouteDown(route);
    bgpDampRouteDown(route);
    Service();
    peer1_->peerType = BGP_PEER_TYPE_INTERNAL;
    Tick(BGP_DAMP_RING_LENGTH);
    EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 0u);
}

// A flap after the FoM decayed to nothing while the ring stood still
// counts the route once: it was monitored already.
TEST_F(bgpDampTest, FlapAfterLongStandstillCountsTheRouteOnce)
{
    bgpRibRouteT *route = Live(PREFIX_f, 1);
    bgpDampRouteDown(route);
    bgpDampEngine_g.ring.tickCount += 100000;
    bgpDampRouteDown(route);
    EXPECT_EQ(History(route)->fom, 1000u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED], 1u);
}

// Routes freed by the RIB take their histories along: nothing on the ring
// points at a freed route, and the counts drop.
TEST_F(bgpDampTest, FreedRoutesTakeTheirHistories)
{
    for (uint32_t i = 0; i < 3; ++i) {
        bgpRibRouteT *route = Live(PREFIX_f + (i << 8), 1);
        bgpDampRouteDown(route);
        bgpDampRouteDown(route);
    }
    bgpDampRouteDown(Live(PREFIX_f + (5 << 8), 2));
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 3u);
    Clear();
    EXPECT_EQ(utlFreeListInUseGet(&bgpDampDataFree_g), 0u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], 0u);
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED], 0u);
    Tick(BGP_DAMP_RING_LENGTH);
}

class bgpDampFloorTest : public bgpDampUnitTest {
protected:
    void Fill()
    {
        while (void *buffer = monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false))
            held_.push_back(buffer);
    }
    void Release()
    {
        for (void *buffer : held_)
            monoAppBufferFree(buffer);
        held_.clear();
    }
    void TearDown() override
    {
        Clear();
        Release();
        bgpDampUnitTest::TearDown();
    }
    std::vector<void *> held_;
};

// With the pool at its record floor a flapping peer gets histories only as
// far as the free list's block goes; its other routes stay usable, each
// flap counted, and the engine goes on damping the rest and, with buffers
// back, new flaps.
TEST_F(bgpDampFloorTest, NoHistoryRecordLeavesTheRouteUsable)
{
    constexpr uint32_t ROUTES = 200;
    std::vector<bgpRibRouteT *> routes;
    for (uint32_t i = 0; i < ROUTES; ++i) {
        bgpRibNodeT *node = Add(PREFIX_f + i, 32, 1, Attributes());
        ASSERT_NE(node, nullptr);
        routes.push_back(node->routes);
    }
    SelectAll();
    // The first route's history gives the list one block.
    EXPECT_EQ(bgpDampRouteDown(routes[0]), 1u);
    Fill();
    bgpGlobal_g.debugOutput = CONSOLE_f;
    cmdDriverDiscard();
    uint32_t damped = 0;
    for (bgpRibRouteT *route : routes) {
        // A flap, then new attributes: 2000 suppresses a route with a history.
        const uint32_t down = route == routes[0] ? 1 : bgpDampRouteDown(route);
        const uint32_t up = bgpDampRouteDownUp(route);
        if (route->dampingDataPt != nullptr) {
            EXPECT_EQ(down, 1u);
            EXPECT_EQ(up, 1u);
            EXPECT_NE(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
            ++damped;
        } else {
            EXPECT_EQ(down, 0u);
            EXPECT_EQ(up, 0u);
            EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
        }
    }
    EXPECT_GT(damped, 1u);
    EXPECT_LT(damped, ROUTES);
    EXPECT_EQ(bgpDampEngine_g.noHistory, 2 * (ROUTES - damped));
    // The shortage is reported once, not per flap.
    const std::string text = cmdDriverCollect().text(CONSOLE_f);
    size_t reports = 0;
    for (size_t at = text.find("No damping history"); at != std::string::npos;
         at = text.find("No damping history", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << text;
    EXPECT_EQ(bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED], damped);
    Tick(2);
    Release();
    bgpRibRouteT *route = routes[ROUTES - 1];
    ASSERT_EQ(route->dampingDataPt, nullptr);
    EXPECT_EQ(bgpDampRouteDown(route), 1u);
    EXPECT_NE(route->dampingDataPt, nullptr);
}

}  // namespace
