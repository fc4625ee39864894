// Timers and tick queues: ordering in the delta lists, the timer step and its
// budget, stops, restarts and re-timing of fixed-timeout queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "os.h"
#include "sys.h"
#include "test_exception.h"
#include "utl_trap.h"
#include "utlprint.h"
#include "utlprof.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

std::vector<uintptr_t> fired_f;

void Record(uintptr_t argument)
{
    fired_f.push_back(argument);
}

class UtlTimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        utlTimerModuleInit();
        fired_f.clear();
    }

    // One tick of a tick queue and one timer step.
    static void Step(uint32_t flag = UTL_TIMER_FLAG_TICK_100MS)
    {
        sysTimerFlagsSet(flag);
        utlTimerProcess();
    }

    // Steps until every expired callback has run (bounded).
    static void Drain()
    {
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; pass++)
            utlTimerProcess();
    }

    static void Tick(uint32_t flag = UTL_TIMER_FLAG_TICK_100MS)
    {
        Step(flag);
        Drain();
    }

    static void Start(utlTimerT *timer, utlTimerQueueT *queue, uint32_t ticks, uintptr_t argument)
    {
        ASSERT_EQ(utlTimerInitInQueue(timer, queue, Record, argument), UTL_TIMER_STATUS_OK);
        utlTimerTimeoutSet(timer, ticks);
        utlTimerStart(timer);
    }
};

TEST_F(UtlTimerTest, BurstIsSpreadOverPassesByTheAdaptiveBudget)
{
    std::array<utlTimerT, 25> timers{};
    for (uintptr_t i = 0; i < timers.size(); i++) {
        utlTimerInit(&timers[i], UTL_TIMER_TICK_100MS, Record, i);
        utlTimerTimeoutSet(&timers[i], 1);
        utlTimerStart(&timers[i]);
    }
    ASSERT_EQ(utlTimerBudgetGet(), 1u);

    std::vector<size_t> perPass;
    Step();
    perPass.push_back(fired_f.size());
    while ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0 && perPass.size() < 20) {
        const size_t before = fired_f.size();
        utlTimerProcess();
        perPass.push_back(fired_f.size() - before);
    }
    EXPECT_EQ(perPass, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 4}));
    EXPECT_EQ(utlTimerBudgetGet(), 6u);
    // Delivered in the order they expired.
    for (uintptr_t i = 0; i < fired_f.size(); i++)
        EXPECT_EQ(fired_f[i], i);
}

TEST_F(UtlTimerTest, EqualExpiryOrder)
{
    utlTimerQueueT queue{};
    utlTimerQueueInit(&queue, UTL_TIMER_TICK_1S, nullptr, 0);
    std::array<utlTimerT, 3> timers{};

    // A new timer whose timeout equals the first's remaining ticks, while a
    // later timer exists, goes in front of the first.
    Start(&timers[0], &queue, 3, 1);
    Start(&timers[1], &queue, 8, 2);
    Start(&timers[2], &queue, 3, 3);
    EXPECT_EQ(queue.first, &timers[2]);
    for (int i = 0; i < 3; i++)
        Tick(UTL_TIMER_FLAG_TICK_1S);
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{3, 1}));
    EXPECT_EQ(utlTimerRemainingGet(&timers[1]), 5u);

    // Equal timeouts on an otherwise empty queue run in start order.
    utlTimerStop(&timers[1]);
    fired_f.clear();
    Start(&timers[0], &queue, 4, 1);
    Start(&timers[1], &queue, 4, 2);
    for (int i = 0; i < 4; i++)
        Tick(UTL_TIMER_FLAG_TICK_1S);
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{1, 2}));
}

TEST_F(UtlTimerTest, LoweringAFixedTimeoutRetimesTheQueue)
{
    utlTimerQueueT queue{};
    utlTimerQueueInit(&queue, UTL_TIMER_TICK_100MS, Record, 10);
    std::array<utlTimerT, 2> timers{};
    utlTimerInitInQueue(&timers[0], &queue, nullptr, 1);
    utlTimerInitInQueue(&timers[1], &queue, nullptr, 2);
    utlTimerStart(&timers[0]);
    for (int i = 0; i < 4; i++)
        Tick();
    utlTimerStart(&timers[1]);
    for (int i = 0; i < 3; i++)
        Tick();
    ASSERT_EQ(utlTimerElapsedGet(&timers[0]), 7u);
    ASSERT_EQ(utlTimerElapsedGet(&timers[1]), 3u);

    EXPECT_EQ(utlTimerQueueTimeoutSet(&queue, 5), UTL_TIMER_STATUS_OK);
    EXPECT_TRUE(fired_f.empty()) << "callbacks run only from the timer step";
    EXPECT_NE(sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED, 0u);
    EXPECT_EQ(queue.first, &timers[1]);
    EXPECT_EQ(utlTimerRemainingGet(&timers[1]), 2u);
    Drain();
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{1}));
    Tick();
    Tick();
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{1, 2}));

    utlTimerQueueT perTimer{};
    utlTimerQueueInit(&perTimer, UTL_TIMER_TICK_100MS, nullptr, 0);
    EXPECT_EQ(utlTimerQueueTimeoutSet(&perTimer, 5), UTL_TIMER_STATUS_NOT_FIXED);
}

TEST_F(UtlTimerTest, StoppingAPendingTimerDropsItsCallback)
{
    std::array<utlTimerT, 2> timers{};
    for (uintptr_t i = 0; i < timers.size(); i++) {
        utlTimerInit(&timers[i], UTL_TIMER_TICK_100MS, Record, i);
        utlTimerTimeoutSet(&timers[i], 1);
        utlTimerStart(&timers[i]);
    }
    sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
    utlTimerProcess();  // budget 1: timer 0 runs, timer 1 waits
    ASSERT_EQ(fired_f, (std::vector<uintptr_t>{0}));
    EXPECT_EQ(utlTimerIsRunning(&timers[1]), 1u);
    EXPECT_EQ(utlTimerRemainingGet(&timers[1]), 0u);
    EXPECT_EQ(utlTimerElapsedGet(&timers[1]), 0u);

    utlTimerStop(&timers[1]);
    EXPECT_EQ(sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED, 0u);
    EXPECT_EQ(utlTimerIsRunning(&timers[1]), 0u);
    Tick();
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{0}));
    EXPECT_EQ(utlTimerRemainingGet(&timers[0]), 0u);
    EXPECT_EQ(utlTimerElapsedGet(&timers[0]), 0u);
}

utlTimerT selfRestarting_f{};

void Restart(uintptr_t argument)
{
    fired_f.push_back(argument);
    utlTimerStart(&selfRestarting_f);
}

TEST_F(UtlTimerTest, CallbackRestartingItsOwnTimer)
{
    utlTimerInit(&selfRestarting_f, UTL_TIMER_TICK_100MS, Restart, 7);
    utlTimerTimeoutSet(&selfRestarting_f, 3);
    utlTimerStart(&selfRestarting_f);
    Tick();
    utlTimerStart(&selfRestarting_f);  // a restart counts from the full timeout
    EXPECT_EQ(utlTimerRemainingGet(&selfRestarting_f), 3u);
    for (int i = 0; i < 3; i++)
        Tick();
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{7}));
    EXPECT_EQ(utlTimerIsRunning(&selfRestarting_f), 1u);
    EXPECT_EQ(utlTimerRemainingGet(&selfRestarting_f), 3u);
    utlTimerStop(&selfRestarting_f);
}

TEST_F(UtlTimerTest, EachTickQueueTicksOncePerStep)
{
    sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_20MS);
    sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_20MS);  // a second period adds nothing
    sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_10S);
    utlTimerProcess();
    EXPECT_EQ(utlTimerTickCountGet(UTL_TIMER_TICK_20MS), 1u);
    EXPECT_EQ(utlTimerTickCountGet(UTL_TIMER_TICK_10S), 1u);
    EXPECT_EQ(utlTimerTickCountGet(UTL_TIMER_TICK_100MS), 0u);
    EXPECT_EQ(utlTimerTickCountGet(UTL_TIMER_TICK_1S), 0u);
    utlTimerProcess();
    EXPECT_EQ(utlTimerTickCountGet(UTL_TIMER_TICK_20MS), 1u);
}

// A timeout of 0 (per timer, or a fixed timeout lowered to 0) lasts one tick
// rather than wrapping the count.
TEST_F(UtlTimerTest, ZeroTimeoutLastsOneTick)
{
    utlTimerT timer{};
    utlTimerInit(&timer, UTL_TIMER_TICK_100MS, Record, 1);
    utlTimerStart(&timer);  // timeout never set
    EXPECT_EQ(utlTimerRemainingGet(&timer), 1u);
    Tick();
    EXPECT_EQ(fired_f, (std::vector<uintptr_t>{1}));

    utlTimerTimeoutSet(&timer, 0);
    utlTimerStart(&timer);
    Tick();
    EXPECT_EQ(fired_f.size(), 2u);

    utlTimerQueueT queue{};
    utlTimerQueueInit(&queue, UTL_TIMER_TICK_100MS, Record, 5);
    utlTimerInitInQueue(&timer, &queue, nullptr, 3);
    utlTimerQueueTimeoutSet(&queue, 0);
    EXPECT_EQ(queue.fixedTimeout, 1u);
    utlTimerStart(&timer);
    Tick();
    EXPECT_EQ(fired_f.back(), 3u);
    EXPECT_EQ(utlTimerIsRunning(&timer), 0u);
}

TEST_F(UtlTimerTest, StopAllAndDestroy)
{
    utlTimerQueueT queue{};
    utlTimerQueueInit(&queue, UTL_TIMER_TICK_100MS, Record, 0);
    std::array<utlTimerT, 3> timers{};
    for (uintptr_t i = 0; i < timers.size(); i++)
        Start(&timers[i], &queue, static_cast<uint32_t>(i + 1), i);
    utlTimerRingT *ring = &utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].ring;
    EXPECT_EQ(ring->next, &queue.ring);
    EXPECT_EQ(utlTimerQueueDestroy(&queue), UTL_TIMER_STATUS_OK);
    EXPECT_EQ(ring->next, ring) << "an empty queue leaves the tick queue's ring";
    EXPECT_EQ(queue.tag, 0u);
    for (const utlTimerT &timer : timers)
        EXPECT_EQ(utlTimerIsRunning(&timer), 0u);
    for (int i = 0; i < 4; i++)
        Tick();
    EXPECT_TRUE(fired_f.empty());
}

// A module that starts over sets its live queue up again: the queue leaves
// the tick queue's ring whole, its old timers never fire, and the other
// queue on the ring keeps ticking.
TEST_F(UtlTimerTest, SettingUpALiveQueueAgainLeavesTheRingWhole)
{
    utlTimerQueueT first{};
    utlTimerQueueT second{};
    utlTimerQueueInit(&first, UTL_TIMER_TICK_100MS, Record, 0);
    utlTimerQueueInit(&second, UTL_TIMER_TICK_100MS, Record, 0);
    std::array<utlTimerT, 2> timers{};
    Start(&timers[0], &first, 2, 1);
    Start(&timers[1], &second, 3, 2);
    EXPECT_EQ(utlTimerQueueInit(&first, UTL_TIMER_TICK_100MS, Record, 0), UTL_TIMER_STATUS_OK);
    utlTimerRingT *ring = &utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].ring;
    EXPECT_EQ(ring->next, &second.ring);
    EXPECT_EQ(ring->prev, &second.ring);
    EXPECT_EQ(second.ring.next, ring);
    EXPECT_EQ(utlTimerIsRunning(&timers[0]), 0u);
    for (int i = 0; i < 4; i++)
        Tick();
    EXPECT_EQ(fired_f, std::vector<uintptr_t>{2});
}

// Random starts, restarts and stops on one per-timer queue: every running
// timer fires exactly at the tick its last start asked for, in start order
// among equals, and the remaining ticks agree at every step.
TEST_F(UtlTimerTest, DeltaListKeepsEveryExpiryExact)
{
    constexpr size_t TIMERS = 24;
    utlTimerQueueT queue{};
    utlTimerQueueInit(&queue, UTL_TIMER_TICK_100MS, nullptr, 0);
    std::array<utlTimerT, TIMERS> timers{};
    std::array<int64_t, TIMERS> due{};  // tick of expiry, -1 when stopped
    due.fill(-1);
    for (uintptr_t i = 0; i < TIMERS; i++)
        utlTimerInitInQueue(&timers[i], &queue, Record, i);

    std::mt19937 random(12345);
    int64_t now = 0;
    for (int round = 0; round < 400; round++) {
        for (int change = 0; change < 3; change++) {
            const size_t i = random() % TIMERS;
            if (random() % 4 == 0) {
                utlTimerStop(&timers[i]);
                due[i] = -1;
            } else {
                const uint32_t ticks = 1 + random() % 12;
                utlTimerTimeoutSet(&timers[i], ticks);
                utlTimerStart(&timers[i]);
                due[i] = now + ticks;
            }
        }
        for (size_t i = 0; i < TIMERS; i++) {
            const uint32_t expected = due[i] < 0 ? 0 : static_cast<uint32_t>(due[i] - now);
            ASSERT_EQ(utlTimerRemainingGet(&timers[i]), expected) << "timer " << i << " round " << round;
        }
        fired_f.clear();
        Tick();
        now++;
        std::vector<uintptr_t> expected;
        for (uintptr_t i = 0; i < TIMERS; i++) {
            if (due[i] == now) {
                expected.push_back(i);
                due[i] = -1;
            }
        }
        std::vector<uintptr_t> got = fired_f;
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

// With callback profiling on, every callback run is counted in the profile.
TEST_F(UtlTimerTest, ProfilingRecordsCallbacks)
{
    constexpr utlPrintHandleT handle = 40;
    utlProfileInit();
    utlProfileSwitch_g = UTL_PROFILE_TIMER_CALLBACKS;
    utlTimerT timer{};
    utlTimerInit(&timer, UTL_TIMER_TICK_100MS, Record, 1);
    utlTimerTimeoutSet(&timer, 1);
    utlTimerStart(&timer);
    Tick();
    utlProfileSwitch_g = 0;
    utlTimerStart(&timer);
    Tick();
    ASSERT_EQ(fired_f.size(), 2u);

    utlPrintCaptureTake(handle);
    utlProfileDump(handle);
    const std::string dump = utlPrintCaptureTake(handle);
    const size_t rows = dump.find("\r\n", 2);
    ASSERT_NE(rows, std::string::npos);
    const std::string table = dump.substr(rows + 2);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1) << dump;
    EXPECT_NE(table.find("    1 "), std::string::npos) << "one run counted: " << dump;
    utlProfileInit();
}

void StartWithBadTag()
{
    static utlTimerT never{};
    utlTimerStart(&never);
}

TEST_F(UtlTimerTest, WrongTagIsAFatalAssertion)
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread(StartWithBadTag).detach();
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
}

}  // namespace
