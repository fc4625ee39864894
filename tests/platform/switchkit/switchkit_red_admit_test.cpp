// RED's decision at enqueue: the thresholds of each bandwidth class, the
// drop probability between them, the average's weight over time, bursts,
// the seeded random source, and what each queue keeps apart.
#include <cmath>
#include <utility>
#include <vector>

#include "switchkit_red_fixture.h"

namespace {

constexpr uint32_t FRAMES = 4000;

struct thresholdCaseT {
    uint8_t bandwidthClass;
    uint32_t units;
    uint32_t dropped;  // of 200
};

// Averaging 0: the average is the queue's length.
TEST_F(SwitchKitRedTest, EachClassKeepsBelowStartAndDropsFromStop)
{
    SetWrite(0, DefaultShapedProfile(100, 0));
    PortRed(0, 1, 0);
    const thresholdCaseT cases[] = {
        {1, 0, 0},     {1, 99, 0},    {1, 120, 200}, {1, 500, 200}, {2, 59, 0},
        {2, 100, 200}, {3, 19, 0},    {3, 60, 200},
        // At 70 units class 3 is past its stop while class 1 has not started.
        {3, 70, 200},  {1, 70, 0},
    };
    for (const thresholdCaseT &c : cases) {
        EXPECT_EQ(Dropped(0, 1, 2, c.bandwidthClass, c.units, 200), c.dropped)
            << "class " << int(c.bandwidthClass) << " at " << c.units;
    }
}

TEST_F(SwitchKitRedTest, AStopNotAboveStartDropsFromStart)
{
    SetWrite(0, {{50, 60, 20}, {40, 100, 60}, {100, 100, 100}, 0});
    PortRed(0, 1, 0);
    EXPECT_EQ(Dropped(0, 1, 0, 1, 49, 100), 0u);
    EXPECT_EQ(Dropped(0, 1, 0, 1, 50, 100), 100u);
}

struct bandCaseT {
    uint8_t factor;
    uint32_t units;
    double probability;
};

TEST_F(SwitchKitRedTest, BetweenStartAndStopTheProbabilityRisesToTheFactorInPercent)
{
    const bandCaseT cases[] = {
        {50, 110, 0.25},   // half way to stop: half of 50 %
        {50, 105, 0.125},  // a quarter of the way
        {50, 100, 0.0},    // at start
        {200, 110, 0.5},   // factors above 100 count as 100
        {0, 119, 0.0},     // factor 0: nothing before stop
    };
    for (const bandCaseT &c : cases) {
        SetWrite(0, DefaultShapedProfile(c.factor, 0));
        PortRed(0, 1, 0);
        const double dropped = Dropped(0, 1, 0, 1, c.units, FRAMES);
        // Four standard deviations of a binomial count.
        const double spread = 4 * std::sqrt(FRAMES * c.probability * (1 - c.probability));
        EXPECT_NEAR(dropped, FRAMES * c.probability, spread) << int(c.factor) << " at " << c.units;
    }
}

std::vector<bool> Decisions(uint32_t frames)
{
    std::vector<bool> admitted;
    for (uint32_t i = 0; i < frames; i++) {
        admitted.push_back(skRedAdmit(0, 1, 0, 1, 110 * RED_UNIT_BYTES));
    }
    return admitted;
}

TEST_F(SwitchKitRedTest, TheSameSeedRepeatsTheDrops)
{
    SetWrite(0, DefaultShapedProfile(50, 0));
    PortRed(0, 1, 0);
    SwitchKitTestRedSeed(7);
    const std::vector<bool> first = Decisions(300);
    SwitchKitTestRedSeed(7);
    EXPECT_EQ(Decisions(300), first);
    SwitchKitTestRedSeed(8);
    EXPECT_NE(Decisions(300), first);
}

struct averageCaseT {
    uint8_t averaging;
    uint32_t milliseconds;  // at 200 units before the frame that is judged
    bool dropped;
};

// The average takes a sample every microsecond with weight 2^-averaging:
// after n microseconds at a length L from empty it stands at
// L * (1 - (1 - 2^-averaging)^n). Thresholds 100/120 of class 1, no drops
// between them.
TEST_F(SwitchKitRedTest, TheAverageFollowsTheLengthAtItsWeightOverTime)
{
    const averageCaseT cases[] = {
        {9, 1, true},    // 171.7 units
        {12, 1, false},  // 43.4
        {12, 3, false},  // 103.8
        {12, 4, true},   // 124.7
    };
    for (const averageCaseT &c : cases) {
        SwitchKitPathReset();
        ASSERT_EQ(SwitchKitPathDeviceCreate(0, PORTS), GT_OK);
        SetWrite(0, DefaultShapedProfile(0, c.averaging));
        PortRed(0, 1, 0);
        // A burst in one instant leaves the average where it was.
        EXPECT_EQ(Dropped(0, 1, 0, 1, 200, 1000), 0u);
        SwitchKitTestClockAdvance(c.milliseconds);
        EXPECT_EQ(Dropped(0, 1, 0, 1, 200, 1), c.dropped ? 1u : 0u)
            << int(c.averaging) << " after " << c.milliseconds << " ms";
    }
}

TEST_F(SwitchKitRedTest, TheAverageFallsWhenTheQueueEmpties)
{
    SetWrite(0, DefaultShapedProfile(0, 9));
    PortRed(0, 1, 0);
    Dropped(0, 1, 0, 3, 200, 1);
    SwitchKitTestClockAdvance(10);
    ASSERT_EQ(Dropped(0, 1, 0, 3, 200, 1), 1u);
    SwitchKitTestClockAdvance(2);
    // About 4 units: below even class 3's start.
    EXPECT_EQ(Dropped(0, 1, 0, 3, 0, 1), 0u);
}

TEST_F(SwitchKitRedTest, EachQueueAveragesApartAndTailDropPortsAdmitAll)
{
    SetWrite(0, DefaultShapedProfile(0, 9));
    PortRed(0, 1, 0);
    PortRed(1, 1, 0);
    Dropped(0, 1, 2, 1, 200, 1);
    SwitchKitTestClockAdvance(5);
    ASSERT_EQ(Dropped(0, 1, 2, 1, 200, 1), 1u);

    // Another queue, the same queue of another device: first seen now, at
    // an empty queue, their averages are empty however long they then hold.
    for (const auto &[device, queue] : {std::pair<uint8_t, uint8_t>{0, 3}, {1, 2}}) {
        EXPECT_EQ(Dropped(device, 1, queue, 1, 0, 1), 0u);
        EXPECT_EQ(Dropped(device, 1, queue, 1, 200, 100), 0u);
    }

    // A port in tail drop: RED never drops, at any length.
    EXPECT_EQ(Dropped(0, 4, 2, 3, 60000, 100), 0u);
    ASSERT_EQ(gtTxPortDropMode(RedPortWord(0, 1), SWITCHKIT_DROP_MODE_TAIL), GT_OK);
    EXPECT_EQ(Dropped(0, 1, 2, 1, 200, 100), 0u);
}

}  // namespace
