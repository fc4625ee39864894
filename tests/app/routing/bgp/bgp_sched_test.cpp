// BGP's process scheduler and main-loop service: the thirteen processes run
// in table order, a process holding a continuation key keeps the scheduler
// until it finishes, the result a process returns is handed back to it, the
// pacing waits the factor times the last run (at most 0.1 s) and factor 0
// runs every call; a call runs slices until no process has work or the row
// budget is spent, and each pass of the service takes the queued FSM events
// and received messages within that budget. The processes' work is replaced
// by a recording function for these checks.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bgp_unit.h"
#include "cmd_driver.h"
#include "mono_app_main.h"
#include "sys.h"
#include <cstdio>

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t OUT_f = 16;

// What the recording function does for each process bit: the results it
// returns in turn (0 after the last), and how long each call lasts.
struct scriptT {
    std::vector<uint32_t> results;
    uint32_t busyMicroseconds = 0;
};
std::map<uint32_t, scriptT> scripts_g;
// The bits run, in order, with the runAgain value each was given.
std::vector<std::pair<uint32_t, uint32_t>> runs_g;
uint32_t rowBit_g[BGP_PROCESS_COUNT];

uint32_t recorded_f(uint32_t row, uint32_t runAgain)
{
    const uint32_t bit = rowBit_g[row];
    runs_g.emplace_back(bit, runAgain);
    scriptT &script = scripts_g[bit];
    if (script.busyMicroseconds != 0) {
        const uint32_t start = sysMicrosecondsGet();
        while (sysMicrosecondsGet() - start < script.busyMicroseconds) {
        }
    }
    if (script.results.empty())
        return 0;
    const uint32_t result = script.results.front();
    script.results.erase(script.results.begin());
    return result;
}

template <uint32_t ROW>
uint32_t row_f(uint32_t runAgain)
{
    return recorded_f(ROW, runAgain);
}

template <uint32_t... ROWS>
constexpr std::array<bgpProcessFnT, sizeof...(ROWS)> fakes_f(std::integer_sequence<uint32_t, ROWS...>)
{
    return {row_f<ROWS>...};
}
constexpr auto FAKES_f = fakes_f(std::make_integer_sequence<uint32_t, BGP_PROCESS_COUNT>{});

class bgpSchedTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        scripts_g.clear();
        runs_g.clear();
        for (uint32_t row = 0; row < BGP_PROCESS_COUNT; ++row) {
            saved_[row] = bgpProcessTable_g[row].function;
            rowBit_g[row] = bgpProcessTable_g[row].bit;
            bgpProcessTable_g[row].function = FAKES_f[row];
        }
    }

    void TearDown() override
    {
        for (uint32_t row = 0; row < BGP_PROCESS_COUNT; ++row)
            bgpProcessTable_g[row].function = saved_[row];
        bgpProcessInit();
        bgpTest::TearDown();
    }

    // Bits run by up to `calls` calls of the scheduler, one slice each (no
    // pacing).
    std::vector<uint32_t> Slices(uint32_t calls)
    {
        runs_g.clear();
        for (uint32_t i = 0; i < calls && (bgpWork_g & BGP_WORK_PROCESS) != 0; ++i)
            bgpProcessService(SpentPassStart());
        std::vector<uint32_t> bits;
        for (const auto &run : runs_g)
            bits.push_back(run.first);
        return bits;
    }

    // A statistics row: the name padded to the column (the longest name,
    // IMPORT_RECHECK_FLAGALL, plus 2) and three numbers 10 wide.
    static std::string Row(const std::string &name, uint32_t starts, uint32_t continues, uint32_t seconds)
    {
        char numbers[40];
        std::snprintf(numbers, sizeof numbers, " %10u %10u %10u\r\n", starts, continues, seconds);
        return name + std::string(24 - name.size(), ' ') + numbers;
    }

    static std::string Show()
    {
        cmdDriverDiscard();
        bgpProcessShow(OUT_f);
        return cmdDriverCollect().text(OUT_f);
    }

    bgpProcessFnT saved_[BGP_PROCESS_COUNT]{};
};

TEST_F(bgpSchedTest, ThirteenProcessesInTableOrder)
{
    const char *names[] = {"DELETE_ALL_FROM_PEER", "IMPORTS_RECHECK", "IMPORT_RECHECK_FLAGALL",
                           "NEXT_HOPS_RECHECK", "ROUTE_SELECTION", "RIB_IN_WITHDRAWN", "RIB_IN_REACHABLES",
                           "UDPATE_MESSAGE", "UDPATE_IPG_TABLES", "SEND_WITHDRAWN", "FLAG_REACHABLES",
                           "FLAG_UNSYNCED_PEERS", "SEND_REACHABLES"};
    const uint32_t bits[] = {1, 2, 13, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (uint32_t row = 0; row < BGP_PROCESS_COUNT; ++row) {
        EXPECT_STREQ(bgpProcessTable_g[row].name, names[row]);
        EXPECT_EQ(bgpProcessTable_g[row].bit, bits[row]);
    }
    EXPECT_EQ(bgpProcessTable_g[BGP_PROCESS_COUNT].bit, 0u);

    bgpProcessMetricSet(0);
    // Scheduled in reverse: they run in table order, whatever the order of
    // scheduling, each once.
    for (int row = BGP_PROCESS_COUNT - 1; row >= 0; --row)
        bgpProcessSchedule(bits[row]);
    EXPECT_EQ(Slices(20), std::vector<uint32_t>(std::begin(bits), std::end(bits)));
    for (uint32_t bit : bits)
        EXPECT_EQ(bgpProcessStartsGet(bit), 1u) << bit;
    EXPECT_EQ(bgpProcessStartsGet(14), 0u) << "no process has bit 14";
    // The last flagged process ran to completion: the work bit is clear; the
    // next call finds nothing and leaves the scheduler idle.
    EXPECT_EQ(bgpWork_g & BGP_WORK_PROCESS, 0u);
    EXPECT_EQ(bgpProcessRunnable_g, 0u);
    EXPECT_EQ(bgpScheduler_g.lastRow, 12);
    // A bit of no process is refused: no flag is left that no slice could
    // serve (the scheduler would stop the unit on it).
    for (uint32_t bit : {0u, 14u, 31u, 40u}) {
        EXPECT_EQ(bgpProcessSchedule(bit), 0u) << bit;
        bgpProcessDone(bit);
    }
    EXPECT_EQ(bgpProcessRunnable_g, 0u);
    EXPECT_EQ(bgpWork_g & BGP_WORK_PROCESS, 0u);
    runs_g.clear();
    bgpProcessService(SpentPassStart());
    EXPECT_EQ(bgpScheduler_g.lastRow, -1);
    EXPECT_TRUE(runs_g.empty());
}

TEST_F(bgpSchedTest, ContinuationKeyKeepsTheSchedulerAndTheResultComesBack)
{
    bgpProcessMetricSet(0);
    // ROUTE_SELECTION (key 2) asks to run again twice; DELETE_ALL_FROM_PEER,
    // flagged meanwhile, waits until it finishes.
    scripts_g[BGP_PROC_ROUTE_SELECTION].results = {7, 9, 0};
    bgpProcessSchedule(BGP_PROC_ROUTE_SELECTION);
    EXPECT_EQ(Slices(1), std::vector<uint32_t>{BGP_PROC_ROUTE_SELECTION});
    bgpProcessSchedule(BGP_PROC_DELETE_ALL_FROM_PEER);
    EXPECT_NE(Show().find("Current running process: ROUTE_SELECTION\r\n"), std::string::npos) << Show();
    runs_g.clear();
    for (int i = 0; i < 3; ++i)
        bgpProcessService(SpentPassStart());
    EXPECT_EQ(runs_g, (std::vector<std::pair<uint32_t, uint32_t>>{
                          {BGP_PROC_ROUTE_SELECTION, 7}, {BGP_PROC_ROUTE_SELECTION, 9}, {BGP_PROC_DELETE_ALL_FROM_PEER, 0}}));
    EXPECT_EQ(bgpProcessStartsGet(BGP_PROC_ROUTE_SELECTION), 1u);

    // UDPATE_MESSAGE (no key) asking to run again yields to IMPORTS_RECHECK,
    // an earlier row flagged meanwhile, and then carries on.
    scripts_g[BGP_PROC_UPDATE_MESSAGE].results = {1, 0};
    bgpProcessSchedule(BGP_PROC_UPDATE_MESSAGE);
    EXPECT_EQ(Slices(1), std::vector<uint32_t>{BGP_PROC_UPDATE_MESSAGE});
    bgpProcessSchedule(BGP_PROC_IMPORTS_RECHECK);
    EXPECT_EQ(Slices(5), (std::vector<uint32_t>{BGP_PROC_IMPORTS_RECHECK, BGP_PROC_UPDATE_MESSAGE}));
    EXPECT_EQ(bgpProcessStartsGet(BGP_PROC_UPDATE_MESSAGE), 2u);
    EXPECT_EQ(bgpWork_g & BGP_WORK_PROCESS, 0u);
}

// Factor 3: after a slice of E microseconds nothing runs for 3 x E; the
// wait is at most 0.1 s. Factor 0 runs a slice on every call, however long.
TEST_F(bgpSchedTest, PacingWaitsTheFactorTimesTheLastSlice)
{
    EXPECT_EQ(bgpScheduler_g.metric, 3u);
    scripts_g[BGP_PROC_SEND_REACHABLES] = {{1, 1, 1, 0}, 2000};
    bgpProcessSchedule(BGP_PROC_SEND_REACHABLES);
    bgpProcessService(SpentPassStart());
    ASSERT_EQ(runs_g.size(), 1u);
    const uint32_t wait = bgpScheduler_g.sliceWait;
    EXPECT_GE(wait, 3u * 2000u);
    EXPECT_TRUE(wait % 3u == 0u || wait == 100000u) << "three times the measured slice: " << wait;
    EXPECT_LE(wait, 100000u);
    // Calls inside the wait run nothing and are counted.
    runs_g.clear();
    bgpProcessService(SpentPassStart());
    bgpProcessService(SpentPassStart());
    EXPECT_TRUE(runs_g.empty());
    EXPECT_EQ(bgpScheduler_g.skippedCalls, 2u);
    // Once the wait is over the next slice runs.
    const uint32_t end = bgpScheduler_g.lastSliceEnd;
    for (uint32_t spins = 0; sysMicrosecondsGet() - end < wait && spins < 100000000u; ++spins) {
    }
    bgpProcessService(SpentPassStart());
    EXPECT_EQ(runs_g.size(), 1u);
    EXPECT_EQ(bgpScheduler_g.skippedCalls, 0u);

    // A slice of 40 ms would ask for 120 ms: the wait stops at 100 ms.
    scripts_g[BGP_PROC_SEND_REACHABLES].busyMicroseconds = 40000;
    bgpScheduler_g.sliceWait = 0;
    bgpProcessService(SpentPassStart());
    EXPECT_EQ(bgpScheduler_g.sliceWait, 100000u);

    bgpProcessMetricSet(0);
    runs_g.clear();
    bgpProcessService(SpentPassStart());
    EXPECT_EQ(runs_g.size(), 1u) << "factor 0 ignores the wait";
    EXPECT_EQ(bgpScheduler_g.sliceWait, 100000u) << "and measures nothing";
}

TEST_F(bgpSchedTest, TimeColumnStaysZeroWithFactorZero)
{
    bgpProcessMetricSet(0);
    scripts_g[BGP_PROC_FLAG_REACHABLES] = {{1, 0}, 510000};
    bgpProcessSchedule(BGP_PROC_FLAG_REACHABLES);
    Slices(2);
    const std::string text = Show();
    EXPECT_NE(text.find(Row("FLAG_REACHABLES", 2, 0, 0)), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nProcess back-off metric: 0\r\n"), std::string::npos) << text;

    bgpProcessMetricSet(3);
    bgpScheduler_g.sliceWait = 0;
    scripts_g[BGP_PROC_FLAG_REACHABLES] = {{1, 0}, 510000};
    bgpProcessSchedule(BGP_PROC_FLAG_REACHABLES);
    bgpProcessService(SpentPassStart());
    bgpScheduler_g.sliceWait = 0;
    bgpProcessService(SpentPassStart());
    EXPECT_NE(Show().find(Row("FLAG_REACHABLES", 4, 0, 1)), std::string::npos)
        << "two slices of 0.51 s carry into one second: " << Show();
}

// In a run of several slices each slice's time goes to the row of the
// process that ran it: two processes busy 400 us each, run in one call
// within the budget, are charged at least 400 us each and no more between
// them than the call took.
TEST_F(bgpSchedTest, EachSliceIsTimedToItsOwnProcess)
{
    constexpr uint32_t BUSY = 400;
    scripts_g[BGP_PROC_SEND_WITHDRAWN] = {{}, BUSY};
    scripts_g[BGP_PROC_SEND_REACHABLES] = {{}, BUSY};
    for (int attempt = 0; attempt < 5; ++attempt) {
        bgpProcessInit();
        bgpProcessSchedule(BGP_PROC_SEND_WITHDRAWN);
        bgpProcessSchedule(BGP_PROC_SEND_REACHABLES);
        const uint32_t start = sysMicrosecondsGet();
        bgpProcessService(start);
        const uint32_t took = sysMicrosecondsGet() - start;
        if (took >= MONO_APP_ROW_BUDGET_US)
            continue;
        ASSERT_EQ(bgpWork_g & BGP_WORK_PROCESS, 0u) << "both slices in the one call";
        const bgpProcessStatsT *withdrawn = bgpProcessStatsGet(BGP_PROC_SEND_WITHDRAWN);
        const bgpProcessStatsT *reachables = bgpProcessStatsGet(BGP_PROC_SEND_REACHABLES);
        ASSERT_NE(withdrawn, nullptr);
        ASSERT_NE(reachables, nullptr);
        EXPECT_EQ(withdrawn->seconds + reachables->seconds, 0u);
        EXPECT_GE(withdrawn->microseconds, BUSY);
        EXPECT_GE(reachables->microseconds, BUSY);
        EXPECT_LE(withdrawn->microseconds + reachables->microseconds, took);
        EXPECT_EQ(bgpProcessStatsGet(14), nullptr) << "no process has bit 14";
        return;
    }
    GTEST_SKIP() << "every call ran past the row budget: the machine is too loaded to show it";
}

TEST_F(bgpSchedTest, ShowListsStateAndStatistics)
{
    const std::string idle = Show();
    EXPECT_EQ(idle.substr(0, idle.find("\r\nProcess back-off")), "Last run process: N/A\r\n"
                                                               "Current running process: none\r\n"
                                                               "Current waiting processes:\r\n");
    bgpProcessMetricSet(0);
    bgpProcessSchedule(BGP_PROC_SEND_REACHABLES);
    bgpProcessSchedule(BGP_PROC_NEXT_HOPS_RECHECK);
    Slices(1);
    const std::string text = Show();
    EXPECT_EQ(text.substr(0, text.find("\r\nProcess Stats:")),
              "Last run process: NEXT_HOPS_RECHECK\r\n"
              "Current running process: none\r\n"
              "Current waiting processes:\r\n"
              "       SEND_REACHABLES\r\n"
              "\r\nProcess back-off metric: 0\r\n");
    // The name column is the longest name plus 2 wide.
    EXPECT_NE(text.find("\r\nProcess Stats:\r\n Process" + std::string(17, ' ') + "     Start   Continue       Time\r\n" +
                        std::string(24 + 34, '-') + "\r\n" + Row("DELETE_ALL_FROM_PEER", 0, 0, 0) +
                        Row("IMPORTS_RECHECK", 0, 0, 0)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(Row("NEXT_HOPS_RECHECK", 1, 0, 0)), std::string::npos) << text;
}

TEST_F(bgpSchedTest, FactorAndItsConfigurationLine)
{
    struct caseT {
        uint32_t factor;
        uint32_t accepted;
        const char *line;
    };
    const caseT cases[] = {{3, 1, ""}, {0, 1, "set bgp proc=0\r\n"}, {10, 1, "set bgp proc=10\r\n"},
                           {11, 0, "set bgp proc=10\r\n"}};
    for (const caseT &c : cases) {
        EXPECT_EQ(bgpProcessesSet(c.factor), c.accepted) << c.factor;
        cmdDriverDiscard();
        bgpProcessConfigWrite(OUT_f);
        EXPECT_EQ(cmdDriverCollect().text(OUT_f), c.line) << c.factor;
    }
}

// The real DELETE_ALL_FROM_PEER: an empty request queue finishes at once;
// a request is served (the RIB finds the peer done), given back, and
// route selection follows.
TEST_F(bgpSchedTest, DeleteAllFromPeerServesItsQueue)
{
    bgpProcessTable_g[0].function = saved_[0];
    bgpProcessMetricSet(0);
    bgpProcessSchedule(BGP_PROC_DELETE_ALL_FROM_PEER);
    EXPECT_TRUE(Slices(1).empty());
    EXPECT_EQ(bgpProcessRunnable_g, 0u) << "nothing to delete: done, and no selection";

    auto *request = static_cast<bgpDeleteAllReqT *>(utlFreeListGetZeroed(&bgpDeleteAllFree_g));
    request->peerIndex = 3;
    utlQueueAppend(&bgpDeleteAllQueue_g, &request->link);
    bgpProcessSchedule(BGP_PROC_DELETE_ALL_FROM_PEER);
    EXPECT_EQ(Slices(5), std::vector<uint32_t>{BGP_PROC_ROUTE_SELECTION});
    EXPECT_EQ(bgpDeleteAllQueue_g.next, &bgpDeleteAllQueue_g);
    EXPECT_EQ(utlFreeListInUseGet(&bgpDeleteAllFree_g), 0u);
    EXPECT_EQ(bgpProcessStartsGet(BGP_PROC_DELETE_ALL_FROM_PEER), 2u);
}

// One pass of the service takes every queued FSM event and received
// message, the events each message raises before the next message, and
// then every process slice, when all of it fits the row budget.
TEST_F(bgpSchedTest, ServicePassTakesAllQueuedWorkThatFitsTheBudget)
{
    bgpPeerT *peer = nullptr;
    const bool shown = OnePassWithinBudget([this, &peer] {
        peer = Peer(R1_f, 65002);
        ASSERT_NE(peer, nullptr);
        bgpPeerEnable(peer);
        Events();
        bgpProcessMetricSet(0);
        for (int i = 0; i < 2; ++i) {
            bgpFsmQueueEvent(&peer->active, BGP_EV_KEEP_ALIVE_TMR_EXP);
            Queue(&peer->passive, bgpMessage(BGP_MSG_KEEPALIVE, {}));
        }
        bgpProcessSchedule(BGP_PROC_SEND_REACHABLES);
        bgpProcessSchedule(BGP_PROC_SEND_WITHDRAWN);
        runs_g.clear();
    });
    if (!shown)
        GTEST_SKIP() << "every pass ran past the row budget: the machine is too loaded to show it";
    EXPECT_EQ(peer->totalCounters[BGP_IN_KEEPALIVE], 2u);
    EXPECT_EQ(runs_g, (std::vector<std::pair<uint32_t, uint32_t>>{{BGP_PROC_SEND_WITHDRAWN, 0},
                                                                   {BGP_PROC_SEND_REACHABLES, 0}}));
    EXPECT_EQ(bgpWork_g & (BGP_WORK_FSM_EVENT | BGP_WORK_RX_MESSAGE | BGP_WORK_PROCESS), 0u);
    EXPECT_TRUE(Events().empty()) << "the events the messages raised were handled in the pass";
}

// A message is taken only once no event is queued, so that what a message
// raises is handled before the next one however many events were already
// waiting: a peer in OpenConfirm whose KEEPALIVE and first UPDATE came
// together behind two other peers' events is Established when its UPDATE is
// looked at, and the UPDATE is kept for the RIB.
TEST_F(bgpSchedTest, AMessagesEventsAreHandledBeforeTheNextMessage)
{
    bgpPeerT *peer = nullptr;
    const bool shown = OnePassWithinBudget([this, &peer] {
        peer = Peer(R1_f, 65002);
        bgpPeerT *others[] = {Peer(ipgAddr(198, 18, 1, 3), 65003), Peer(ipgAddr(198, 18, 1, 4), 65004)};
        ASSERT_NE(peer, nullptr);
        ASSERT_NE(others[0], nullptr);
        ASSERT_NE(others[1], nullptr);
        for (bgpPeerT *each : {peer, others[0], others[1]})
            bgpPeerEnable(each);
        Events();
        bgpProcessMetricSet(0);
        // The peer is reached through a VLAN's network: a session comes up.
        VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        peer->passive.state = BGP_STATE_OPEN_CONFIRM;
        peer->state = BGP_STATE_OPEN_CONFIRM;
        for (bgpPeerT *other : others)
            bgpFsmQueueEvent(&other->active, BGP_EV_KEEP_ALIVE_TMR_EXP);
        Queue(&peer->passive, bgpMessage(BGP_MSG_KEEPALIVE, {}));
        Queue(&peer->passive, bgpMessage(BGP_MSG_UPDATE, {0, 0, 0, 0}));
    });
    if (!shown)
        GTEST_SKIP() << "every pass ran past the row budget: the machine is too loaded to show it";
    EXPECT_EQ(peer->state, BGP_STATE_ESTABLISHED);
    EXPECT_EQ(peer->totalCounters[BGP_IN_UPDATE], 1u);
    EXPECT_NE(bgpUpdateQueue_g.next, &bgpUpdateQueue_g) << "the UPDATE was kept";
    EXPECT_EQ(bgpProcessStartsGet(BGP_PROC_UPDATE_MESSAGE), 1u);
}

// Slices that outlast the row budget: a call stops once the budget is
// spent, leaving the work bit set, and the next calls go on in order with
// each runAgain handed back; nothing is skipped or run twice.
TEST_F(bgpSchedTest, SlicesStopWhenTheRowBudgetIsSpent)
{
    bgpProcessMetricSet(0);
    constexpr uint32_t SLICES = 10;
    std::vector<uint32_t> results;
    for (uint32_t i = 1; i < SLICES; ++i)
        results.push_back(100 + i);
    results.push_back(0);
    scripts_g[BGP_PROC_UPDATE_MESSAGE] = {results, MONO_APP_ROW_BUDGET_US / 3};
    bgpProcessSchedule(BGP_PROC_UPDATE_MESSAGE);
    runs_g.clear();
    const uint32_t start = sysMicrosecondsGet();
    bgpProcessService(start);
    const size_t first = runs_g.size();
    EXPECT_GE(first, 1u);
    EXPECT_LT(first, SLICES) << "the budget ends the call";
    EXPECT_GE(sysMicrosecondsGet() - start, MONO_APP_ROW_BUDGET_US) << "the call used its budget";
    EXPECT_NE(bgpWork_g & BGP_WORK_PROCESS, 0u);
    for (uint32_t pass = 0; pass < 2 * SLICES && (bgpWork_g & BGP_WORK_PROCESS) != 0; ++pass)
        bgpProcessService(sysMicrosecondsGet());
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t i = 0; i < SLICES; ++i)
        expected.emplace_back(BGP_PROC_UPDATE_MESSAGE, i == 0 ? 0 : 100 + i);
    EXPECT_EQ(runs_g, expected);
    EXPECT_EQ(bgpWork_g & BGP_WORK_PROCESS, 0u);
}

}  // namespace
