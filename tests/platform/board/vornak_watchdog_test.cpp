// The launcher's watchdog countdown: when the first expiry interrupts,
// when the second resets, what a clear, a period change and the speedup do,
// and what the first expiry leaves in the board-state page.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board_model.h"
#include "board_page.h"
#include "vornak_watchdog.h"

namespace {

using actionT = vornakWatchdogActionT;

constexpr uint32_t TIME_BASE_HZ = 33333000;
// Selector 34 with reset control 0b10 and the interrupt enabled: a period of
// 2^30 ticks, about 32.2 s at the time base above.
constexpr uint32_t TCR_30S = 0x80000000 | 0x00100000 | 0x28000000;
constexpr uint64_t PERIOD_30S_NS = (uint64_t{1} << 30) * 1000000000 / TIME_BASE_HZ;
// Selector 63 (two ticks), reset control only: the state a reboot leaves.
constexpr uint32_t TCR_SHORTEST_RESET = 0xC0000000 | 0x001E0000 | 0x20000000;
constexpr uint64_t CLEARED_AT_NS = 1000000000;

// One look; times are from the first clear at CLEARED_AT_NS.
struct lookT {
    uint64_t nowNs;
    uint32_t clears;       // the page's clear count at the look
    uint64_t clearedAtNs;  // and the time of the last clear
    actionT expected;
};

struct countdownCaseT {
    const char *name;
    uint32_t tcr;
    uint32_t timeBaseHz;
    uint32_t speedup;
    std::vector<lookT> looks;
};

TEST(VornakWatchdog, CountdownDecisions)
{
    const uint64_t p = PERIOD_30S_NS;
    const std::vector<countdownCaseT> cases = {
        {"no clear: expiry 1 at one period, reset at two", TCR_30S, TIME_BASE_HZ, 1,
         {{p - 1, 1, 0, actionT::None},
          {p, 1, 0, actionT::Interrupt},
          {p + 1, 1, 0, actionT::None},
          {2 * p - 1, 1, 0, actionT::None},
          {2 * p, 1, 0, actionT::Reset}}},
        {"a clear after the first expiry starts again", TCR_30S, TIME_BASE_HZ, 1,
         {{p, 1, 0, actionT::Interrupt},
          {2 * p, 2, p + p / 2, actionT::None},
          {2 * p + p / 2, 2, p + p / 2, actionT::Interrupt},
          {3 * p + p / 2, 2, p + p / 2, actionT::Reset}}},
        // The launcher stopped with the unit looks late, after the unit's
        // clear: the expiry the count reached before that clear still acts.
        {"a late look acts on the expiry that came before the clear it finds", TCR_30S,
         TIME_BASE_HZ, 1,
         {{p / 2, 1, 0, actionT::None},
          {p + p / 2, 2, p + p / 4, actionT::Interrupt},
          {p + p / 2 + 1, 2, p + p / 4, actionT::None},
          {2 * p + p / 4, 2, p + p / 4, actionT::Interrupt}}},
        {"a late look after two expiries resets", TCR_30S, TIME_BASE_HZ, 1,
         {{p / 2, 1, 0, actionT::None}, {3 * p, 2, 2 * p + p / 2, actionT::Reset}}},
        {"clears on time count nothing missed", TCR_30S, TIME_BASE_HZ, 1,
         {{p / 2, 2, p / 2, actionT::None},
          {p, 3, p - 1, actionT::None},
          {p + p / 2, 4, p + p / 2, actionT::None}}},
        {"the shortest period after an old clear resets at once", TCR_SHORTEST_RESET,
         TIME_BASE_HZ, 1, {{p / 2, 1, 0, actionT::Reset}}},
        {"the speedup divides the period", TCR_30S, TIME_BASE_HZ, 2,
         {{p / 2 - 1, 1, 0, actionT::None},
          {p / 2, 1, 0, actionT::Interrupt},
          {p, 1, 0, actionT::Reset}}},
        {"no time base: nothing counts", TCR_30S, 0, 1, {{100 * p, 1, 0, actionT::None}}},
        {"neither interrupt nor reset enabled: nothing counts", 0x80100000, TIME_BASE_HZ, 1,
         {{100 * p, 1, 0, actionT::None}}},
        {"selector 0 never expires", 0x28000000, TIME_BASE_HZ, 1,
         {{100 * p, 1, 0, actionT::None}}},
        {"interrupt only: the second expiry does not reset", 0x80100000 | BOARD_TCR_WIE,
         TIME_BASE_HZ, 1, {{p, 1, 0, actionT::Interrupt}, {2 * p, 1, 0, actionT::None}}},
    };
    for (const countdownCaseT &c : cases) {
        vornakWatchdogT watchdog{c.speedup};
        for (const lookT &look : c.looks) {
            const vornakWatchdogRegistersT registers{c.tcr, c.timeBaseHz, look.clears,
                                                     CLEARED_AT_NS + look.clearedAtNs};
            EXPECT_EQ(VornakWatchdogDecide(&watchdog, registers, CLEARED_AT_NS + look.nowNs),
                      look.expected)
                << c.name << " at " << look.nowNs << " ns";
        }
    }
}

// The first expiry sets the interrupt status and raises the line the
// kernel's interrupt thread waits on; the count shows in the state.
TEST(VornakWatchdog, FirstExpiryRaisesTheWatchdogLine)
{
    boardPageT *page = nullptr;
    int fd = -1;
    ASSERT_TRUE(BoardPageCreate(&page, &fd));
    page->timeBaseHz = TIME_BASE_HZ;
    page->tcr = TCR_30S;
    BoardPageWatchdogClear(page);
    vornakWatchdogT watchdog;
    const uint64_t clearedAt = page->clearedAtNs.load();
    EXPECT_EQ(VornakWatchdogCheck(&watchdog, page, clearedAt + 1), actionT::None);
    EXPECT_EQ(VornakWatchdogCheck(&watchdog, page, clearedAt + PERIOD_30S_NS),
              actionT::Interrupt);
    EXPECT_EQ(watchdog.expiries, 1u);
    EXPECT_EQ(page->tsr & BOARD_TSR_WIS, BOARD_TSR_WIS);
    EXPECT_EQ(BoardPageInterruptWait(page), BOARD_PAGE_LINE_WATCHDOG);

    // A clear sets the count back.
    BoardPageWatchdogClear(page);
    EXPECT_EQ(VornakWatchdogCheck(&watchdog, page, page->clearedAtNs.load()), actionT::None);
    EXPECT_EQ(watchdog.expiries, 0u);
}

// The next look falls on the countdown's next expiry, counted from the
// last clear the page holds, and never further off than the longest wait,
// which also bounds the looks while nothing counts; an expiry due already
// is looked at now. Looks made on that schedule find each expiry on time.
TEST(VornakWatchdog, TheNextLookFallsOnTheNextExpiry)
{
    constexpr uint64_t LOOK_MAX_NS = 100 * 1000 * 1000;
    const uint64_t p = PERIOD_30S_NS;
    boardPageT *page = nullptr;
    int fd = -1;
    ASSERT_TRUE(BoardPageCreate(&page, &fd));
    page->timeBaseHz = TIME_BASE_HZ;
    page->tcr = TCR_30S;
    BoardPageWatchdogClear(page);
    const uint64_t at = page->clearedAtNs.load();
    vornakWatchdogT watchdog;

    EXPECT_EQ(VornakWatchdogNextLookNs(watchdog, page, at + 5, LOOK_MAX_NS), at + 5 + LOOK_MAX_NS);
    EXPECT_EQ(VornakWatchdogNextLookNs(watchdog, page, at + p - 10, LOOK_MAX_NS), at + p);
    EXPECT_EQ(VornakWatchdogNextLookNs(watchdog, page, at + p + 7, LOOK_MAX_NS), at + p + 7)
        << "the first expiry is due and not yet looked at";
    EXPECT_EQ(VornakWatchdogCheck(&watchdog, page, at + p), actionT::Interrupt);
    EXPECT_EQ(VornakWatchdogNextLookNs(watchdog, page, at + 2 * p - 10, LOOK_MAX_NS), at + 2 * p);

    // A clear the last look has not seen counts from the clear.
    BoardPageWatchdogClear(page);
    const uint64_t cleared = page->clearedAtNs.load();
    EXPECT_EQ(VornakWatchdogNextLookNs(watchdog, page, cleared + p - 10, LOOK_MAX_NS), cleared + p);

    // Reset, or nothing counting: only the longest wait.
    EXPECT_EQ(VornakWatchdogCheck(&watchdog, page, cleared + 2 * p), actionT::Reset);
    EXPECT_EQ(VornakWatchdogNextLookNs(watchdog, page, cleared + 2 * p, LOOK_MAX_NS),
              cleared + 2 * p + LOOK_MAX_NS);
    page->tcr = 0x80100000;
    EXPECT_EQ(VornakWatchdogNextLookNs(vornakWatchdogT{}, page, cleared, LOOK_MAX_NS), cleared + LOOK_MAX_NS);
    page->tcr = 0x28000000;
    EXPECT_EQ(VornakWatchdogNextLookNs(vornakWatchdogT{}, page, cleared, LOOK_MAX_NS), cleared + LOOK_MAX_NS)
        << "selector 0 never expires";
    // The longest period does not wrap around.
    page->tcr = 0x40000000 | 0x20000000;
    page->timeBaseHz = 1000;
    EXPECT_EQ(VornakWatchdogNextLookNs(vornakWatchdogT{}, page, cleared, LOOK_MAX_NS), cleared + LOOK_MAX_NS);
}

TEST(VornakWatchdog, PeriodAndSelector)
{
    EXPECT_EQ(BoardWatchdogSelectorOf(TCR_30S), 34u);
    EXPECT_EQ(BoardWatchdogSelectorOf(TCR_SHORTEST_RESET), 63u);
    EXPECT_EQ(VornakWatchdogPeriodNs(34, TIME_BASE_HZ, 1), PERIOD_30S_NS);
    EXPECT_EQ(VornakWatchdogPeriodNs(34, TIME_BASE_HZ, 4), PERIOD_30S_NS / 4);
    EXPECT_EQ(VornakWatchdogPeriodNs(63, TIME_BASE_HZ, 1), 60u);
    // The longest periods do not overflow; selector 0 never expires.
    EXPECT_EQ(VornakWatchdogPeriodNs(1, 1000, 1), UINT64_MAX);
    EXPECT_EQ(VornakWatchdogPeriodNs(0, TIME_BASE_HZ, 1), 0u);
}

// Only the state a reboot leaves (interrupt off, shortest period) is the
// software's own reset; an expiry at a running period, or at the shortest
// one with the interrupt still on (the kernel's handler shortening it), is
// the watchdog's.
TEST(VornakWatchdog, ARebootIsTheShortestPeriodWithoutTheInterrupt)
{
    EXPECT_TRUE(VornakWatchdogRebootStarted(TCR_SHORTEST_RESET));
    EXPECT_FALSE(VornakWatchdogRebootStarted(TCR_30S));
    EXPECT_FALSE(VornakWatchdogRebootStarted(TCR_30S & ~0x08000000u));
    EXPECT_FALSE(VornakWatchdogRebootStarted(TCR_SHORTEST_RESET | 0x08000000u));
}

}  // namespace
