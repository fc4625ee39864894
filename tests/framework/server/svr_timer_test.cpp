// Framework timers on a framework thread, driven through its event loop.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "svr_event.h"
#include "svr_timer.h"
#include "test_thread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr svrHandleT unknownTimer = 0x07FFFFFE;

// What a timer's callback saw of its timer when it ran.
struct Fired {
    svrHandleT handle;
    uintptr_t argument;
    uint32_t state;
    osTimeT timeoutTime;
    Clock::time_point when;
};

// Written by callbacks on the framework thread, read there or after the join.
std::vector<Fired> fired_f;

void Record(svrHandleT handle, uintptr_t argument)
{
    const svrTimerT *timer = SvrTimerFind(handle);
    ASSERT_NE(timer, nullptr);
    fired_f.push_back({handle, argument, timer->state, timer->timeoutTime, Clock::now()});
}

// Runs completed events of the calling thread until `done` holds; false
// when `limit` passes first.
bool RunEventsUntil(const std::function<bool()> &done, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        uint32_t handled = 0;
        EXPECT_EQ(SvrEventRunOne(FALSE, &handled), SVR_STATUS_SUCCESS);
        if (!handled)
            std::this_thread::sleep_for(1ms);
    }
    return true;
}

void RunEventsFor(Clock::duration span)
{
    RunEventsUntil([] { return false; }, span);
}

svrHandleT Create(uint64_t ms, BOOL periodic, uintptr_t argument = 0)
{
    svrHandleT handle = 0;
    EXPECT_EQ(TimerCreate(ms, periodic, Record, argument, &handle), SVR_STATUS_SUCCESS);
    return handle;
}

uint32_t StateOf(svrHandleT handle)
{
    const svrTimerT *timer = SvrTimerFind(handle);
    return timer != nullptr ? timer->state : 0xFFFFFFFF;
}

class SvrTimer : public ::testing::Test {
protected:
    void SetUp() override { fired_f.clear(); }
};

TEST_F(SvrTimer, CreateKeepsThePeriodAndLeavesTheTimerStopped)
{
    RunOnFrameworkThread([] {
        const svrHandleT handle = Create(1500, FALSE);
        EXPECT_EQ(SvrGetHandleType(handle), SVR_HANDLE_TYPE_TIMER);
        const svrTimerT *timer = SvrTimerFind(handle);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->period.seconds, 1);
        EXPECT_EQ(timer->period.fraction, 500u * 4294967u);
        EXPECT_EQ(timer->state, SVR_TIMER_STATE_STOPPED);
        EXPECT_EQ(timer->timeoutTime.seconds, 0);
        EXPECT_EQ(timer->timeoutTime.fraction, 0u);

        uint64_t ms = 0;
        EXPECT_EQ(TimerPeriodGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_EQ(ms, 1500u);
        BOOL flag = FALSE;
        EXPECT_EQ(TimerIsStopped(handle, &flag), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(flag);

        // Handles are distinct within the thread.
        EXPECT_NE(Create(10, FALSE), handle);
    });
}

TEST_F(SvrTimer, CreateRefusesMissingCallbackOrOutPointer)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0x12345678;
        EXPECT_EQ(TimerCreate(10, FALSE, nullptr, 0, &handle), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(TimerCreate(10, FALSE, Record, 0, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(SvrTimerControlInitialise(nullptr), SVR_STATUS_NULL_POINTER);
    });
}

TEST_F(SvrTimer, OperationsRefuseUnknownHandlesAndNullOutPointers)
{
    RunOnFrameworkThread([] {
        const svrHandleT known = Create(100, FALSE);
        BOOL flag = FALSE;
        uint64_t ms = 0;
        struct Case {
            const char *name;
            std::function<svrStatusT(svrHandleT)> call;
            bool hasOutPointer;
            std::function<svrStatusT(svrHandleT)> callWithNull;
        };
        const std::vector<Case> cases = {
            {"Delete", [](svrHandleT h) { return TimerDelete(h); }, false, {}},
            {"Start", [](svrHandleT h) { return TimerStart(h); }, false, {}},
            {"Pause", [](svrHandleT h) { return TimerPause(h); }, false, {}},
            {"Stop", [](svrHandleT h) { return TimerStop(h); }, false, {}},
            {"IsRunning", [&](svrHandleT h) { return TimerIsRunning(h, &flag); }, true,
             [](svrHandleT h) { return TimerIsRunning(h, nullptr); }},
            {"IsPaused", [&](svrHandleT h) { return TimerIsPaused(h, &flag); }, true,
             [](svrHandleT h) { return TimerIsPaused(h, nullptr); }},
            {"IsStopped", [&](svrHandleT h) { return TimerIsStopped(h, &flag); }, true,
             [](svrHandleT h) { return TimerIsStopped(h, nullptr); }},
            {"RemainingGet", [&](svrHandleT h) { return TimerRemainingGet(h, &ms); }, true,
             [](svrHandleT h) { return TimerRemainingGet(h, nullptr); }},
            {"ElapsedGet", [&](svrHandleT h) { return TimerElapsedGet(h, &ms); }, true,
             [](svrHandleT h) { return TimerElapsedGet(h, nullptr); }},
            {"PeriodSet", [](svrHandleT h) { return TimerPeriodSet(h, 5); }, false, {}},
            {"PeriodicSet", [](svrHandleT h) { return TimerPeriodicSet(h, TRUE); }, false, {}},
            {"PeriodGet", [&](svrHandleT h) { return TimerPeriodGet(h, &ms); }, true,
             [](svrHandleT h) { return TimerPeriodGet(h, nullptr); }},
            {"PeriodicGet", [&](svrHandleT h) { return TimerPeriodicGet(h, &flag); }, true,
             [](svrHandleT h) { return TimerPeriodicGet(h, nullptr); }},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(c.call(unknownTimer), SVR_STATUS_INVALID_HANDLE) << c.name;
            if (c.hasOutPointer) {
                // The pointer is checked before the handle.
                EXPECT_EQ(c.callWithNull(unknownTimer), SVR_STATUS_NULL_POINTER) << c.name;
                EXPECT_EQ(c.callWithNull(known), SVR_STATUS_NULL_POINTER) << c.name;
            }
        }
    });
}

TEST_F(SvrTimer, StateRulesOfStartPauseStopAndPeriodSet)
{
    RunOnFrameworkThread([] {
        const svrHandleT handle = Create(5000, FALSE);
        EXPECT_EQ(TimerPause(handle), SVR_STATUS_INVALID_TIMER_STATE);  // not running

        EXPECT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerStart(handle), SVR_STATUS_INVALID_TIMER_STATE);
        EXPECT_EQ(TimerPeriodSet(handle, 100), SVR_STATUS_INVALID_TIMER_STATE);
        BOOL flag = FALSE;
        EXPECT_EQ(TimerIsRunning(handle, &flag), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(flag);

        EXPECT_EQ(TimerPause(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerPause(handle), SVR_STATUS_INVALID_TIMER_STATE);
        EXPECT_EQ(TimerPeriodSet(handle, 100), SVR_STATUS_INVALID_TIMER_STATE);
        EXPECT_EQ(TimerIsPaused(handle, &flag), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(flag);

        EXPECT_EQ(TimerStop(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerStop(handle), SVR_STATUS_SUCCESS);  // stopping a stopped timer
        EXPECT_EQ(TimerPeriodSet(handle, 100), SVR_STATUS_SUCCESS);
        uint64_t ms = 0;
        EXPECT_EQ(TimerPeriodGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_EQ(ms, 100u);
        EXPECT_EQ(TimerRemainingGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_EQ(ms, 0u);
        EXPECT_EQ(TimerElapsedGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_EQ(ms, 0u);

        // The periodic flag may change in any state.
        EXPECT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerPeriodicSet(handle, TRUE), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerPeriodicGet(handle, &flag), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(flag);
        EXPECT_EQ(TimerStop(handle), SVR_STATUS_SUCCESS);
        RunEventsFor(150ms);
        EXPECT_TRUE(fired_f.empty());
    });
}

TEST_F(SvrTimer, OneShotIsStoppedWhenItsCallbackRuns)
{
    RunOnFrameworkThread([] {
        const svrHandleT handle = Create(30, FALSE, 0xA5A5);
        const auto started = Clock::now();
        ASSERT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(RunEventsUntil([] { return !fired_f.empty(); }, 2s));
        EXPECT_GE(fired_f[0].when - started, 29ms);
        EXPECT_EQ(fired_f[0].handle, handle);
        EXPECT_EQ(fired_f[0].argument, 0xA5A5u);
        EXPECT_EQ(fired_f[0].state, SVR_TIMER_STATE_STOPPED);
        EXPECT_EQ(fired_f[0].timeoutTime.seconds, 0);
        EXPECT_EQ(fired_f[0].timeoutTime.fraction, 0u);
        RunEventsFor(100ms);
        EXPECT_EQ(fired_f.size(), 1u);
        // A one-shot timer runs again when started again.
        ASSERT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(RunEventsUntil([] { return fired_f.size() == 2; }, 2s));
    });
}

TEST_F(SvrTimer, PeriodicIsRunningWithANewTimeoutWhenItsCallbackRuns)
{
    RunOnFrameworkThread([] {
        const svrHandleT handle = Create(40, TRUE);
        ASSERT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(RunEventsUntil([] { return fired_f.size() == 3; }, 3s));
        for (size_t i = 0; i < fired_f.size(); ++i) {
            EXPECT_EQ(fired_f[i].state, SVR_TIMER_STATE_RUNNING) << i;
            if (i > 0) {
                EXPECT_EQ(SvrTimeCompare(fired_f[i].timeoutTime, fired_f[i - 1].timeoutTime),
                          SVR_TIME_LATER)
                    << i;
                EXPECT_GE(fired_f[i].when - fired_f[i - 1].when, 39ms) << i;
            }
        }
        // The next timeout is one period on from the expiry handling.
        EXPECT_LE(SvrTimeToMs(SvrTimeSubtract(fired_f.back().timeoutTime, OsTimeNow())), 40u);
        EXPECT_EQ(TimerStop(handle), SVR_STATUS_SUCCESS);
        RunEventsFor(100ms);
        EXPECT_EQ(fired_f.size(), 3u);
    });
}

TEST_F(SvrTimer, PausedTimerResumesWithTheRemainingTime)
{
    RunOnFrameworkThread([] {
        constexpr uint64_t period = 600;
        const svrHandleT handle = Create(period, FALSE);
        ASSERT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        RunEventsFor(200ms);
        ASSERT_EQ(TimerPause(handle), SVR_STATUS_SUCCESS);
        const svrTimerT *timer = SvrTimerFind(handle);
        ASSERT_NE(timer, nullptr);
        const uint64_t remaining = SvrTimeToMs(timer->remaining);
        EXPECT_LE(remaining, period - 199);
        EXPECT_GT(remaining, 100u);
        EXPECT_EQ(timer->timeoutTime.seconds, 0);

        // While paused nothing runs down and nothing fires.
        RunEventsFor(250ms);
        EXPECT_TRUE(fired_f.empty());
        uint64_t ms = 0;
        EXPECT_EQ(TimerRemainingGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_EQ(ms, remaining);
        EXPECT_EQ(TimerElapsedGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_EQ(ms, SvrTimeToMs(SvrTimeSubtract(timer->period, timer->remaining)));
        EXPECT_NEAR(static_cast<double>(ms + remaining), static_cast<double>(period), 1.0);

        const auto restarted = Clock::now();
        ASSERT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerRemainingGet(handle, &ms), SVR_STATUS_SUCCESS);
        EXPECT_LE(ms, remaining);
        EXPECT_GT(ms + 50, remaining);
        ASSERT_TRUE(RunEventsUntil([] { return !fired_f.empty(); }, 3s));
        EXPECT_GE(fired_f[0].when - restarted, std::chrono::milliseconds(remaining - 2));
    });
}

TEST_F(SvrTimer, DueTimersExpireEarliestFirstOnePerEvent)
{
    RunOnFrameworkThread([] {
        const svrHandleT later = Create(120, FALSE, 2);
        const svrHandleT earlier = Create(100, FALSE, 1);
        ASSERT_EQ(TimerStart(later), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerStart(earlier), SVR_STATUS_SUCCESS);
        std::this_thread::sleep_for(200ms);  // both are due

        for (size_t expected = 1; expected <= 2; ++expected) {
            uint32_t handled = 0;
            const auto deadline = Clock::now() + 2s;
            while (!handled && Clock::now() < deadline) {
                ASSERT_EQ(SvrEventRunOne(FALSE, &handled), SVR_STATUS_SUCCESS);
                if (!handled)
                    std::this_thread::sleep_for(1ms);
            }
            ASSERT_TRUE(handled);
            EXPECT_EQ(fired_f.size(), expected);
        }
        EXPECT_EQ(fired_f[0].handle, earlier);
        EXPECT_EQ(fired_f[1].handle, later);
    });
}

TEST_F(SvrTimer, StoppingTheEarliestMovesTheAlarmToTheNext)
{
    RunOnFrameworkThread([] {
        const svrHandleT first = Create(50, FALSE);
        const svrHandleT second = Create(120, FALSE);
        const svrHandleT third = Create(150, FALSE);
        ASSERT_EQ(TimerStart(first), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerStart(second), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerStart(third), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerStop(first), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerPause(second), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(RunEventsUntil([] { return !fired_f.empty(); }, 2s));
        EXPECT_EQ(fired_f[0].handle, third);
        RunEventsFor(100ms);
        EXPECT_EQ(fired_f.size(), 1u);
        EXPECT_EQ(StateOf(first), SVR_TIMER_STATE_STOPPED);
        EXPECT_EQ(StateOf(second), SVR_TIMER_STATE_PAUSED);
    });
}

void DeleteItself(svrHandleT handle, uintptr_t argument)
{
    fired_f.push_back({handle, argument, 0, {0, 0}, Clock::now()});
    EXPECT_EQ(TimerDelete(handle), SVR_STATUS_SUCCESS);
}

TEST_F(SvrTimer, DeleteEndsTheTimerInAnyStateEvenFromItsCallback)
{
    RunOnFrameworkThread([] {
        const svrHandleT running = Create(50, TRUE);
        ASSERT_EQ(TimerStart(running), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerDelete(running), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerStart(running), SVR_STATUS_INVALID_HANDLE);
        EXPECT_EQ(SvrTimerFind(running), nullptr);

        svrHandleT selfDeleting = 0;
        ASSERT_EQ(TimerCreate(30, TRUE, DeleteItself, 7, &selfDeleting), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerStart(selfDeleting), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(RunEventsUntil([] { return !fired_f.empty(); }, 2s));
        RunEventsFor(150ms);
        EXPECT_EQ(fired_f.size(), 1u);
        EXPECT_EQ(fired_f[0].handle, selfDeleting);
        EXPECT_EQ(SvrTimerFind(selfDeleting), nullptr);
    });
}

TEST_F(SvrTimer, HandleOfAnotherThreadIsInvalid)
{
    RunOnFrameworkThread([] {
        const svrHandleT handle = Create(1000, FALSE);
        RunOnFrameworkThread([handle] {
            EXPECT_EQ(TimerStart(handle), SVR_STATUS_INVALID_HANDLE);
            EXPECT_EQ(TimerDelete(handle), SVR_STATUS_INVALID_HANDLE);
        });
        // A thread without a framework context has no timers at all.
        std::thread([handle] {
            uint64_t ms = 0;
            EXPECT_EQ(TimerPeriodGet(handle, &ms), SVR_STATUS_INVALID_HANDLE);
            svrHandleT created = 0;
            EXPECT_EQ(TimerCreate(10, FALSE, Record, 0, &created), SVR_STATUS_THREAD_NOT_INITIALISED);
        }).join();
        EXPECT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerDelete(handle), SVR_STATUS_SUCCESS);
    });
}

}  // namespace

// Callbacks that change other timers while the expiry runs: the first due
// timer stops the second, restarts itself and starts a third behind it.
svrHandleT stoppedByCallback_f = 0;
svrHandleT startedByCallback_f = 0;

void StopOtherAndRestart(svrHandleT handle, uintptr_t argument)
{
    fired_f.push_back({handle, argument, StateOf(handle), {0, 0}, Clock::now()});
    EXPECT_EQ(TimerStop(stoppedByCallback_f), SVR_STATUS_SUCCESS);
    if (fired_f.size() == 1) {
        EXPECT_EQ(TimerStart(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(TimerStart(startedByCallback_f), SVR_STATUS_SUCCESS);
    }
}

TEST_F(SvrTimer, CallbackStopsADueTimerAndRestartsItself)
{
    RunOnFrameworkThread([] {
        svrHandleT first = 0;
        ASSERT_EQ(TimerCreate(20, FALSE, StopOtherAndRestart, 1, &first), SVR_STATUS_SUCCESS);
        stoppedByCallback_f = Create(30, FALSE, 2);
        startedByCallback_f = Create(10, FALSE, 3);
        ASSERT_EQ(TimerStart(stoppedByCallback_f), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimerStart(first), SVR_STATUS_SUCCESS);
        std::this_thread::sleep_for(80ms);  // both are due

        // The first expires, stops the second (due, never called), restarts
        // itself and starts the third, which is due before it.
        ASSERT_TRUE(RunEventsUntil([] { return fired_f.size() >= 3; }, 2s));
        RunEventsFor(100ms);
        ASSERT_EQ(fired_f.size(), 3u);
        EXPECT_EQ(fired_f[0].handle, first);
        EXPECT_EQ(fired_f[0].state, SVR_TIMER_STATE_STOPPED);
        EXPECT_EQ(fired_f[1].handle, startedByCallback_f);
        EXPECT_EQ(fired_f[2].handle, first);
        EXPECT_EQ(fired_f[2].argument, 1u);
        EXPECT_EQ(StateOf(stoppedByCallback_f), SVR_TIMER_STATE_STOPPED);
        EXPECT_EQ(StateOf(first), SVR_TIMER_STATE_STOPPED);
    });
}
