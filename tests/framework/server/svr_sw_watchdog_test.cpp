// The software watchdog in one process: the granting side (create, expiry
// on the watched task, suspension) and the watched side (the refresh timer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "svr_event.h"
#include "svr_sw_watchdog.h"
#include "svr_timer.h"
#include "test_thread.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t watchdogCode = 0x20002;

// The exceptions reported to this process's handler while a test runs; the
// watched tasks are resumed so that they can be joined.
struct Reports {
    std::mutex lock;
    std::vector<osExceptionReportT> seen;
};
Reports reports_g;

BOOL recordReport(const osExceptionReportT *report)
{
    const std::lock_guard<std::mutex> guard(reports_g.lock);
    reports_g.seen.push_back(*report);
    return TRUE;
}

class SvrSwWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports_g.seen.clear();
        ASSERT_EQ(OsFaultHandlingStart(), Success);
        ASSERT_EQ(OsExceptionHandlerRegister(recordReport), Success);
    }
    void TearDown() override
    {
        OsExceptionHandlerRegister(nullptr);
        SvrWatchdogsResume();
    }

    // Waits until a report of the watchdog code for the task arrives.
    static bool watchdogReported(uint32_t taskUniqueId, std::chrono::milliseconds within)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        do {
            {
                const std::lock_guard<std::mutex> guard(reports_g.lock);
                for (const osExceptionReportT &report : reports_g.seen)
                    if (report.code == watchdogCode && report.taskUniqueId == taskUniqueId &&
                        report.kind == OS_EXCEPTION_KIND_TRAP)
                        return true;
            }
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
};

// A thread that only waits, to be watched.
class IdleTask {
public:
    IdleTask()
        : thread_([this] {
              OsThreadIdGet(OsThreadCurrent(), &tid_);
              task_ = OsThreadCurrent();
              ready_ = true;
              while (!stop_)
                  std::this_thread::sleep_for(5ms);
          })
    {
        while (!ready_)
            std::this_thread::sleep_for(1ms);
    }
    ~IdleTask()
    {
        stop_ = true;
        thread_.join();
    }
    osObjectT task() const { return task_; }
    uint32_t tid() const { return tid_; }

private:
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    osObjectT task_ = 0;
    uint32_t tid_ = 0;
    std::thread thread_;
};

TEST_F(SvrSwWatchdogTest, CreateChecksItsArguments)
{
    RunOnFrameworkThread([] {
        svrHandleT handle = 0;
        EXPECT_EQ(SvrWatchdogCreate(0, OsThreadCurrent(), &handle),
                  SVR_STATUS_PARAMETER_OUT_OF_RANGE);
        EXPECT_EQ(SvrWatchdogCreate(5, OsThreadCurrent(), nullptr), SVR_STATUS_NULL_POINTER);
        ASSERT_EQ(SvrWatchdogCreate(5, OsThreadCurrent(), &handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(SvrGetHandleType(handle), SVR_HANDLE_TYPE_WATCHDOG);
        EXPECT_EQ(SvrWatchdogDelete(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(SvrWatchdogDelete(handle), SVR_STATUS_SUCCESS);  // gone: nothing happens
    });
}

TEST_F(SvrSwWatchdogTest, ExpiryRaisesTrapTwoOnTheWatchedTask)
{
    IdleTask watched;
    RunOnFrameworkThread([&watched] {
        svrHandleT handle = 0;
        ASSERT_EQ(SvrWatchdogCreate(1, watched.task(), &handle), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(watchdogReported(watched.tid(), 3000ms));
        SvrWatchdogDelete(handle);
    });
}

TEST_F(SvrSwWatchdogTest, SuspendedWatchdogsStayQuietAndResumeRefreshesThem)
{
    IdleTask watched;
    RunOnFrameworkThread([&watched] {
        ASSERT_EQ(SvrWatchdogsSuspend(), SVR_STATUS_SUCCESS);
        EXPECT_FALSE(SvrWatchdogsActive());
        svrHandleT handle = 0;
        ASSERT_EQ(SvrWatchdogCreate(1, watched.task(), &handle), SVR_STATUS_SUCCESS);
        EXPECT_FALSE(watchdogReported(watched.tid(), 1600ms));
        // The expiry while suspended was swallowed; resuming refreshes the
        // watchdog, so it counts again and fires a second later.
        ASSERT_EQ(SvrWatchdogsResume(), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(SvrWatchdogsActive());
        EXPECT_FALSE(watchdogReported(watched.tid(), 500ms));
        EXPECT_TRUE(watchdogReported(watched.tid(), 3000ms));
        SvrWatchdogDelete(handle);
    });
}

// The refresh timer's period for each watchdog period; 0 starts no timer.
TEST_F(SvrSwWatchdogTest, RefreshTimerRunsAtHalfThePeriod)
{
    struct Case {
        uint32_t periodSeconds;
        uint64_t refreshMs;
    };
    const Case cases[] = {{4, 2000}, {300, 150000}, {61, 30000}, {1, 500}, {0, 0}};
    for (const Case &c : cases) {
        RunOnFrameworkThread([&c] {
            svrThreadContextT *context = SvrThreadContextGet();
            osObjectT watchdog = 0;
            const osTimeT timeout{1000, 0};
            ASSERT_EQ(OsWatchdogCreate(
                          &timeout, [](uintptr_t) {}, 0, &watchdog),
                      Success);
            ASSERT_EQ(OsWatchdogLinkCreate(watchdog, &context->watchdogLink), Success);
            context->watchdogSeconds = c.periodSeconds;
            ASSERT_EQ(SvrWatchdogStart(context), SVR_STATUS_SUCCESS);
            if (c.refreshMs == 0) {
                EXPECT_EQ(context->watchdogTimer, 0u) << c.periodSeconds;
            } else {
                uint64_t periodMs = 0;
                BOOL periodic = FALSE;
                ASSERT_EQ(TimerPeriodGet(context->watchdogTimer, &periodMs), SVR_STATUS_SUCCESS);
                ASSERT_EQ(TimerPeriodicGet(context->watchdogTimer, &periodic), SVR_STATUS_SUCCESS);
                EXPECT_EQ(periodMs, c.refreshMs) << c.periodSeconds;
                EXPECT_TRUE(periodic);
            }
            OsObjectClose(context->watchdogLink);
            OsObjectClose(watchdog);
        });
    }
}

// A thread that runs its loop keeps its watchdog from expiring; one that
// stops refreshing is reported.
TEST_F(SvrSwWatchdogTest, ThreadRunningItsLoopKeepsItsWatchdogQuiet)
{
    uint32_t tid = 0;
    RunOnFrameworkThread([&tid] {
        svrThreadContextT *context = SvrThreadContextGet();
        OsThreadIdGet(OsThreadCurrent(), &tid);
        svrHandleT handle = 0;
        ASSERT_EQ(SvrWatchdogCreate(1, OsThreadCurrent(), &handle), SVR_STATUS_SUCCESS);
        osObjectT watchdog = 0;
        // The test thread is both sides here: link to its own grant.
        utlContainerIteratorT iterator;
        UtlContainerSortedIteratorCreate(&iterator, context->watchdogTable, UTL_ITERATOR_FORWARD);
        watchdog = static_cast<svrWatchdogT *>(UtlContainerSortedIteratorNext(&iterator))->watchdog;
        UtlContainerSortedIteratorRelease(&iterator);
        ASSERT_EQ(OsWatchdogLinkCreate(watchdog, &context->watchdogLink), Success);
        context->watchdogSeconds = 1;
        ASSERT_EQ(SvrWatchdogStart(context), SVR_STATUS_SUCCESS);

        const auto until = std::chrono::steady_clock::now() + 2500ms;
        while (std::chrono::steady_clock::now() < until) {
            uint32_t handled = 0;
            ASSERT_EQ(SvrEventRunOne(TRUE, &handled), SVR_STATUS_SUCCESS);
        }
        EXPECT_FALSE(watchdogReported(tid, 0ms));
        TimerDelete(context->watchdogTimer);
        OsObjectClose(context->watchdogLink);
        context->watchdogLink = 0;
        SvrWatchdogDelete(handle);
    });
}

}  // namespace
