#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "sys.h"
#include "utldate.h"

namespace {

uint32_t ReferenceNext(uint32_t seed)
{
    return static_cast<uint32_t>(uint64_t{seed} * 16807 % 0x7FFFFFFF);
}

}  // namespace

TEST(SysRandom, MinimalStandardSequence)
{
    sysRandomSeedSet(1);
    EXPECT_EQ(sysRandomGet(0xFFFFFFFF), 16807u);
    EXPECT_EQ(sysRandomGet(0xFFFFFFFF), 282475249u);
    sysRandomSeedSet(1);
    EXPECT_EQ(sysRandomGet(100), 16807u % 101);
    // The generator's published check value: the 10000th value from seed 1.
    sysRandomSeedSet(1);
    uint32_t value = 0;
    for (int i = 0; i < 10000; i++)
        value = sysRandomGet(0xFFFFFFFF);
    EXPECT_EQ(value, 1043618065u);
}

TEST(SysRandom, DivisionFreeProductMatchesTheModulus)
{
    for (const uint32_t seed : {1u, 2u, 0xFFFFu, 0x10000u, 0x7FFFu << 16, 0x7FFFFFFEu, 0x40000000u, 123456789u}) {
        sysRandomSeedSet(seed);
        EXPECT_EQ(sysRandomGet(0xFFFFFFFF), ReferenceNext(seed)) << seed;
    }
}

TEST(SysRandom, RangesAndStuckSeeds)
{
    sysRandomSeedSet(42);
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(sysRandomGet(0), 0u);
        EXPECT_LE(sysRandomGet(9), 9u);
    }
    // 0 and the modulus itself would make the generator stick at 0.
    for (const uint32_t seed : {0u, 0x7FFFFFFFu}) {
        sysRandomSeedSet(seed);
        EXPECT_EQ(sysRandomGet(0xFFFFFFFF), ReferenceNext(SYS_RANDOM_FALLBACK_SEED));
    }
}

TEST(SysRandom, EveryRangeIncludingTheWidestStaysInside)
{
    sysRandomSeedSet(7);
    for (const uint32_t n : {1u, 9u, 0x7FFFFFFEu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        for (int i = 0; i < 200; i++)
            EXPECT_LE(sysRandomGet(n), n) << n;
    }
    // The widest range is the value itself, not a division by zero.
    sysRandomSeedSet(5);
    EXPECT_EQ(sysRandomGet(0xFFFFFFFF), ReferenceNext(5));
}

TEST(SysRandom, StartUpSeedFromSerialAndTime)
{
    // 10:00:30 on 28 February 2000.
    const utlDateTimeT now{50, 10, 0, 30, 2, 28, 0, 2, UTL_DATE_TIME_KIND_DATE_TIME};
    const uint64_t timePart = 5 * (uint64_t{36000} + 0x1E021C00);
    struct {
        const char *serial;
        uint32_t base;
    } const cases[] = {{"ABCDEFGH", 0x43444546}, {"ABCDEF", 0x43444546}, {"ABCDE", SYS_RANDOM_FALLBACK_SEED},
                       {nullptr, SYS_RANDOM_FALLBACK_SEED}};
    for (const auto &c : cases)
        EXPECT_EQ(sysRandomSeedCompute(c.serial, &now), static_cast<uint32_t>(c.base + timePart))
            << (c.serial ? c.serial : "none");

    // Seeding reads the local time and restarts the sequence from the result.
    rtcFixtureSet(&now, 0);
    const uint32_t seed = sysRandomSeed();
    EXPECT_EQ(seed, sysRandomSeedCompute(nullptr, &now));
    EXPECT_EQ(sysRandomGet(0xFFFFFFFF), ReferenceNext(seed % 0x7FFFFFFF));
}

TEST(SysArithmetic, MultiplyAndDivideKeepAllBits)
{
    EXPECT_EQ(sysMultiply32(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFE00000001u);
    EXPECT_EQ(sysMultiply32(0x10000, 0x10000), 0x100000000u);
    struct {
        uint32_t high, low, divisor, quotient, remainder;
    } const cases[] = {{1, 0, 3, 1431655765, 1},           // 2^32 / 3
                       {5, 0, 2, 0x80000000, 0},           // quotient above 32 bits: its low word
                       {0, 100, 7, 14, 2},
                       {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000001, 0}};
    for (const auto &c : cases) {
        uint32_t quotient = 0;
        uint32_t remainder = 0;
        ASSERT_TRUE(sysDivide64(c.high, c.low, c.divisor, &quotient, &remainder));
        EXPECT_EQ(quotient, c.quotient) << c.high << ":" << c.low << "/" << c.divisor;
        EXPECT_EQ(remainder, c.remainder);
    }
    uint32_t quotient = 9;
    uint32_t remainder = 9;
    EXPECT_FALSE(sysDivide64(1, 2, 0, &quotient, &remainder));
    EXPECT_EQ(quotient + remainder, 18u);
}

// The unit's RAM as set, the default for an unknown size; the bank is fixed.
TEST(SysMemory, SizeByKind)
{
    const struct {
        uint32_t set, megabytes;
    } cases[] = {{128, 128}, {512, 512}, {0, 256}, {4096, 256}, {4095, 4095}};
    for (const auto &c : cases) {
        sysMemorySizeSet(c.set);
        EXPECT_EQ(sysMemorySizeGet(3), c.megabytes) << c.set;
        EXPECT_EQ(sysMemorySizeGet(0), c.megabytes << 20) << c.set;
        EXPECT_EQ(sysMemorySizeGet(1), c.megabytes << 20) << c.set;
        EXPECT_EQ(sysMemorySizeGet(2), 0x80000u) << c.set;
    }
    sysMemorySizeSet(0);
}

TEST(SysTimerFlags, ReadModifyWriteFromTwoThreadsLosesNothing)
{
    sysTimerFlagsClear(0xFFFFFFFF);
    EXPECT_EQ(sysTimerFlagsSet(SYS_TIMER_FLAG_100MS | SYS_TIMER_FLAG_PENDING), 0u);
    EXPECT_EQ(sysTimerFlagsClear(SYS_TIMER_FLAG_100MS), SYS_TIMER_FLAG_100MS | SYS_TIMER_FLAG_PENDING);
    EXPECT_EQ(sysTimerFlags_g, SYS_TIMER_FLAG_PENDING);

    auto toggle = [](uint32_t bit) {
        for (int i = 0; i < 200000; i++) {
            sysTimerFlagsSet(bit);
            sysTimerFlagsClear(bit);
        }
        sysTimerFlagsSet(bit);
    };
    std::thread tick(toggle, SYS_TIMER_FLAG_20MS);
    std::thread loop(toggle, SYS_TIMER_FLAG_1S);
    tick.join();
    loop.join();
    EXPECT_EQ(sysTimerFlags_g, SYS_TIMER_FLAG_PENDING | SYS_TIMER_FLAG_20MS | SYS_TIMER_FLAG_1S);
    sysTimerFlagsClear(0xFFFFFFFF);
}

TEST(SysClock, MicrosecondsAdvanceWithTheDelay)
{
    const uint32_t start = sysMicrosecondsGet();
    sysDelayMicroseconds(20000);
    const uint32_t passed = sysMicrosecondsGet() - start;
    EXPECT_GE(passed, 20000u);
    EXPECT_LT(passed, 2000000u);
}

TEST(Rtc, FixtureGivesTheDateTheOffsetAndTheTimeOfDay)
{
    const utlDateTimeT set{50, 10, 0, 30, 2, 28, 0, 2, UTL_DATE_TIME_KIND_DATE_TIME};
    rtcFixtureSet(&set, -3600);
    utlDateTimeT got{};
    rtcDateTimeGet(&got);
    EXPECT_EQ(std::memcmp(&got, &set, sizeof set), 0);
    utlDateTimeT viaTime{};
    rtcTimeGet(&viaTime);
    EXPECT_EQ(std::memcmp(&viaTime, &set, sizeof set), 0);
    EXPECT_EQ(rtcUtcOffsetGet(), -3600);
    EXPECT_EQ(sysMsOfDay_g, 36030500u);
}
