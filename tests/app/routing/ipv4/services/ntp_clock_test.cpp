// The fraction of its second a clock of whole seconds is in, from the turn
// of the second last seen on the microsecond count: the second the clock
// shows decides on which side of a turn a reading lies.
#include <gtest/gtest.h>

#include "ntpint.h"

namespace {

constexpr uint32_t TURNED_AT = 5000000;

// The fraction in microseconds, to the nearest.
uint32_t microseconds_f(uint32_t fraction)
{
    return static_cast<uint32_t>((uint64_t{fraction} * 1000000 + (uint64_t{1} << 31)) >> 32);
}

TEST(ntpPhaseTest, TheFractionLiesInTheSecondTheClockShows)
{
    struct caseT {
        const char *name;
        uint32_t turnSecond;
        uint32_t second;  // what the clock shows
        uint32_t after;   // microseconds since the turn seen
        uint32_t us;      // the fraction
    };
    const caseT cases[] = {
        {"in the turn's second", 100, 100, 250000, 250000},
        {"seconds later", 100, 103, 3500000, 500000},
        // The turn was seen 10 ms late: the clock has turned again where
        // the count is 10 ms short of it.
        {"just past a turn seen late", 100, 101, 990000, 0},
        // The count was read after the clock, across its turn.
        {"the clock's turn still to come", 100, 100, 1010000, 999999},
        {"across midnight", 86399, 0, 1200000, 200000},
        {"just past midnight's turn", 86399, 1, 1995000, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ntpPhaseT phase{TURNED_AT, c.turnSecond};
        EXPECT_EQ(microseconds_f(ntpPhaseFraction(&phase, c.second, TURNED_AT + c.after)), c.us);
        EXPECT_EQ(phase.turnSecond, c.turnSecond);
    }
}

// A clock set to another second keeps its phase: the record follows it,
// and a reading near a turn of the set clock still lands on the right side.
TEST(ntpPhaseTest, AClockSetToAnotherSecondKeepsItsPhase)
{
    struct caseT {
        const char *name;
        uint32_t second;
        uint32_t after;
        uint32_t us;
        uint32_t turnSecond;  // the record's afterwards
    };
    const caseT steps[] = {
        {"set ahead", 200, 300000, 300000, 200},
        {"the next second's end", 201, 1995000, 995000, 200},
        {"just past the next turn", 202, 1995000, 0, 200},
        {"set back by a second, mid-second", 200, 2500000, 500000, 198},
    };
    ntpPhaseT phase{TURNED_AT, 100};
    for (const caseT &c : steps) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(microseconds_f(ntpPhaseFraction(&phase, c.second, TURNED_AT + c.after)), c.us);
        EXPECT_EQ(phase.turnSecond, c.turnSecond);
    }
}

}  // namespace
