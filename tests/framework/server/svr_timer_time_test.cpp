// osTimeT arithmetic and the millisecond conversions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "svr_timer.h"

namespace {

constexpr uint32_t fractionOf500Ms = 500 * SVR_TIME_FRACTION_PER_MS;

bool Same(osTimeT a, osTimeT b) { return a.seconds == b.seconds && a.fraction == b.fraction; }

TEST(SvrTime, CompareOrdersSignedSecondsThenUnsignedFractions)
{
    struct Case { osTimeT a, b; uint32_t expected; };
    const Case cases[] = {
        {{1, 0}, {-1, 0}, SVR_TIME_LATER},
        {{-1, 0xFFFFFFFF}, {0, 0}, SVR_TIME_EARLIER},
        {{3, 0x80000000}, {3, 1}, SVR_TIME_LATER},
        {{3, 1}, {3, 0x80000000}, SVR_TIME_EARLIER},
        {{3, 7}, {3, 7}, SVR_TIME_EQUAL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SvrTimeCompare(c.a, c.b), c.expected) << c.a.seconds << "." << c.a.fraction;
}

TEST(SvrTime, SubtractBorrowsAndNeverGoesBelowZero)
{
    struct Case { osTimeT a, b, expected; };
    const Case cases[] = {
        {{5, 900}, {5, 100}, {0, 800}},               // same second: difference of fractions
        {{5, 100}, {5, 900}, {0, 0}},                 // later from earlier
        {{5, 100}, {5, 100}, {0, 0}},                 // equal
        {{2, 1}, {1, 2}, {0, 0xFFFFFFFF}},            // borrow from the seconds
        {{10, fractionOf500Ms}, {1, 0}, {9, fractionOf500Ms}},
        {{1, 0}, {9, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        const osTimeT result = SvrTimeSubtract(c.a, c.b);
        EXPECT_TRUE(Same(result, c.expected))
            << c.a.seconds << "." << c.a.fraction << " - " << c.b.seconds << "." << c.b.fraction
            << " gave " << result.seconds << "." << result.fraction;
    }
}

TEST(SvrTime, AddCarriesTheFractionIntoTheSeconds)
{
    EXPECT_TRUE(Same(SvrTimeAdd({1, 0xFFFFFFFF}, {0, 1}), {2, 0}));
    EXPECT_TRUE(Same(SvrTimeAdd({1, 0x80000000}, {2, 0x80000004}), {4, 4}));
    EXPECT_TRUE(Same(SvrTimeAdd({1, fractionOf500Ms}, {2, fractionOf500Ms}), {3, 2 * fractionOf500Ms}));
    // Right up to the largest time is no overflow.
    EXPECT_TRUE(Same(SvrTimeAdd({0x7FFFFFFE, 0x80000000}, {0, 0x80000000}), {0x7FFFFFFF, 0}));
}

TEST(SvrTime, MillisecondConversions)
{
    EXPECT_TRUE(Same(SvrTimeFromMs(1500), {1, fractionOf500Ms}));
    EXPECT_TRUE(Same(SvrTimeFromMs(999), {0, 999 * SVR_TIME_FRACTION_PER_MS}));
    EXPECT_TRUE(Same(SvrTimeFromMs(0), {0, 0}));
    EXPECT_EQ(SvrTimeToMs({1, fractionOf500Ms}), 1500u);
    EXPECT_EQ(SvrTimeToMs({0, 0xFFFFFFFF}), 1000u);
    EXPECT_EQ(SvrTimeToMs({-1, 0}), 0u);
    // Durations beyond 2^32 ms (49.7 days) keep their high word.
    for (const uint64_t ms : {uint64_t{4'320'000'000}, uint64_t{4'294'967'296}, uint64_t{1} << 40})
        EXPECT_EQ(SvrTimeToMs(SvrTimeFromMs(ms)), ms);
}

// The assertion is fatal trap 3: the thread is parked for good, so it runs
// on a thread of its own that is left behind.
TEST(SvrTime, AddPastTheLargestSecondFailsTheOverflowAssertion)
{
    struct Case { osTimeT a, b; };
    const Case cases[] = {
        {{0x7FFFFFFF, 0}, {1, 0}},
        {{0x40000000, 0}, {0x40000000, 0}},
        {{0x7FFFFFFF, 0xFFFFFFFF}, {0, 1}},  // by the carry alone
    };
    for (const Case &c : cases) {
        OsExceptionHistoryClear();
        // Shared with the thread, which outlives this iteration.
        struct Outcome { std::atomic<uint32_t> taskId{0}; std::atomic<bool> returned{false}; };
        auto outcome = std::make_shared<Outcome>();
        std::thread([c, outcome] {
            uint32_t id = 0;
            OsThreadIdGet(OsThreadCurrent(), &id);
            outcome->taskId = id;
            SvrTimeAdd(c.a, c.b);
            outcome->returned = true;
        }).detach();

        osExceptionT exception{};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (OsExceptionHistoryGet(&exception, 1) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(OsExceptionHistoryGet(&exception, 1), 1u) << c.a.seconds << " + " << c.b.seconds;
        EXPECT_EQ(exception.code, OS_EXCEPTION_FATAL | 3u);
        EXPECT_EQ(exception.taskUniqueId, outcome->taskId.load());
        EXPECT_FALSE(outcome->returned.load());
    }
}

}  // namespace
