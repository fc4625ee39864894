// Binary and counting semaphores.
#include <gtest/gtest.h>

#include <atomic>

#include "os.h"
#include "os_test_wait.h"

namespace {

uint32_t ValueOf(osObjectT semaphore)
{
    uint32_t value = 0xDEAD;
    EXPECT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
    return value;
}

}  // namespace

TEST(OsSemaphore, BinaryNeverCountsAboveOne)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    EXPECT_EQ(ValueOf(semaphore), 1u);
    EXPECT_EQ(OsSemaphoreTryWait(semaphore), Success);
    EXPECT_EQ(OsSemaphoreTryWait(semaphore), WouldBlock);
    EXPECT_EQ(ValueOf(semaphore), 0u);
    EXPECT_EQ(OsSemaphoreRelease(semaphore), Success);
    EXPECT_EQ(ReleaseSemaphore(semaphore), Success);
    EXPECT_EQ(ValueOf(semaphore), 1u);
    EXPECT_EQ(OsObjectClose(semaphore), Success);
}

TEST(OsSemaphore, CountingCountsBothWays)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(2, &semaphore), Success);
    EXPECT_EQ(OsSemaphoreWait(semaphore), Success);
    EXPECT_EQ(OsSemaphoreWait(semaphore), Success);
    EXPECT_EQ(OsSemaphoreTryWait(semaphore), WouldBlock);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(OsSemaphoreRelease(semaphore), Success);
    }
    EXPECT_EQ(ValueOf(semaphore), 3u);
    EXPECT_EQ(OsObjectClose(semaphore), Success);
}

TEST(OsSemaphore, WaitBlocksUntilAnotherThreadReleases)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
    auto taken = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 2; ++i) {
        std::thread([semaphore, taken] {
            if (OsSemaphoreWait(semaphore) == Success) {
                ++*taken;
            }
        }).detach();
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(*taken, 0);
    EXPECT_EQ(OsSemaphoreRelease(semaphore), Success);
    EXPECT_TRUE(WaitUntil([&] { return *taken == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(*taken, 1);
    EXPECT_EQ(OsSemaphoreRelease(semaphore), Success);
    EXPECT_TRUE(WaitUntil([&] { return *taken == 2; }));
    EXPECT_EQ(ValueOf(semaphore), 0u);
}

TEST(OsSemaphore, CopyNamesTheSameSemaphoreAndOutlivesTheOriginal)
{
    osObjectT semaphore = 0;
    osObjectT copy = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
    ASSERT_EQ(OsObjectCopy(semaphore, &copy), Success);
    EXPECT_NE(copy, semaphore);
    ASSERT_EQ(OsSemaphoreRelease(semaphore), Success);
    ASSERT_EQ(OsObjectClose(semaphore), Success);
    EXPECT_EQ(ValueOf(copy), 1u);
    EXPECT_EQ(OsSemaphoreGetValue(semaphore, nullptr), IllegalParameter);
    uint32_t value;
    EXPECT_EQ(OsSemaphoreGetValue(semaphore, &value), IllegalObjectNumber);
    EXPECT_EQ(OsObjectClose(copy), Success);
}

TEST(OsSemaphore, OtherObjectsAreNotSemaphores)
{
    osObjectT clock = 0;
    ASSERT_EQ(OsClockCreate(&clock), Success);
    EXPECT_EQ(OsSemaphoreRelease(clock), IllegalObjectType);
    EXPECT_EQ(OsSemaphoreWait(clock), IllegalObjectType);
    EXPECT_EQ(OsObjectClose(clock), Success);
}

TEST(OsSemaphore, ValuesWaitEndsAtAReleaseOfAnyAndTheTakerStillTakesIt)
{
    osObjectT semaphores[2] = {};
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphores[0]), Success);
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphores[1]), Success);
    constexpr uint32_t longWaitUs = 60'000'000;

    // A value that differs already ends it at once; nothing moving ends it
    // at its time.
    const uint32_t stale[2] = {1, 0};
    EXPECT_TRUE(RunBounded(
        [&] { EXPECT_EQ(OsSemaphoreValuesWait(semaphores, stale, 2, longWaitUs), Success); }));
    const uint32_t current[2] = {0, 0};
    EXPECT_TRUE(RunBounded(
        [&] { EXPECT_EQ(OsSemaphoreValuesWait(semaphores, current, 2, 20'000), Success); }));

    // A task sleeping to take the second and one sleeping on both values:
    // one release wakes both, and the count goes to the taker.
    auto taken = std::make_shared<std::atomic<int>>(0);
    auto woken = std::make_shared<std::atomic<int>>(0);
    const osObjectT second = semaphores[1];
    std::thread([second, taken] {
        if (OsSemaphoreWait(second) == Success)
            ++*taken;
    }).detach();
    std::thread([semaphores, woken] {
        const uint32_t values[2] = {0, 0};
        if (OsSemaphoreValuesWait(semaphores, values, 2, longWaitUs) == Success)
            ++*woken;
    }).detach();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(*taken + *woken, 0);
    ASSERT_EQ(OsSemaphoreRelease(second), Success);
    EXPECT_TRUE(WaitUntil([&] { return *taken == 1 && *woken == 1; }));
    EXPECT_EQ(ValueOf(second), 0u);

    EXPECT_EQ(OsSemaphoreValuesWait(semaphores, current, 0, 1), IllegalParameter);
    osObjectT clock = 0;
    ASSERT_EQ(OsClockCreate(&clock), Success);
    const osObjectT notSemaphores[2] = {semaphores[0], clock};
    EXPECT_EQ(OsSemaphoreValuesWait(notSemaphores, current, 2, 1), IllegalObjectType);
    OsObjectClose(clock);
}
