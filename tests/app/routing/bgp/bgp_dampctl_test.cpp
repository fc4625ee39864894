// Damping's control on flapped routes: the global and per-set switches
// purging the histories they cover, a set destroyed while a history waits
// for the service, a start-up that could not finish, the set a route falls
// under, and the displays of SHOW BGP DAMPING.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgp_damp_unit.h"
#include "bgpcmd.h"
#include "bgpdamp.h"
#include "cmd_driver.h"
#include "mono.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t PREFIX_A = 0xC6122900u;  // 198.18.41.0
constexpr uint32_t PREFIX_B = 0xC6122A00u;  // 198.18.42.0

class bgpDampCtlTest : public bgpDampUnitTest {
protected:
    void SetUp() override
    {
        bgpDampUnitTest::SetUp();
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        bgpGlobal_g.debugOutput = 0;
        bgpDampUnitTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static std::string Shown() { return cmdDriverCollect().text(CONSOLE); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    // Peer 1's route of the prefix under damping set n, added and selected.
    // The damping id takes no part in which stored attribute record a set
    // becomes: each set has its own local preference to keep them apart.
    bgpRibRouteT *LiveIn(uint32_t address, uint32_t set)
    {
        bgpPathAttribT *attributes = Attributes(100 + set);
        attributes->dampId = set;
        bgpRibNodeT *node = Add(address, 24, 1, attributes);
        SelectAll();
        return Route(node, 1);
    }
    // Two withdrawals in one tick: FoM 2000, suppressed under the default values.
    static void Suppress(bgpRibRouteT *route)
    {
        bgpDampRouteDown(route);
        bgpDampRouteDown(route);
        Service();
        ASSERT_EQ(bgpDampRouteState(route), BGP_DAMP_STATE_SUPPRESSED);
    }
    static uint32_t Counter(uint32_t state) { return bgpDampEngine_g.counters[state]; }
};

TEST_F(bgpDampCtlTest, TheRouteFallsUnderItsRouteMapsSetWhileThatSetRuns)
{
    ASSERT_EQ(bgpDampCreateParamSet(CONSOLE, 1, "one", 2000, 750, 15, 4), 1u);
    bgpPathAttribT attributes{};
    bgpRibRouteT route{};
    route.attributes = &attributes;
    struct caseT {
        uint32_t dampId;
        uint32_t set1Enabled;
        uint32_t set0Enabled;
        int32_t chosen;  // -1 none
    };
    const caseT cases[] = {
        {1, 1, 1, 1}, {1, 0, 1, 0}, {0, 1, 1, 0}, {7, 1, 1, 0}, {150, 1, 1, 0}, {1, 0, 0, -1}, {7, 1, 0, -1},
    };
    for (const caseT &c : cases) {
        attributes.dampId = c.dampId;
        bgpDampParamSetEnabledSet(1, c.set1Enabled);
        bgpDampParamSetEnabledSet(0, c.set0Enabled);
        const bgpDampParamSetT *set = bgpDampSelectParamSet(&route);
        if (c.chosen < 0)
            EXPECT_EQ(set, nullptr) << "damping id " << c.dampId;
        else
            EXPECT_EQ(set, bgpDampParamSetGet(static_cast<uint32_t>(c.chosen))) << "damping id " << c.dampId;
    }
}

TEST_F(bgpDampCtlTest, DisablingDampingFreesEverySuppressedRoute)
{
    bgpRibRouteT *a = Live(PREFIX_A, 1);
    bgpRibRouteT *b = Live(PREFIX_B, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Suppress(a);
    bgpDampRouteDown(b);
    Service();
    ASSERT_EQ(Counter(BGP_DAMP_STATE_SUPPRESSED), 1u);
    ASSERT_EQ(Counter(BGP_DAMP_STATE_MONITORED), 1u);
    ASSERT_TRUE(Has(Run("disable bgp damping"), "DAMPING has been disabled"));
    for (bgpRibRouteT *route : {a, b}) {
        EXPECT_EQ(route->dampingDataPt, nullptr);
        EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    }
    EXPECT_EQ(Counter(BGP_DAMP_STATE_SUPPRESSED), 0u);
    EXPECT_EQ(Counter(BGP_DAMP_STATE_MONITORED), 0u);
    EXPECT_EQ(Counter(BGP_DAMP_STATE_IGNORED), 0u) << "a purge of all starts the forgotten count again";
    EXPECT_EQ(utlTimerIsRunning(&bgpDampEngine_g.ring.timer), 0u);
    EXPECT_EQ(bgpDampParamSetEnabled(0), 0u);
    // Damping off: a flap leaves no history.
    EXPECT_EQ(bgpDampRouteDown(a), 0u);
    EXPECT_EQ(a->dampingDataPt, nullptr);
}

TEST_F(bgpDampCtlTest, DisablingOneSetPurgesItsHistoriesAlone)
{
    ASSERT_EQ(bgpDampCreateParamSet(CONSOLE, 1, "one", 2000, 750, 15, 4), 1u);
    ASSERT_EQ(bgpDampEnableOne(1, CONSOLE), 1u);
    bgpRibRouteT *a = LiveIn(PREFIX_A, 1);
    bgpRibRouteT *b = LiveIn(PREFIX_B, 0);
    Suppress(a);
    Suppress(b);
    ASSERT_EQ(static_cast<bgpDampDataT *>(a->dampingDataPt)->paramSet->index, 1u);
    ASSERT_TRUE(Has(Run("disable bgp damping parameterset=1"), "parameter set 1 has been disabled"));
    EXPECT_EQ(a->dampingDataPt, nullptr);
    EXPECT_EQ(a->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_NE(b->dampingDataPt, nullptr);
    EXPECT_EQ(bgpDampRouteState(b), BGP_DAMP_STATE_SUPPRESSED);
    EXPECT_EQ(bgpDampIsEnabled(), 1u);
    EXPECT_EQ(Counter(BGP_DAMP_STATE_IGNORED), 1u) << "one history forgotten";
    // The last running set switches damping off and its histories go too.
    ASSERT_TRUE(Has(Run("disable bgp damping parameterset=0"), "parameter set 0 has been disabled"));
    EXPECT_EQ(bgpDampIsEnabled(), 0u);
    EXPECT_EQ(b->dampingDataPt, nullptr);
    EXPECT_EQ(b->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
}

// A flap moves a history to the service's queue; its set may be disabled
// and, once damping is off, destroyed before the service comes round.
TEST_F(bgpDampCtlTest, ASetDisabledWhileAHistoryWaitsForTheServiceTakesTheHistoryAlong)
{
    ASSERT_EQ(bgpDampCreateParamSet(CONSOLE, 1, "one", 1500, 750, 1, 1), 1u);
    ASSERT_EQ(bgpDampEnableOne(1, CONSOLE), 1u);
    bgpRibRouteT *route = LiveIn(PREFIX_A, 1);
    bgpDampRouteDown(route);
    bgpDampRouteDown(route);  // waits on the processing queue, suppressed
    ASSERT_NE(route->dampingDataPt, nullptr);
    ASSERT_TRUE(Has(Run("disable bgp damping parameterset=1"), "parameter set 1 has been disabled"));
    EXPECT_EQ(route->dampingDataPt, nullptr);
    EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_TRUE(Has(Run("destroy bgp damping parameterset=1"), "Damping must be disabled for this operation"));
    ASSERT_TRUE(Has(Run("disable bgp damping"), "DAMPING has been disabled"));
    ASSERT_TRUE(Has(Run("destroy bgp damping parameterset=1"), "Operation successful"));
    Service();
    Tick(3);
    EXPECT_EQ(route->dampingDataPt, nullptr);
    EXPECT_EQ(Counter(BGP_DAMP_STATE_SUPPRESSED) + Counter(BGP_DAMP_STATE_MONITORED), 0u);
}

TEST_F(bgpDampCtlTest, ResetForgetsTheHistoriesAndKeepsDampingOn)
{
    bgpRibRouteT *route = Live(PREFIX_A, 1);
    Suppress(route);
    ASSERT_TRUE(Has(Run("reset bgp damping"), "Operation successful"));
    EXPECT_EQ(route->dampingDataPt, nullptr);
    EXPECT_EQ(route->flags & BGP_RIB_ROUTE_SUPPRESSED, 0);
    EXPECT_EQ(bgpDampIsEnabled(), 1u);
    EXPECT_EQ(bgpDampParamSetEnabled(0), 1u);
    EXPECT_EQ(utlTimerIsRunning(&bgpDampEngine_g.ring.timer), 1u);
    EXPECT_EQ(bgpDampRouteDown(route), 1u) << "damping goes on after the reset";
}

TEST_F(bgpDampCtlTest, AStartUpThatCannotFinishLeavesDampingOffAndEnableRefuses)
{
    bgpGlobal_g.debugOutput = CONSOLE;
    // The decay tables come from the buffer pool above its record floor:
    // those made so far go back first, then the pool is held at the floor.
    ASSERT_EQ(bgpDampParamSetsInit(), 1u);
    std::vector<void *> held;
    while (void *buffer = monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false))
        held.push_back(buffer);
    const uint32_t started = bgpDampInitialise();
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    EXPECT_EQ(started, 0u);
    EXPECT_TRUE(Has(Shown(), "default parameter set creation failed"));
    EXPECT_EQ(bgpDampIsEnabled(), 0u);
    const std::string refused = Run("enable bgp damping");
    EXPECT_TRUE(Has(refused, "Damping could not be started at start-up and stays disabled")) << refused;
    EXPECT_EQ(bgpDampIsEnabled(), 0u);
    EXPECT_TRUE(Has(Run("show bgp damping"), "  Status ...................... DISABLED"));
    // Every route stays usable: no history, no suppression.
    bgpRibRouteT *route = Live(PREFIX_A, 1);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(bgpDampRouteDown(route), 0u);
    EXPECT_EQ(bgpDampRouteDown(route), 0u);
    EXPECT_EQ(route->dampingDataPt, nullptr);
    EXPECT_EQ(bgpDampRouteUp(route), 0u);
    // Start-up run again with buffers to spare works.
    EXPECT_EQ(bgpDampInitialise(), 1u);
    EXPECT_TRUE(Has(Run("enable bgp damping"), "DAMPING has been enabled"));
}

TEST_F(bgpDampCtlTest, TheSetDisplayAlignsItsColumns)
{
    // Set 12 is created while damping runs: enabled at once.
    bgpDampParamSetEnabledSet(0, 0);
    ASSERT_EQ(bgpDampCreateParamSet(CONSOLE, 12, "", 1500, 600, 5, 2), 1u);
    cmdDriverDiscard();
    bgpDampShowParamSets(CONSOLE);
    const std::string text = Shown();
    const std::string expected =
        "\r\nParameterset 0\r\n"
        "  DEFAULT                                                        \r\n"
        "  Current status ..... DISABLED\r\n"
        "  Suppression ........ 2000       Reuse .......... 750\r\n"
        "  Half life .......... 15 min     Maximum Hold ... 1:4\r\n"
        "\r\nParameterset 12\r\n"
        "  <Parameterset12>\r\n"
        "  Current status ..... ENABLED\r\n"
        "  Suppression ........ 1500       Reuse .......... 600\r\n"
        "  Half life .......... 5 min      Maximum Hold ... 1:2\r\n";
    EXPECT_EQ(text, expected);
    cmdDriverDiscard();
    bgpDampShowOneParamSet(CONSOLE, 13);
    EXPECT_EQ(Shown(), "\r\nSpecified parameterset not found\r\n\r\n");
}

TEST_F(bgpDampCtlTest, TheRouteTableShowsEachHistoryAndTheTimeToItsNextChange)
{
    bgpRibRouteT *route = Live(PREFIX_A, 1);
    Suppress(route);
    Tick(6);
    const std::string routes = Run("show bgp damping routes");
    // 2000 x 977 / 1024 after six ticks; suppressed a minute ago, not sent to
    // peers (no best-route mark); reused in 900 + 225 + 9 x 10 seconds.
    EXPECT_TRUE(Has(routes, "\r\n  0  198.18.41.0/24      198.18.1.2   iS   1908      2  00:01:00  00:20:15\r\n"))
        << routes;
    EXPECT_FALSE(Has(routes, "No routes with a history of instability"));
    EXPECT_FALSE(Has(routes, "  Status ....."));
    const std::string summary = Run("show bgp damping");
    EXPECT_TRUE(Has(summary, "  Status ...................... ENABLED\r\n"
                             "  Routes in Engine ............ 1\r\n"
                             "     Monitored Routes ......... 0\r\n"
                             "     Suppressed Routes ........ 1\r\n"
                             "  Forgotten Routes ............ 0\r\n"))
        << summary;

    // FoM 3000 under the default set: one half-life (900 s) to 1500, three
    // quarter half-lives (675 s) to 891, then the lookup table's ticks.
    bgpDampDataT history{};
    history.paramSet = Set();
    history.fom = 3000;
    const bgpDampParamSetT &set = *Set();
    uint32_t ticks = 0;
    while (set.indexLookupTable[ticks] < 891)
        ++ticks;
    EXPECT_EQ(bgpDampGetSecsToNextStateChange(&history, BGP_DAMP_STATE_SUPPRESSED), 1575 + 10 * ticks);
    EXPECT_EQ(history.fom, 3000u) << "the estimate leaves the FoM as it was";
    EXPECT_EQ(ticks, 23u);
}

TEST_F(bgpDampCtlTest, TheTraceFollowsTheExtendedDebugFilter)
{
    const std::string line = "\r\nbgpDampPurgeArray: purging array's 150 queues";
    struct caseT {
        const char *filter;  // null: the extended debug left off
        bool shown;
    };
    const caseT cases[] = {{"all", true}, {"queues", true}, {"bgpdamp", true}, {"ceiling", false}, {nullptr, false}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.filter != nullptr ? c.filter : "off");
        Run("disable bgp debug=extended");
        if (c.filter != nullptr) {
            ASSERT_TRUE(Has(Run(std::string("enable bgp debug=extended trace=") + c.filter), "Operation successful"));
        }
        Run("enable bgp damping");
        EXPECT_EQ(Has(Run("disable bgp damping"), line), c.shown);
    }
    Run("disable bgp debug=extended");
    // Error reports need no trace: they are always printed on the debug output.
    bgpGlobal_g.debugOutput = CONSOLE;
    bgpPathAttribT attributes{};
    attributes.dampId = 300;
    bgpRibRouteT route{};
    route.attributes = &attributes;
    cmdDriverDiscard();
    bgpDampSelectParamSet(&route);
    EXPECT_TRUE(Has(Shown(), "\033[0;1mBGP ERROR\033[0m - bgpDampSelectParamSet: "
                             "index 300 is outside the valid range [0-100]"));
}

}  // namespace
