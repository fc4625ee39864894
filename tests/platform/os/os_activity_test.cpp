// The clock, its alarm and the activities that wait for alarms and
// semaphores, taken by priority.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "os.h"
#include "os_test_wait.h"

namespace {

constexpr uint32_t OS_FRACTION_PER_MS = 4294967;  // 2^32 / 1000, rounded down

osTimeT Later(osTimeT time, uint32_t milliseconds)
{
    uint64_t fraction = time.fraction + static_cast<uint64_t>(milliseconds % 1000) * OS_FRACTION_PER_MS;
    time.seconds += static_cast<int32_t>(milliseconds / 1000 + (fraction >> 32));
    time.fraction = static_cast<uint32_t>(fraction);
    return time;
}

osObjectT NewActivity(uint32_t priority, uintptr_t identification)
{
    osObjectT activity = 0;
    EXPECT_EQ(OsActivityCreate(OsThreadCurrent(), priority, FALSE, identification, &activity),
              Success);
    return activity;
}

// An alarm relative 0: due at once.
osObjectT DueClock()
{
    osObjectT clock = 0;
    EXPECT_EQ(OsClockCreate(&clock), Success);
    osTimeT now{0, 0};
    EXPECT_EQ(OsClockAlarmSet(clock, TRUE, &now, nullptr), Success);
    return clock;
}

bool CheckOnce(uintptr_t *identification)
{
    BOOL completed = TRUE;
    osErrorT status = Failure;
    EXPECT_EQ(OsActivityCheck(&completed, identification, &status), Success);
    return completed == TRUE;
}

}  // namespace

TEST(OsClock, TimeIsMonotonicInSecondsAndFraction)
{
    osTimeT before = OsTimeNow();
    std::this_thread::sleep_for(10ms);
    osTimeT after = OsTimeNow();
    uint64_t a = (static_cast<uint64_t>(before.seconds) << 32) | before.fraction;
    uint64_t b = (static_cast<uint64_t>(after.seconds) << 32) | after.fraction;
    EXPECT_GE(b - a, 10ull * OS_FRACTION_PER_MS);
    EXPECT_LT(b - a, 1000ull * OS_FRACTION_PER_MS);
}

TEST(OsClock, SleepsLastAtLeastTheirTime)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsSleepMicroseconds(20000), Success);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsSleepSeconds(0), Success);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(OsActivity, AlarmFiftyMillisecondsAheadCompletesItsActivity)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT clock = 0;
        ASSERT_EQ(OsClockCreate(&clock), Success);
        osObjectT activity = NewActivity(10, 0xA1A1);
        auto start = std::chrono::steady_clock::now();
        osTimeT now;
        ASSERT_EQ(OsClockTimeGet(clock, &now), Success);
        osTimeT when = Later(now, 50);
        ASSERT_EQ(OsClockAlarmSet(clock, FALSE, &when, nullptr), Success);
        ASSERT_EQ(OsAsyncWait(clock, activity), Success);

        uintptr_t identification = 0;
        EXPECT_FALSE(CheckOnce(&identification));
        osErrorT status = Failure;
        ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
        EXPECT_EQ(identification, 0xA1A1u);
        EXPECT_EQ(status, Success);
        // The expiry was consumed: nothing more completes.
        EXPECT_FALSE(CheckOnce(&identification));
        OsObjectClose(activity);
        OsObjectClose(clock);
    }));
}

TEST(OsActivity, PeriodicAlarmCompletesOncePerPostedWait)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT clock = 0;
        ASSERT_EQ(OsClockCreate(&clock), Success);
        osObjectT activity = NewActivity(10, 7);
        osTimeT first{0, 10 * OS_FRACTION_PER_MS};
        osTimeT period{0, 10 * OS_FRACTION_PER_MS};
        ASSERT_EQ(OsClockAlarmSet(clock, TRUE, &first, &period), Success);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(OsAsyncWait(clock, activity), Success);
            uintptr_t identification = 0;
            osErrorT status = Failure;
            ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
            EXPECT_EQ(identification, 7u);
        }
        ASSERT_EQ(OsClockAlarmClear(clock), Success);
        ASSERT_EQ(OsAsyncWait(clock, activity), Success);
        std::this_thread::sleep_for(30ms);
        uintptr_t identification = 0;
        EXPECT_FALSE(CheckOnce(&identification));
        OsObjectClose(activity);
        OsObjectClose(clock);
    }));
}

// A task held off for several periods of a periodic alarm (a loaded host)
// loses none of them: each completes one of its next waits at once, and a
// cleared alarm owes nothing.
TEST(OsActivity, PeriodsPassedWithoutAWaitEachCompleteOneOfTheNext)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT clock = 0;
        ASSERT_EQ(OsClockCreate(&clock), Success);
        osObjectT activity = NewActivity(10, 9);
        osTimeT period{0, 10 * OS_FRACTION_PER_MS};
        ASSERT_EQ(OsClockAlarmSet(clock, TRUE, &period, &period), Success);
        std::this_thread::sleep_for(105ms);
        uint32_t atOnce = 0;
        uintptr_t identification = 0;
        while (atOnce < 10) {
            ASSERT_EQ(OsAsyncWait(clock, activity), Success);
            if (!CheckOnce(&identification))
                break;
            EXPECT_EQ(identification, 9u);
            ++atOnce;
        }
        EXPECT_EQ(atOnce, 10u);
        ASSERT_EQ(OsActivityReset(activity), Success);

        std::this_thread::sleep_for(35ms);
        ASSERT_EQ(OsClockAlarmClear(clock), Success);
        ASSERT_EQ(OsAsyncWait(clock, activity), Success);
        std::this_thread::sleep_for(30ms);
        EXPECT_FALSE(CheckOnce(&identification));
        OsObjectClose(activity);
        OsObjectClose(clock);
    }));
}

TEST(OsActivity, AWaitThatLostAnExpiryToAnotherIsToldOfTheNext)
{
    // Two waits on one periodic clock: the first report takes the expiry,
    // the other's finds nothing and must still hear of the next one; the
    // wait left alone then completes once a period.
    ASSERT_TRUE(RunBounded([] {
        osObjectT clock = 0;
        ASSERT_EQ(OsClockCreate(&clock), Success);
        const osObjectT activities[] = {NewActivity(10, 1), NewActivity(10, 2)};
        osTimeT first{0, 10 * OS_FRACTION_PER_MS};
        osTimeT period{0, 10 * OS_FRACTION_PER_MS};
        ASSERT_EQ(OsClockAlarmSet(clock, TRUE, &first, &period), Success);
        for (const osObjectT activity : activities)
            ASSERT_EQ(OsAsyncWait(clock, activity), Success);
        uintptr_t winner = 0;
        osErrorT status = Failure;
        ASSERT_EQ(OsActivityWaitAny(&winner, &status), Success);
        ASSERT_TRUE(winner == 1 || winner == 2) << winner;
        const uintptr_t other = 3 - winner;
        for (int round = 0; round < 5; ++round) {
            uintptr_t identification = 0;
            ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
            EXPECT_EQ(identification, other) << round;
            ASSERT_EQ(OsAsyncWait(clock, activities[other - 1]), Success);
        }
        for (const osObjectT activity : activities)
            OsObjectClose(activity);
        OsObjectClose(clock);
    }));
}

TEST(OsActivity, ReadyActivitiesComeHighestPriorityFirst)
{
    ASSERT_TRUE(RunBounded([] {
        const uint32_t priorities[] = {10, 200, 100, 200};
        std::vector<osObjectT> clocks;
        std::vector<osObjectT> activities;
        for (size_t i = 0; i < std::size(priorities); ++i) {
            clocks.push_back(DueClock());
            activities.push_back(NewActivity(priorities[i], i));
            ASSERT_EQ(OsAsyncWait(clocks.back(), activities.back()), Success);
        }
        std::this_thread::sleep_for(20ms);
        std::vector<uintptr_t> order;
        uintptr_t identification = 0;
        while (CheckOnce(&identification)) {
            order.push_back(identification);
        }
        // Equal priorities in the order they completed.
        EXPECT_EQ(order.size(), 4u);
        EXPECT_EQ(order[2], 2u);
        EXPECT_EQ(order[3], 0u);
        EXPECT_TRUE((order[0] == 1 && order[1] == 3) || (order[0] == 3 && order[1] == 1));
        for (size_t i = 0; i < clocks.size(); ++i) {
            OsObjectClose(activities[i]);
            OsObjectClose(clocks[i]);
        }
    }));
}

TEST(OsActivity, SemaphoreWaitTakesOneCount)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateCounting(1, &semaphore), Success);
        osObjectT activity = NewActivity(50, 0x5E);
        uintptr_t identification = 0;

        // A count that is there completes the wait at once.
        ASSERT_EQ(OsAsyncWait(semaphore, activity), Success);
        EXPECT_TRUE(CheckOnce(&identification));
        EXPECT_EQ(identification, 0x5Eu);
        uint32_t value = 9;
        ASSERT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
        EXPECT_EQ(value, 0u);

        // Otherwise the release of another thread completes it.
        ASSERT_EQ(OsAsyncWait(semaphore, activity), Success);
        EXPECT_FALSE(CheckOnce(&identification));
        std::thread([semaphore] {
            std::this_thread::sleep_for(20ms);
            OsSemaphoreRelease(semaphore);
        }).detach();
        osErrorT status = Failure;
        ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
        EXPECT_EQ(status, Success);
        ASSERT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
        EXPECT_EQ(value, 0u);
        OsObjectClose(activity);
    }));
}

TEST(OsActivity, TwoActivitiesOnOneSemaphoreEachTakeACount)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
        osObjectT first = NewActivity(1, 1);
        osObjectT second = NewActivity(1, 2);
        ASSERT_EQ(OsAsyncWait(semaphore, first), Success);
        ASSERT_EQ(OsAsyncWait(semaphore, second), Success);
        ASSERT_EQ(OsSemaphoreRelease(semaphore), Success);
        ASSERT_EQ(OsSemaphoreRelease(semaphore), Success);
        uintptr_t identification = 0;
        osErrorT status = Failure;
        ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
        uintptr_t other = 0;
        ASSERT_EQ(OsActivityWaitAny(&other, &status), Success);
        EXPECT_EQ(identification + other, 3u);
        OsObjectClose(first);
        OsObjectClose(second);
    }));
}

TEST(OsActivity, ResetWithdrawsAndABusyActivityRefusesASecondWait)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT clock = DueClock();
        osObjectT other = DueClock();
        osObjectT activity = NewActivity(1, 1);
        ASSERT_EQ(OsAsyncWait(clock, activity), Success);
        EXPECT_EQ(OsAsyncWait(other, activity), ActivityBusy);
        ASSERT_EQ(OsActivityReset(activity), Success);
        std::this_thread::sleep_for(20ms);
        uintptr_t identification = 0;
        EXPECT_FALSE(CheckOnce(&identification));

        // A completed activity that is reset is not reported either, and
        // the semaphore count its completion took goes back.
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
        ASSERT_EQ(OsAsyncWait(semaphore, activity), Success);
        ASSERT_EQ(OsActivityReset(activity), Success);
        EXPECT_FALSE(CheckOnce(&identification));
        uint32_t value = 0;
        ASSERT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
        EXPECT_EQ(value, 1u);
        OsObjectClose(semaphore);
        EXPECT_EQ(OsAsyncWait(activity, activity), IllegalObjectType);
        OsObjectClose(activity);
        OsObjectClose(clock);
        OsObjectClose(other);
    }));
}

TEST(OsActivity, ReadinessIsSeenWithinEightCompletionsOfABurst)
{
    ASSERT_TRUE(RunBounded([] {
        // An alarm due again at each completion, as a burst of due timers
        // re-arms one alarm, and a semaphore released before the burst,
        // seen on its descriptor.
        constexpr int burst = 20;
        const osObjectT clock = DueClock();
        const osObjectT alarm = NewActivity(50, 0xA1);
        ASSERT_EQ(OsAsyncWait(clock, alarm), Success);
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
        const osObjectT waiter = NewActivity(50, 0x5E);
        ASSERT_EQ(OsAsyncWait(semaphore, waiter), Success);
        ASSERT_EQ(OsSemaphoreRelease(semaphore), Success);

        int alarms = 0;
        int seenAt = -1;
        for (int pass = 0; pass <= burst; ++pass) {
            uintptr_t identification = 0;
            osErrorT status = Failure;
            ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
            if (identification == 0x5E) {
                seenAt = pass;
                continue;
            }
            ASSERT_EQ(identification, 0xA1u);
            if (++alarms < burst) {
                const osTimeT now{0, 0};
                ASSERT_EQ(OsClockAlarmSet(clock, TRUE, &now, nullptr), Success);
                ASSERT_EQ(OsAsyncWait(clock, alarm), Success);
            }
        }
        EXPECT_EQ(alarms, burst);
        EXPECT_GE(seenAt, 0);
        EXPECT_LE(seenAt, 8);
        OsObjectClose(waiter);
        OsObjectClose(semaphore);
        OsObjectClose(alarm);
        OsObjectClose(clock);
    }));
}

// The sleep on a semaphore or the task's activities: a count is taken, a
// completion is left on the task's ready list, and a release from another
// thread ends the sleep.
TEST(OsActivityOrSemaphoreWait, TakesTheCountOrLeavesTheCompletion)
{
    osObjectT wake = 0;
    osObjectT other = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(1, &wake), Success);
    ASSERT_EQ(OsSemaphoreCreateCounting(1, &other), Success);
    BOOL taken = FALSE;
    EXPECT_EQ(OsActivityOrSemaphoreWait(wake, &taken), Success);
    EXPECT_EQ(taken, TRUE);
    EXPECT_EQ(OsSemaphoreTryWait(wake), WouldBlock);

    osObjectT activity = NewActivity(10, 0x45);
    ASSERT_EQ(OsAsyncWait(other, activity), Success);
    EXPECT_EQ(OsActivityOrSemaphoreWait(wake, &taken), Success);
    EXPECT_EQ(taken, FALSE);
    uintptr_t identification = 0;
    EXPECT_TRUE(CheckOnce(&identification));
    EXPECT_EQ(identification, 0x45u);

    // Nothing due: sleeps until the release; a completion arriving through
    // epoll while it sleeps also ends it.
    std::thread releaser([wake] {
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(OsSemaphoreRelease(wake), Success);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsActivityOrSemaphoreWait(wake, &taken), Success);
    EXPECT_EQ(taken, TRUE);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
    releaser.join();

    ASSERT_EQ(OsAsyncWait(other, activity), Success);
    std::thread completer([other] {
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(OsSemaphoreRelease(other), Success);
    });
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsActivityOrSemaphoreWait(wake, &taken), Success);
    EXPECT_EQ(taken, FALSE);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
    completer.join();
    EXPECT_TRUE(CheckOnce(&identification));
    EXPECT_EQ(OsSemaphoreTryWait(wake), WouldBlock);

    EXPECT_EQ(OsObjectClose(activity), Success);
    EXPECT_EQ(OsObjectClose(other), Success);
    EXPECT_EQ(OsObjectClose(wake), Success);
}

// With no AddressSpace started, the wait for an end sleeps until a wait
// posted on an activity of the task comes due, and leaves the completion.
TEST(OsBootAddressSpaceEndWait, AnActivitysCompletionEndsItAndStaysToBeTaken)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
    osObjectT activity = NewActivity(10, 0x46);
    ASSERT_EQ(OsAsyncWait(semaphore, activity), Success);
    std::thread releaser([semaphore] {
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(OsSemaphoreRelease(semaphore), Success);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsBootAddressSpaceEndWait(), Success);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
    releaser.join();
    uintptr_t identification = 0;
    EXPECT_TRUE(CheckOnce(&identification));
    EXPECT_EQ(identification, 0x46u);
    EXPECT_EQ(OsObjectClose(activity), Success);
    EXPECT_EQ(OsObjectClose(semaphore), Success);
}
