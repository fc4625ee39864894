// The memory back-off and the memory limit over the test's buffer pool:
// the test holds pool buffers to set the pool's use, then lets a list that
// BGP owns take and give back a buffer, which is when the free-list service
// looks at BGP's watches; the back-off timer runs on the 1-second queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgp_unit.h"
#include "cmd_driver.h"
#include "mono.h"
#include "sys.h"
#include "utltimerint.h"

namespace {

constexpr uint32_t R1_f = 0xC6120102u;  // 198.18.1.2
constexpr uint32_t R2_f = 0xC6120202u;  // 198.18.2.2
constexpr uint32_t HIGH_f = 97;
constexpr uint32_t MIDDLE_f = 92;
constexpr uint32_t LOW_f = 80;

// A list of BGP's with one unit a pool buffer.
utlFreeListT probe_f{};

class bgpBackOffTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        if (probe_f.magic != UTL_FREE_MAGIC) {
            utlFreeListCreate(&probe_f, UTL_FREE_BLOCK_BYTES);
            utlFreeListOwnerAttach(BGP_MODULE_ID, &probe_f);
        }
        bgpProcessMetricSet(0);
        peer_ = Peer(R1_f, 65002);
        ASSERT_NE(peer_, nullptr);
        bgpPeerEnable(peer_);
        Events();
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        Release(0);
        PoolAt(0);
        bgpTest::TearDown();
    }

    // Holds or gives back pool buffers until the pool's use is `percent`
    // (as near as the held buffers allow), then lets BGP's watches look.
    void PoolAt(uint32_t percent)
    {
        for (;;) {
            uint32_t used = 0;
            utlFreePoolPercentGet(&used);
            if (used < percent) {
                held_.push_back(monoAppBufferGet());
            } else if (used > percent && !held_.empty()) {
                monoAppBufferFree(held_.back());
                held_.pop_back();
            } else {
                break;
            }
        }
        Look();
    }
    static void Look() { utlFreeListPut(&probe_f, utlFreeListGet(&probe_f)); }
    // BGP's lists hold `count` more buffers (or give back all with 0).
    void Hold(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            bgpHeld_.push_back(utlFreeListGet(&probe_f));
    }
    void Release(uint32_t keep)
    {
        while (bgpHeld_.size() > keep) {
            utlFreeListPut(&probe_f, bgpHeld_.back());
            bgpHeld_.pop_back();
        }
    }
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t s = 0; s < seconds; ++s) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            // Every timer due this tick runs, however many expire together.
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // The log lines of the back-off and the memory limit since the last take.
    static std::vector<std::string> Logs()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &log : cmdDriverCollect().logs)
            if (log.module == BGP_MODULE_ID && log.type == 55 && (log.subtype == 4 || log.subtype == 7))
                texts.push_back(log.text);
        cmdDriverDiscard();
        return texts;
    }
    static uint32_t State() { return bgpGlobal_g.backOffState; }
    static bgpBackOffCountsT Counts()
    {
        bgpBackOffCountsT counts{};
        bgpProcessBackOffCountsGet(&counts);
        return counts;
    }
    // Whether a scheduled slice runs.
    static bool SliceRuns()
    {
        const uint32_t before = bgpProcessStartsGet(BGP_PROC_SEND_REACHABLES);
        bgpProcessSchedule(BGP_PROC_SEND_REACHABLES);
        bgpProcessService(sysMicrosecondsGet());
        const bool ran = bgpProcessStartsGet(BGP_PROC_SEND_REACHABLES) != before;
        bgpProcessDone(BGP_PROC_SEND_REACHABLES);
        return ran;
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }

    bgpPeerT *peer_ = nullptr;
    std::vector<void *> held_;
    std::vector<void *> bgpHeld_;
};

std::string backingOff(uint32_t upper, uint32_t seconds, uint32_t consecutive)
{
    return "BACKOFF limit reached " + std::to_string(upper) + "%. Backing off for " + std::to_string(seconds) +
           " seconds. Consec " + std::to_string(consecutive);
}

const std::string UPPER_CROSSED = "Upper BACKOFF threshold reached.  Initiating Lower threshold 90%";
const std::string LOWER_CROSSED = "Lower BACKOFF threshold reached.  Initiating Upper threshold 95%";

TEST_F(bgpBackOffTest, AnEpisodeBacksOffUntilTheConsecutiveLimitDisablesThePeers)
{
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL);
    EXPECT_EQ(Counts().upperActive, 1u);
    EXPECT_EQ(Counts().lowerActive, 0u);
    PoolAt(MIDDLE_f);
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL) << "between the thresholds nothing happens";

    PoolAt(HIGH_f);
    EXPECT_EQ(Logs(), (std::vector<std::string>{UPPER_CROSSED, backingOff(95, 10, 0)}));
    EXPECT_EQ(State(), BGP_BACKOFF_BACKED_OFF);
    EXPECT_EQ(Counts().upperActive, 0u);
    EXPECT_EQ(Counts().lowerActive, 1u);
    EXPECT_FALSE(SliceRuns()) << "no process runs while backed off";
    Look();
    EXPECT_TRUE(Logs().empty()) << "the upper watch is off while backed off";

    // Each back-off time that runs out with the pool still high is one more
    // back-off; the fifth in a row disables the peers.
    Seconds(9);
    EXPECT_TRUE(Logs().empty());
    for (uint32_t consecutive = 1; consecutive < 5; ++consecutive) {
        Seconds(10);
        EXPECT_EQ(Logs(), (std::vector<std::string>{backingOff(95, 10, consecutive)})) << consecutive;
        EXPECT_EQ(State(), BGP_BACKOFF_BACKED_OFF);
    }
    EXPECT_EQ(Counts().consecutive, 4u);
    Seconds(10);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"Consecutive BACKOFF limit reached 5. Disabling Peers"}));
    EXPECT_EQ(State(), BGP_BACKOFF_PEER_DISABLED);
    EXPECT_EQ(peer_->config.enabled, 0u);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer_->active, BGP_EV_STOP}, {&peer_->passive, BGP_EV_STOP}}));
    EXPECT_EQ(Counts().upperActive, 0u);
    EXPECT_EQ(Counts().lowerActive, 0u);
    EXPECT_EQ(Counts().history, 5u);
    EXPECT_TRUE(SliceRuns()) << "the peers' routes are withdrawn by the processes";
    Seconds(30);
    EXPECT_TRUE(Logs().empty()) << "the timer stopped";

    // The operator brings the peers back: watching starts afresh.
    bgpPeerEnable(peer_);
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL);
    EXPECT_EQ(Counts().upperActive, 1u);
}

TEST_F(bgpBackOffTest, FallingToTheLowerThresholdEndsTheEpisode)
{
    PoolAt(HIGH_f);
    Seconds(10);
    ASSERT_EQ(Counts().consecutive, 1u);
    Logs();

    // Seen by BGP's next buffer...
    PoolAt(LOW_f);
    EXPECT_EQ(Logs(), (std::vector<std::string>{LOWER_CROSSED}));
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL);
    EXPECT_EQ(Counts().consecutive, 0u);
    EXPECT_EQ(Counts().total, 0u);
    EXPECT_EQ(Counts().history, 1u) << "the history is never reset";
    EXPECT_EQ(Counts().upperActive, 1u);
    EXPECT_EQ(Counts().lowerActive, 0u);
    EXPECT_TRUE(SliceRuns());
    Seconds(20);
    EXPECT_TRUE(Logs().empty()) << "the back-off timer stopped";

    // ...or, when BGP's lists change nothing meanwhile, by the end of the
    // back-off time, which does not count it against the peers.
    PoolAt(HIGH_f);
    Logs();
    for (void *buffer : held_)
        monoAppBufferFree(buffer);
    held_.clear();
    Seconds(10);
    EXPECT_EQ(Logs(), (std::vector<std::string>{LOWER_CROSSED}));
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL);
    EXPECT_EQ(Counts().history, 1u);
    EXPECT_EQ(peer_->config.enabled, 1u);
}

// The limits and the lengthening, set by SET BGP BACKOFF: the back-off
// times of one episode and how it ends.
TEST_F(bgpBackOffTest, LimitsAndLengtheningFromTheCommand)
{
    struct caseT {
        const char *command;
        std::vector<uint32_t> times;  // the back-off lengths logged, in order
        std::vector<std::string> last;  // the log lines that end the episode
    } cases[] = {
        {"set bgp backoff mult=200 step=2 cons=5", {10, 20, 20, 40, 40},
         {"Consecutive BACKOFF limit reached 5. Disabling Peers"}},
        {"set bgp backoff cons=0 total=3 base=4", {4, 4, 4}, {"Total BACKOFF limit reached 3. Disabling Peers"}},
        {"set bgp backoff cons=2 total=2 base=1", {1, 1},
         {"Consecutive BACKOFF limit reached 2. Disabling Peers", "Total BACKOFF limit reached 2. Disabling Peers"}},
        // Both limits 0: the first crossing gives up at once.
        {"set bgp backoff cons=0 total=0", {}, {}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.command);
        bgpPeerDisable(peer_);
        bgpProcessBackOffInit();
        bgpPeerEnable(peer_);
        ASSERT_EQ(State(), BGP_BACKOFF_NORMAL);
        EXPECT_NE(Run(c.command).find("Operation successful"), std::string::npos);
        Logs();
        PoolAt(HIGH_f);
        std::vector<std::string> expected = {UPPER_CROSSED};
        for (uint32_t k = 0; k < c.times.size(); ++k)
            expected.push_back(backingOff(95, c.times[k], k));
        expected.insert(expected.end(), c.last.begin(), c.last.end());
        for (uint32_t s = 0; s < 200 && State() == BGP_BACKOFF_BACKED_OFF; ++s)
            Seconds(1);
        EXPECT_EQ(Logs(), expected);
        EXPECT_EQ(State(), BGP_BACKOFF_PEER_DISABLED);
        EXPECT_EQ(peer_->config.enabled, 0u);
        PoolAt(0);
    }
}

TEST_F(bgpBackOffTest, ThresholdsAndTheSwitchFromTheCommands)
{
    EXPECT_NE(Run("set bgp backoff=50 low=60")
                  .find("BACKOFF parameter value 50 too low; must be greater than LOW parameter value 60"),
              std::string::npos);
    const std::string taken = Run("set bgp backoff=85 low=70");
    EXPECT_NE(taken.find("Backoff Upper Threshold is now 85"), std::string::npos) << taken;
    EXPECT_NE(taken.find("Backoff Lower Threshold is now 70"), std::string::npos) << taken;
    PoolAt(MIDDLE_f);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"Upper BACKOFF threshold reached.  Initiating Lower threshold 70%",
                                                backingOff(85, 10, 0)}))
        << "the watches took the new thresholds";
    PoolAt(75);
    EXPECT_EQ(State(), BGP_BACKOFF_BACKED_OFF);
    PoolAt(70);
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL);

    // Disabled, nothing watches; enabled again with a peer up, NORMAL.
    EXPECT_NE(Run("disable bgp backoff").find("Backoff functionality has been disabled"), std::string::npos);
    EXPECT_NE(Run("disable bgp backoff").find("BACKOFF is already disabled"), std::string::npos);
    EXPECT_EQ(State(), BGP_BACKOFF_DISABLED);
    PoolAt(HIGH_f);
    EXPECT_EQ(State(), BGP_BACKOFF_DISABLED);
    EXPECT_TRUE(Logs().empty());
    EXPECT_TRUE(SliceRuns());
    EXPECT_NE(Run("enable bgp backoff").find("Backoff functionality has been enabled"), std::string::npos);
    EXPECT_EQ(State(), BGP_BACKOFF_NORMAL);
    Look();
    EXPECT_EQ(State(), BGP_BACKOFF_BACKED_OFF);

    // With no peer enabled there is nothing to back off for.
    bgpPeerDisable(peer_);
    EXPECT_EQ(State(), BGP_BACKOFF_PEER_DISABLED);
    EXPECT_EQ(Counts().upperActive + Counts().lowerActive, 0u);
}

TEST_F(bgpBackOffTest, HoldTimersStartAgainWhileBackedOff)
{
    bgpConnT *conn = &peer_->active;
    bgpPeerHoldTimeOut(reinterpret_cast<uintptr_t>(conn));
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{conn, BGP_EV_HOLD_TMR_EXP}}));
    PoolAt(HIGH_f);
    bgpPeerHoldTimeOut(reinterpret_cast<uintptr_t>(conn));
    EXPECT_TRUE(Events().empty());
    EXPECT_NE(utlTimerIsRunning(&conn->holdTimer), 0u);
    utlTimerStop(&conn->holdTimer);
}

TEST_F(bgpBackOffTest, TraceDisplayAndConfigurationLines)
{
    bgpTraceOn(16);
    PoolAt(HIGH_f);
    bgpTraceOff();
    const std::string traced = cmdDriverCollect().text();
    EXPECT_NE(traced.find("bgpProcessBackoffThresholdUpper: State=       NORMAL\r\nbgpProcessRunBackOffCommand\r\n"),
              std::string::npos)
        << traced;
    cmdDriverDiscard();
    const std::string shown = Run("show bgp backoff");
    for (const char *line : {"command status           ENABLED \r\n", "backOff state         BACKED OFF \r\n",
                             "total hist backOffs            0\r\n", "consecutive backOffs limit     5\r\n",
                             "Timeout length (sec)          10\r\n", "Mem Upper Threshold Value     95%\r\n",
                             "Mem Upper Notify           FALSE\r\n", "Mem Lower Notify            TRUE\r\n",
                             "Current Mem use               97%\r\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;

    struct caseT {
        const char *command;
        std::string lines;
    } cases[] = {
        {"", ""},
        {"set bgp backoff step=3", "set bgp backoff=95 low=90 mult=100 base=10 step=3 cons=5 total=0\r\n"},
        {"disable bgp backoff",
         "set bgp backoff=95 low=90 mult=100 base=10 step=3 cons=5 total=0\r\ndis bgp bac\r\n"},
        {"set bgp backoff step=1", "dis bgp bac\r\n"},
        {"set bgp memlimit=70", "dis bgp bac\r\nset bgp memlimit=70\r\n"},
    };
    for (const caseT &c : cases) {
        if (c.command[0] != '\0')
            Run(c.command);
        cmdDriverDiscard();
        bgpBackoffConfigWrite(16);
        bgpMemLimitConfigWrite(16);
        EXPECT_EQ(cmdDriverCollect().text(), c.lines) << c.command;
    }
}

// BGP's own share: the limit disables the peers once, then waits for the
// re-arm time before it can again.
TEST_F(bgpBackOffTest, MemoryLimitDisablesThePeersOncePerRearmTime)
{
    bgpPeerT *second = Peer(R2_f, 65003);
    ASSERT_NE(second, nullptr);
    bgpPeerEnable(second);
    EXPECT_NE(Run("set bgp memlimit=3").find("Operation successful"), std::string::npos);
    const uint32_t total = monoAppBufferPool_g.totalCount;
    Hold(total * 3 / 100 + 1);
    uint32_t buffers = 0;
    uint32_t percent = 0;
    ASSERT_EQ(utlFreeOwnerUsageGet(BGP_MODULE_ID, &buffers, &percent), 0u);
    const std::vector<std::string> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("BGP MEMLIMIT reached 3%. Peers disabled. BGP 3% (", 0), 0u) << logs[0];
    EXPECT_NE(logs[0].find("), IP 0% (0)"), std::string::npos) << logs[0];
    EXPECT_EQ(peer_->config.enabled + second->config.enabled, 0u);
    const std::string shown = Run("show bgp memlimit");
    EXPECT_NE(shown.find("BGP Memory Limit:  3%,   Actual Use:  " + std::to_string(percent) + "%\r\n"),
              std::string::npos)
        << shown;

    // Within the re-arm time the limit stays quiet.
    bgpPeerEnable(peer_);
    Look();
    Seconds(BGP_MEM_LIMIT_REARM_SECONDS - 1);
    Look();
    EXPECT_TRUE(Logs().empty());
    EXPECT_EQ(peer_->config.enabled, 1u);
    Seconds(1);
    Look();
    EXPECT_EQ(Logs().size(), 1u);
    EXPECT_EQ(peer_->config.enabled, 0u);
}

}  // namespace
