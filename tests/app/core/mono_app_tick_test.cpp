// The 20 ms tick's arithmetic and the 100 ms step, on a tick state the
// tests set.
#include <gtest/gtest.h>

#include <array>

#include "ip.h"
#include "log.h"
#include "mono.h"
#include "mono_app_int.h"
#include "sys.h"
#include "tcp.h"

namespace {

// Each test holds the interrupt lock, which keeps the tick of an
// interrupt task that another test of the program started out of the
// state under test.
class MonoAppTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        monoAppIntLock();
        monoAppTickState_g = monoAppTickStateT{};
        monoAppTickState_g.msClock = 1000;
        monoAppTickState_g.mark20ms = 1000;
        monoAppTenthSecondCount_g = 0;
        sysMsOfDay_g = 3600000;
        WordsClear();
    }

    void TearDown() override { monoAppIntUnlock(); }

    static void WordsClear()
    {
        ipWork_g = 0;
        tcpWork_g = 0;
        sysTimerFlags_g = 0;
        logTenSecondWord_g = 0;
    }

    // Starts the clocks and the dividers as board and System module
    // initialisation do.
    static void Started()
    {
        monoAppTickRateSet();
        monoAppTickDividersInit();
    }
};

}  // namespace

TEST_F(MonoAppTickTest, OneStepMarksTheWorkAndAdvancesTheClocks)
{
    Started();
    const uint32_t before = sysMicrosecondsGet();
    monoAppTick();
    const monoAppTickStateT &state = monoAppTickState_g;
    EXPECT_EQ(state.msClock, 1020u);
    EXPECT_EQ(state.mark20ms, 1020u);
    EXPECT_EQ(state.uptimeTicks, 2u);
    EXPECT_EQ(sysUptimeTicksGet(), 2u);
    EXPECT_EQ(sysMsOfDay_g, 3600020u);
    EXPECT_EQ(state.divider100ms, 4u);
    EXPECT_EQ(monoAppTenthSecondCount_g, 0u);
    EXPECT_EQ(ipWork_g, 1u);
    EXPECT_EQ(tcpWork_g, 1u);
    EXPECT_EQ(sysTimerFlags_g, SYS_TIMER_FLAG_20MS);
    EXPECT_LT(state.lastTickTime - before, 1000000u);
    EXPECT_EQ(monoAppTicksPerSecondGet(), 50u);
}

// Before the rate is set nothing moves; before the dividers are set the
// clocks move but no 100 ms step is owed.
TEST_F(MonoAppTickTest, ClocksWaitForTheRateAndTheCountForTheDividers)
{
    for (int i = 0; i < 10; i++)
        monoAppTick();
    EXPECT_EQ(monoAppTickState_g.msClock, 1000u);
    EXPECT_EQ(monoAppTickState_g.uptimeTicks, 0u);
    EXPECT_EQ(sysMsOfDay_g, 3600000u);
    EXPECT_EQ(ipWork_g, 0u);
    EXPECT_EQ(sysTimerFlags_g, 0u);

    monoAppTickRateSet();
    for (int i = 0; i < 10; i++)
        monoAppTick();
    EXPECT_EQ(monoAppTickState_g.uptimeTicks, 20u);
    EXPECT_EQ(monoAppTenthSecondCount_g, 0u);

    monoAppTickDividersInit();
    for (int i = 0; i < 10; i++)
        monoAppTick();
    EXPECT_EQ(monoAppTenthSecondCount_g, 2u);
}

// A tick that finds the clock 40 ms or more past the mark counts two steps;
// a longer lag is made up over the next ticks, two steps at most each.
TEST_F(MonoAppTickTest, LagIsCaughtUpTwoStepsATick)
{
    Started();
    struct caseT {
        uint32_t lagBefore;  // ms the clock is past the mark before the tick
        uint32_t uptimeAdded;
        uint32_t markAdded;
    };
    const std::array<caseT, 5> cases{{
        {0, 2, 20},    // on time
        {19, 2, 20},   // 39 ms after the mark: still one step
        {20, 4, 40},   // 40 ms: two steps
        {40, 4, 40},   // 60 ms: two now, the rest on the next tick
        {100, 4, 40},  // 120 ms: two now
    }};
    for (const caseT &c : cases) {
        monoAppTickStateT &state = monoAppTickState_g;
        state.mark20ms = 1000;
        state.msClock = 1000 + c.lagBefore;
        const uint32_t uptime = state.uptimeTicks;
        const uint32_t timeOfDay = sysMsOfDay_g;
        monoAppTick();
        EXPECT_EQ(state.uptimeTicks - uptime, c.uptimeAdded) << c.lagBefore;
        EXPECT_EQ(sysMsOfDay_g - timeOfDay, c.uptimeAdded * 10) << c.lagBefore;
        EXPECT_EQ(state.mark20ms - 1000, c.markAdded) << c.lagBefore;
    }

    // 60 ms behind: two steps, two steps, then one step a tick again.
    monoAppTickStateT &state = monoAppTickState_g;
    state.mark20ms = 1000;
    state.msClock = 1040;
    state.uptimeTicks = 0;
    std::array<uint32_t, 3> uptimes{};
    for (uint32_t &uptime : uptimes) {
        monoAppTick();
        uptime = state.uptimeTicks;
    }
    EXPECT_EQ(uptimes, (std::array<uint32_t, 3>{4, 8, 10}));
    EXPECT_EQ(state.mark20ms, state.msClock);
}

TEST_F(MonoAppTickTest, HundredMillisecondDividerOnSingleAndDoubleSteps)
{
    Started();
    struct caseT {
        uint32_t dividerBefore;
        bool twice;
        uint32_t dividerAfter;
        uint32_t owed;
    };
    const std::array<caseT, 7> cases{{
        {5, false, 4, 0},
        {1, false, 5, 1},
        {1, true, 4, 1},  // the second step already counts in the new period
        {2, true, 5, 1},
        {3, true, 1, 0},
        {5, true, 3, 0},
        {0, true, 0, 0},  // not started
    }};
    for (const caseT &c : cases) {
        monoAppTickStateT &state = monoAppTickState_g;
        state.divider100ms = c.dividerBefore;
        state.mark20ms = state.msClock - (c.twice ? 20 : 0);
        monoAppTenthSecondCount_g = 0;
        monoAppTick();
        EXPECT_EQ(state.divider100ms, c.dividerAfter) << c.dividerBefore << " " << c.twice;
        EXPECT_EQ(monoAppTenthSecondCount_g, c.owed) << c.dividerBefore << " " << c.twice;
    }
}

// An increment with a nanosecond part carries whole milliseconds into the
// clock as they accumulate.
TEST_F(MonoAppTickTest, NanosecondsCarryIntoTheMillisecondClock)
{
    monoAppTickState_g.incrementMs = 20;
    monoAppTickState_g.incrementNs = 600000;
    monoAppTick();
    EXPECT_EQ(monoAppTickState_g.msClock, 1020u);
    EXPECT_EQ(monoAppTickState_g.nsRemainder, 600000u);
    monoAppTick();
    EXPECT_EQ(monoAppTickState_g.msClock, 1041u);
    EXPECT_EQ(monoAppTickState_g.nsRemainder, 200000u);
}

TEST_F(MonoAppTickTest, TimeOfDayStopsAtOneDay)
{
    Started();
    sysMsOfDay_g = SYS_MS_PER_DAY - 10;
    monoAppTick();
    EXPECT_EQ(sysMsOfDay_g, SYS_MS_PER_DAY);
    monoAppTick();
    EXPECT_EQ(sysMsOfDay_g, SYS_MS_PER_DAY);
    EXPECT_EQ(monoAppTickState_g.uptimeTicks, 4u);  // the uptime goes on
}

TEST_F(MonoAppTickTest, OwedStepsAreTakenOneAtATime)
{
    monoAppTenthSecondCount_g = 2;
    EXPECT_EQ(monoAppTenthSecondTake(), TRUE);
    EXPECT_EQ(monoAppTenthSecondTake(), TRUE);
    EXPECT_EQ(monoAppTenthSecondTake(), FALSE);
    EXPECT_EQ(monoAppTenthSecondCount_g, 0u);
}

// Ten minutes of 100 ms steps: the 1 s, 10 s and 60 s steps come exactly on
// every 10th, 100th and 600th.
TEST_F(MonoAppTickTest, TenthSecondStepDrivesTheSecondTenSecondAndMinuteSteps)
{
    Started();
    monoAppEntropyWord_g = 0;
    uint32_t seconds = 0;
    uint32_t tenSeconds = 0;
    uint32_t minutes = 0;
    for (uint32_t step = 1; step <= 6000; step++) {
        WordsClear();
        monoAppPassStartTime_g = step;
        const uint32_t minuteDivider = monoAppTickState_g.divider60s;
        monoAppTenthSecondStep();
        const bool second = (sysTimerFlags_g & SYS_TIMER_FLAG_1S) != 0;
        const bool tenSecond = (sysTimerFlags_g & SYS_TIMER_FLAG_10S) != 0;
        ASSERT_NE(sysTimerFlags_g & SYS_TIMER_FLAG_100MS, 0u) << step;
        ASSERT_EQ(second, step % 10 == 0) << step;
        ASSERT_EQ(tenSecond, step % 100 == 0) << step;
        ASSERT_EQ(logTenSecondWord_g, tenSecond ? 1u : 0u) << step;
        ASSERT_EQ(sysTimerFlags_g & SYS_TIMER_FLAG_20MS, 0u);
        if (second)
            ASSERT_EQ(monoAppEntropyWord_g, step);
        else
            ASSERT_EQ(monoAppEntropyWord_g, step - step % 10);
        seconds += second;
        tenSeconds += tenSecond;
        minutes += minuteDivider == 1 && monoAppTickState_g.divider60s == 600;
    }
    EXPECT_EQ(seconds, 600u);
    EXPECT_EQ(tenSeconds, 60u);
    EXPECT_EQ(minutes, 10u);
}

// Before the System module sets the dividers only the 100 ms queue runs.
TEST_F(MonoAppTickTest, TenthSecondStepBeforeTheDividersRunsOnlyTheTenthQueue)
{
    for (int step = 0; step < 700; step++)
        monoAppTenthSecondStep();
    EXPECT_EQ(sysTimerFlags_g, SYS_TIMER_FLAG_100MS);
    EXPECT_EQ(logTenSecondWord_g, 0u);
    EXPECT_EQ(monoAppTickState_g.divider60s, 0u);
}
