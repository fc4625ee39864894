// The policer rate conversion at the 166 MHz clock: the best mode of a
// rate over the four data-unit and tick modes, the in-mode conversion's
// neighbours of an interval, the lowest rate of a peak's mode, the forms
// with the kit's bounds, and the clock check.
#include <string>
#include <utility>

#include "pcl/swmx_pclshow_unit.h"
#include "swmxtrfc.h"

namespace {

constexpr uint32_t CLOCK = 166;
constexpr uint32_t LOWEST = 3;
constexpr uint32_t HIGHEST = CLOCK * 512000;

struct bestCaseT {
    uint32_t rate;
    uint32_t lowestBase;
    uint32_t mode;  // 0..3: data-unit mode * 2 + (1 - tick mode)
    uint16_t interval;
    uint32_t achieved;
    uint32_t base;
};

class SwmxQosTrfcRate : public swmxMainTest {};

TEST_F(SwmxQosTrfcRate, BestModeOfTheWorkedRates)
{
    const bestCaseT cases[] = {
        {1000, 0, 2, 10624, 1000, 10624000},       // three modes exact: the 64-byte unit wins the tie
        {64, 0, 1, 20750, 64, 1328000},
        {3, 0, 0, 55333, 3, 166000},
        {3, 500000, 1, 65535, 20, 1328000},        // mode 0's base is below the lowest accepted
        {21, 500000, 1, 63238, 21, 1328000},
        {100000, 0, 3, 850, 99990, 84992000},      // interval + 1 is nearest in mode 3
        {2000000, 0, 3, 43, 1976558, 84992000},    // the 1-byte modes give interval 0
        {0, 0, 0, 55333, 3, 166000},               // clamped to the lowest
        {90000000, 0, 3, 1, 84992000, 84992000},   // clamped to the highest
        {5, 90000000, 2, 65535, 162, 10624000},    // every mode excluded: mode 2 as converted
    };
    for (const bestCaseT &c : cases) {
        uint32_t rate = c.rate;
        uint8_t du = 9;
        uint8_t tick = 9;
        uint16_t interval = 0;
        uint32_t base = c.lowestBase;
        swmxlbI0Calcul(&rate, &du, &tick, &interval, &base, LOWEST, HIGHEST, CLOCK);
        SCOPED_TRACE(std::to_string(c.rate) + " from base " + std::to_string(c.lowestBase));
        EXPECT_EQ(du, c.mode / 2);
        EXPECT_EQ(tick, 1 - c.mode % 2);
        EXPECT_EQ(interval, c.interval);
        EXPECT_EQ(rate, c.achieved);
        EXPECT_EQ(base, c.base);
    }
}

struct inModeCaseT {
    uint8_t du;
    uint8_t tick;
    uint32_t rate;
    uint16_t interval;
    uint32_t achieved;
    const char *why;
};

TEST_F(SwmxQosTrfcRate, InModeTakesTheNearestNeighbourOfTheInterval)
{
    const inModeCaseT cases[] = {
        {0, 1, 166000, 1, 166000, "the base itself: interval 1"},
        {0, 1, 100000, 2, 83000, "interval 1 is not compared with 0; 2 is nearer"},
        {0, 1, 60000, 3, 55333, "interval 2 is not compared with 1; 3 is nearer"},
        {0, 0, 10, 65535, 20, "capped interval: no interval + 1"},
        {1, 0, 100000, 850, 99990, "interval 849 gives 100108, 850 gives 99990"},
        {0, 1, 1000, 166, 1000, "exact: no neighbour"},
        {1, 1, 4000, 2656, 4000, "exact in the 64-byte unit"},
        {0, 1, 200000, 0, 200000, "above the base: interval 0, the rate as asked"},
    };
    for (const inModeCaseT &c : cases) {
        uint32_t rate = c.rate;
        uint16_t interval = 7;
        uint32_t base = 0;
        SCOPED_TRACE(c.why);
        EXPECT_EQ(swmxlbICalculInMode(c.du, c.tick, &rate, &interval, &base, LOWEST, HIGHEST, CLOCK), 0);
        EXPECT_EQ(interval, c.interval);
        EXPECT_EQ(rate, c.achieved);
        EXPECT_EQ(base, CLOCK * (c.du != 0 ? 64000 : 1000) * (c.tick != 0 ? 1 : 8));
    }
}

// Two neighbours at one distance: the one earlier in the order I, I - 1,
// I + 1 wins. At base 166000 and rate 1412, interval 117 gives 1418 and
// 118 gives 1406, both 6 away.
TEST_F(SwmxQosTrfcRate, EqualDistancesKeepTheEarlierCandidate)
{
    uint32_t rate = 1412;
    uint16_t interval = 0;
    uint32_t base = 0;
    ASSERT_EQ(swmxlbICalculInMode(0, 1, &rate, &interval, &base, LOWEST, HIGHEST, CLOCK), 0);
    EXPECT_EQ(interval, 117);
    EXPECT_EQ(rate, 1418u);
}

TEST_F(SwmxQosTrfcRate, UnknownModeFlagsWriteNothingButTheClampedRate)
{
    uint32_t rate = 1;
    uint16_t interval = 7;
    uint32_t base = 9;
    EXPECT_EQ(swmxlbICalculInMode(2, 0, &rate, &interval, &base, LOWEST, HIGHEST, CLOCK), 1);
    EXPECT_EQ(rate, LOWEST);
    EXPECT_EQ(interval, 7);
    EXPECT_EQ(base, 9u);
    EXPECT_EQ(swmxlbICalculInMode(0, 3, &rate, &interval, &base, LOWEST, HIGHEST, CLOCK), 1);
    rate = 1000;
    EXPECT_EQ(swmxlbICalculInModeDefault(1, 2, &rate, &interval, &base), -200);
}

TEST_F(SwmxQosTrfcRate, LowestRateOfThePeaksMode)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 3},          {166000, 3},      {166001, 21},
                                                   {1328000, 21},   {1328001, 163},   {10624000, 163},
                                                   {10624001, 1297}, {84992000, 1297}, {84992001, 0}};
    for (const auto &[rate, lowest] : cases) {
        uint32_t stored = 99;
        EXPECT_EQ(swmxlbMinRateInRange(&stored, rate, CLOCK), lowest) << rate;
        EXPECT_EQ(stored, lowest) << rate;
    }
}

// The QoS module's recalculation of a two-rate meter through the forms
// with the kit's bounds: committed 1000 under a 4000 kbps peak.
TEST_F(SwmxQosTrfcRate, DefaultFormsConvertAtTheKitsFirstDevice)
{
    uint32_t committed = 1000;
    uint8_t du = 9;
    uint8_t tick = 9;
    uint16_t interval = 0;
    uint32_t base = 4000;
    swmxlbI0CalculDefault(&committed, &du, &tick, &interval, &base);
    EXPECT_EQ(du, 1);
    EXPECT_EQ(tick, 1);
    EXPECT_EQ(interval, 10624);
    EXPECT_EQ(committed, 1000u);
    EXPECT_EQ(base, 10624000u);
    uint32_t peak = 4000;
    uint16_t peakInterval = 0;
    EXPECT_EQ(swmxlbICalculInModeDefault(du, tick, &peak, &peakInterval, &base), 0);
    EXPECT_EQ(peakInterval, 2656);
    EXPECT_EQ(peak, 4000u);
}

// Another clock: one error line for each clock check, and the conversion
// goes on with that clock.
TEST_F(SwmxQosTrfcRate, AnotherClockIsReportedAndUsed)
{
    Extended("nothing selects this");
    Console();
    uint32_t rate = 1000;
    uint16_t interval = 0;
    uint32_t base = 0;
    EXPECT_EQ(swmxlbICalculInMode(0, 1, &rate, &interval, &base, LOWEST, 200 * 512000, 200), 0);
    EXPECT_EQ(base, 200000u);
    EXPECT_EQ(interval, 200);
    const std::string line = "System clock (200) not the expected value (166). Please check QOS\r\n";
    std::string out = Console();
    EXPECT_EQ(PclShowCount(out, "SWI ERROR:\x1b[0m (1) " + line), 1u) << out;
    uint32_t lowest = 0;
    EXPECT_EQ(swmxlbMinRateInRange(&lowest, 200000, 200), 200000u / 65535 + 1);
    uint8_t du = 0;
    uint8_t tick = 0;
    rate = 1000;
    base = 0;
    swmxlbI0Calcul(&rate, &du, &tick, &interval, &base, LOWEST, 200 * 512000, 200);
    out = Console();
    EXPECT_EQ(PclShowCount(out, line), 5u) << out;
    swmxlbMinRateInRange(&lowest, 200000, 166);
    EXPECT_EQ(Console(), "");
}

TEST_F(SwmxQosTrfcRate, SearchIsTracedUnderItsTag)
{
    Extended("swmxqos");
    Console();
    uint32_t rate = 100000;
    uint16_t interval = 0;
    uint32_t base = 0;
    swmxlbICalculInMode(1, 0, &rate, &interval, &base, LOWEST, HIGHEST, CLOCK);
    const std::string out = Console();
    EXPECT_NE(out.find("SWI TRACE: swmxqos :    -1 rate 100000 hwrate 100226 \r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SWI TRACE: swmxqos :    +1 rate 100000 hwrate 99990 \r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SWI TRACE: swmxqos :    bestMode = 2\r\n"), std::string::npos) << out;
}

}  // namespace
