// The processor's hardware watchdog over the board model's timer registers:
// the period rule, the TCR fields it writes, the calls refused before
// initialisation, the reset a reboot arms, and the exception handler run by
// the watchdog interrupt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "board_model.h"
#include "board_page.h"
#include "board_services.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t WRC_RESET = 0x20000000;
// The TCR bits outside WP and WPEXT, which a period set keeps.
constexpr uint32_t TCR_KEPT = 0x3FE1FFFF;

class BoardWatchdog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        BoardSprWrite(BOARD_SPR_TCR, 0);
    }
    static uint32_t Tcr() { return BoardSprRead(BOARD_SPR_TCR); }
};

struct periodCaseT {
    uint32_t timeBaseHz;
    uint32_t requestedMs;
    uint32_t selector;
    uint32_t chosenMs;
};

TEST_F(BoardWatchdog, PeriodRule)
{
    // Time bases of PLL ratios 8 and 10, and a slow one.
    constexpr periodCaseT cases[] = {
        {33333000, 0, 63, 0},            // 0 ms: the shortest period
        {33333000, 1, 48, 1},            // the first period of a millisecond or more
        {33333000, 30000, 34, 32210},    // 2^30 ticks
        {33333000, 60000, 33, 64421},
        {33333000, 70000, 33, 64421},    // more than 60000 ms counts as 60000
        {33333000, UINT32_MAX, 33, 64421},
        {41666250, 30000, 33, 51511},
        {8333250, 30000, 36, 32210},
        {999, 30000, 0, 0},              // no time base to count: never expires
    };
    for (const periodCaseT &c : cases) {
        uint32_t period = c.requestedMs;
        EXPECT_EQ(BoardWatchdogSelectorFor(c.timeBaseHz, &period), c.selector)
            << c.timeBaseHz << " Hz, " << c.requestedMs << " ms";
        EXPECT_EQ(period, c.chosenMs) << c.timeBaseHz << " Hz, " << c.requestedMs << " ms";
    }
}

// Nothing works before initialisation but the reset a reboot arms: that
// one must reset the board even when the watchdog was never started. Run
// in a fresh process, where nothing has initialised the watchdog.
TEST_F(BoardWatchdog, BeforeInitialisationOnlyTheRebootResetWorks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            uint32_t period = 30000;
            BoardSprWrite(BOARD_SPR_TCR, BOARD_TCR_WIE);
            if (BoardWatchdogPeriodSet(&period) || period != 30000 ||
                BoardWatchdogCallbackSet([] {}) || BoardWatchdogEnable() ||
                BoardWatchdogInterruptDisable() || Tcr() != BOARD_TCR_WIE)
                std::exit(1);
            BoardWatchdogResetNow();
            const uint32_t tcr = Tcr();
            std::exit(BoardWatchdogSelectorOf(tcr) == BOARD_WATCHDOG_SELECTOR_SHORTEST &&
                              (tcr & (BOARD_TCR_WRC_MASK | BOARD_TCR_WIE)) == WRC_RESET
                          ? 0
                          : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BoardWatchdog, PeriodSetWritesTheSelectorAndKeepsTheRest)
{
    BoardWatchdogInitialise();
    BoardSprWrite(BOARD_SPR_TCR, TCR_KEPT);
    uint32_t period = 30000;
    uint32_t expectedPeriod = period;
    const uint32_t selector = BoardWatchdogSelectorFor(BoardTimeBaseFrequencyGet(), &expectedPeriod);
    ASSERT_TRUE(BoardWatchdogPeriodSet(&period));
    EXPECT_EQ(period, expectedPeriod);
    EXPECT_EQ(BoardWatchdogSelectorOf(Tcr()), selector);
    EXPECT_EQ(Tcr() & TCR_KEPT, TCR_KEPT);
    // WP carries the low two bits, WPEXT the upper four.
    EXPECT_EQ(Tcr() & BOARD_TCR_WP_MASK, (selector & 3) << 30);
    EXPECT_EQ(Tcr() & BOARD_TCR_WPEXT_MASK, (selector >> 2) << 17);

    BoardSprWrite(BOARD_SPR_TCR, 0);
    ASSERT_TRUE(BoardWatchdogEnable());
    EXPECT_EQ(Tcr(), 0x28000000u);
    ASSERT_TRUE(BoardWatchdogInterruptDisable());
    EXPECT_EQ(Tcr(), WRC_RESET);
    EXPECT_FALSE(BoardWatchdogCallbackSet(nullptr));
}

std::atomic<uint32_t> expiryCalls_f{0};

// The first interrupt, raised on the board's watchdog line, is acknowledged
// and tickles the watchdog; a later one sets the shortest period. Both call
// the expiry callback.
TEST_F(BoardWatchdog, ExceptionHandlerTicklesFirstThenShortens)
{
    boardPageT *page = BoardPageAttach();
    BoardWatchdogInitialise();
    ASSERT_TRUE(BoardWatchdogCallbackSet([] { ++expiryCalls_f; }));
    uint32_t period = 30000;
    ASSERT_TRUE(BoardWatchdogPeriodSet(&period));
    ASSERT_TRUE(BoardWatchdogEnable());
    const uint32_t selector = BoardWatchdogSelectorOf(Tcr());
    const uint32_t clears = page->clears.load();

    page->tsr.fetch_or(BOARD_TSR_WIS);
    BoardPageInterruptRaise(page, BOARD_PAGE_LINE_WATCHDOG);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (expiryCalls_f.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(expiryCalls_f.load(), 1u);
    EXPECT_EQ(page->clears.load(), clears + 1);
    EXPECT_EQ(page->tsr.load() & BOARD_TSR_WIS, 0u);
    EXPECT_EQ(BoardWatchdogSelectorOf(Tcr()), selector);

    EXPECT_EQ(WatchdogExceptionHandler(), 0u);
    EXPECT_EQ(expiryCalls_f.load(), 2u);
    EXPECT_EQ(page->clears.load(), clears + 1);
    EXPECT_EQ(BoardWatchdogSelectorOf(Tcr()), BOARD_WATCHDOG_SELECTOR_SHORTEST);
}

}  // namespace
