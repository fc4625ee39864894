// Watchdog objects: expiry when not refreshed, once until refreshed again;
// refreshes through a link, also from another process; an expiry that fell
// due while the process was stopped starts the period again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "os.h"
#include "os_exception_test_unit.h"
#include "os_test_wait.h"

namespace {

constexpr osTimeT WATCHDOG_200MS = {0, 0x33333333};  // 0.2 s

struct ExpiryProbe {
    std::atomic<uint32_t> count{0};
    std::atomic<uintptr_t> argument{0};
};

void CountExpiry(uintptr_t argument)
{
    auto *probe = reinterpret_cast<ExpiryProbe *>(argument);
    probe->argument = argument;
    ++probe->count;
}

}  // namespace

TEST(OsWatchdog, NotRefreshedExpiresOnceUntilRefreshed)
{
    static ExpiryProbe probe;  // the expiry thread may still look at it
    probe.count = 0;
    osObjectT watchdog = 0;
    ASSERT_EQ(OsWatchdogCreate(&WATCHDOG_200MS, CountExpiry, reinterpret_cast<uintptr_t>(&probe),
                               &watchdog),
              Success);
    ASSERT_TRUE(WaitUntil([] { return probe.count == 1; }, 2000ms));
    EXPECT_EQ(probe.argument, reinterpret_cast<uintptr_t>(&probe));
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(probe.count, 1u);  // quiet until refreshed
    ASSERT_EQ(RefreshWatchdog(watchdog), Success);
    EXPECT_TRUE(WaitUntil([] { return probe.count == 2; }, 2000ms));
    EXPECT_EQ(OsObjectClose(watchdog), Success);
}

TEST(OsWatchdog, RefreshedWatchdogDoesNotExpire)
{
    static ExpiryProbe probe;
    probe.count = 0;
    osObjectT watchdog = 0;
    osObjectT link = 0;
    ASSERT_EQ(OsWatchdogCreate(&WATCHDOG_200MS, CountExpiry, reinterpret_cast<uintptr_t>(&probe),
                               &watchdog),
              Success);
    ASSERT_EQ(OsWatchdogLinkCreate(watchdog, &link), Success);
    for (int i = 0; i < 12; ++i) {  // 600 ms, three timeouts
        ASSERT_EQ(RefreshWatchdog(i % 2 == 0 ? link : watchdog), Success);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(probe.count, 0u);
    // Closed, it never fires.
    EXPECT_EQ(OsObjectClose(watchdog), Success);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(probe.count, 0u);
    // The link outlives its watchdog harmlessly.
    EXPECT_EQ(RefreshWatchdog(link), Success);
    EXPECT_EQ(OsObjectClose(link), Success);
}

TEST(OsWatchdog, BadArgumentsAndObjects)
{
    static ExpiryProbe probe;
    osObjectT watchdog = 0;
    const osTimeT zero = {0, 0};
    const osTimeT negative = {-1, 0};
    EXPECT_EQ(OsWatchdogCreate(&zero, CountExpiry, 0, &watchdog), IllegalParameter);
    EXPECT_EQ(OsWatchdogCreate(&negative, CountExpiry, 0, &watchdog), IllegalParameter);
    EXPECT_EQ(OsWatchdogCreate(nullptr, CountExpiry, 0, &watchdog), IllegalParameter);
    EXPECT_EQ(OsWatchdogCreate(&WATCHDOG_200MS, nullptr, 0, &watchdog), IllegalParameter);
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    osObjectT link = 0;
    EXPECT_EQ(RefreshWatchdog(semaphore), IllegalWatchdog);
    EXPECT_EQ(OsWatchdogLinkCreate(semaphore, &link), IllegalWatchdog);
    EXPECT_EQ(RefreshWatchdog(0), IllegalObjectNumber);
    EXPECT_EQ(OsObjectClose(semaphore), Success);
}

// The link crosses to another process; its refreshes keep the watchdog
// quiet until the child stops refreshing.
TEST(OsWatchdog, LinkInAnotherProcessRefreshes)
{
    static ExpiryProbe probe;
    probe.count = 0;
    osObjectT here = 0;
    osObjectT there = 0;
    ASSERT_EQ(OsConnectionCreatePair(&here, &there), Success);
    WordPipe words;
    constexpr uint32_t REFRESHING = 1;
    constexpr uint32_t STOPPED = 2;
    TestChild child([&] {
        osObjectT link = 0;
        if (OsConnectionReceiveObject(there, &link) != Success) {
            return;
        }
        words.Put(REFRESHING);
        for (int i = 0; i < 16; ++i) {  // 800 ms, four timeouts
            RefreshWatchdog(link);
            ::usleep(50000);
        }
        words.Put(STOPPED);
    });
    osObjectT watchdog = 0;
    osObjectT link = 0;
    ASSERT_EQ(OsWatchdogCreate(&WATCHDOG_200MS, CountExpiry, reinterpret_cast<uintptr_t>(&probe),
                               &watchdog),
              Success);
    ASSERT_EQ(OsWatchdogLinkCreate(watchdog, &link), Success);
    ASSERT_EQ(OsConnectionSendObject(here, link), Success);
    EXPECT_EQ(OsObjectClose(link), Success);
    uint32_t word = 0;
    ASSERT_TRUE(words.Get(&word));
    EXPECT_EQ(word, REFRESHING);
    ASSERT_TRUE(words.Get(&word, 3000ms));
    EXPECT_EQ(word, STOPPED);
    EXPECT_EQ(probe.count, 0u);
    EXPECT_TRUE(WaitUntil([] { return probe.count == 1; }, 2000ms));
    EXPECT_EQ(OsObjectClose(watchdog), Success);
    OsObjectClose(here);
    OsObjectClose(there);
}

namespace {

const WordPipe *stoppedWords_f = nullptr;
constexpr uint32_t WATCHING = 1;
constexpr uint32_t EXPIRED = 2;

void ReportExpiry(uintptr_t) { stoppedWords_f->Put(EXPIRED); }

}  // namespace

// The child's watchdog (1 s) falls due while the child is stopped: the
// process saw nothing of its threads in that time, so nothing expires when
// it goes on; the period starts then, and without a refresh it ends.
TEST(OsWatchdog, AnExpiryDueWhileTheProcessWasStoppedStartsThePeriodAgain)
{
    constexpr osTimeT WATCHDOG_1S = {1, 0};
    WordPipe words;
    stoppedWords_f = &words;
    TestChild child([&] {
        osObjectT watchdog = 0;
        if (OsWatchdogCreate(&WATCHDOG_1S, ReportExpiry, 0, &watchdog) == Success)
            words.Put(WATCHING);
    });
    uint32_t word = 0;
    ASSERT_TRUE(words.Get(&word));
    ASSERT_EQ(word, WATCHING);
    ASSERT_EQ(::kill(static_cast<pid_t>(child.Pid()), SIGSTOP), 0);
    std::this_thread::sleep_for(2500ms);
    ASSERT_EQ(::kill(static_cast<pid_t>(child.Pid()), SIGCONT), 0);
    EXPECT_FALSE(words.Get(&word, 500ms)) << "an expiry nobody saw happen";
    ASSERT_TRUE(words.Get(&word, 3000ms));
    EXPECT_EQ(word, EXPIRED);
}
