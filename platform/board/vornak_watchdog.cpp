// The launcher's watchdog countdown over the board-state page.
#include "vornak_watchdog.h"

#include <algorithm>

#include "board_model.h"
#include "board_page.h"

namespace {

constexpr uint64_t nanosecondsPerSecond_f = 1000000000;
constexpr uint32_t selectorBits_f = 64;
constexpr uint32_t expiriesMax_f = 2;

}  // namespace

uint64_t VornakWatchdogPeriodNs(uint32_t selector, uint32_t timeBaseHz, uint32_t speedup)
{
    if (selector == 0 || selector >= selectorBits_f || timeBaseHz == 0 || speedup == 0)
        return 0;
    const unsigned __int128 ticks = static_cast<unsigned __int128>(1) << (selectorBits_f - selector);
    const unsigned __int128 period =
        ticks * nanosecondsPerSecond_f / (static_cast<uint64_t>(timeBaseHz) * speedup);
    // At least a nanosecond, so a period always ends.
    return static_cast<uint64_t>(std::clamp<unsigned __int128>(period, 1, UINT64_MAX));
}

namespace {

// The expiries of one count that fall due within elapsedNs (0, 1 or 2).
uint32_t expiriesIn_f(uint64_t elapsedNs, uint64_t period)
{
    return static_cast<uint32_t>(std::min<uint64_t>(elapsedNs / period, expiriesMax_f));
}

// What reaching `due` expiries does after `before` of them.
vornakWatchdogActionT expiryAction_f(uint32_t before, uint32_t due, uint32_t tcr)
{
    if (due <= before)
        return vornakWatchdogActionT::None;
    if (due == expiriesMax_f && (tcr & BOARD_TCR_WRC_MASK) != 0)
        return vornakWatchdogActionT::Reset;
    return before == 0 ? vornakWatchdogActionT::Interrupt : vornakWatchdogActionT::None;
}

}  // namespace

vornakWatchdogActionT VornakWatchdogDecide(vornakWatchdogT *watchdog,
                                           const vornakWatchdogRegistersT &registers,
                                           uint64_t nowNs)
{
    const uint64_t period =
        (registers.tcr & (BOARD_TCR_WIE | BOARD_TCR_WRC_MASK)) == 0
            ? 0
            : VornakWatchdogPeriodNs(BoardWatchdogSelectorOf(registers.tcr), registers.timeBaseHz,
                                     watchdog->speedup);
    if (registers.clears != watchdog->clearsSeen) {
        // The previous count ran until the clear this look sees.
        const uint32_t before = watchdog->expiries;
        const uint32_t missed =
            period == 0 || watchdog->countedFromNs == 0 || registers.clearedAtNs <= watchdog->countedFromNs
                ? 0
                : expiriesIn_f(registers.clearedAtNs - watchdog->countedFromNs, period);
        watchdog->clearsSeen = registers.clears;
        watchdog->expiries = 0;
        watchdog->countedFromNs = period == 0 ? 0 : registers.clearedAtNs;
        if (missed > before)
            return expiryAction_f(before, missed, registers.tcr);
    }
    if (period == 0) {
        watchdog->countedFromNs = 0;
        return vornakWatchdogActionT::None;
    }
    watchdog->countedFromNs = registers.clearedAtNs;
    const uint64_t elapsed = nowNs > registers.clearedAtNs ? nowNs - registers.clearedAtNs : 0;
    const uint32_t due = expiriesIn_f(elapsed, period);
    const uint32_t before = watchdog->expiries;
    if (due > before)
        watchdog->expiries = due;
    return expiryAction_f(before, due, registers.tcr);
}

bool VornakWatchdogRebootStarted(uint32_t tcr)
{
    return (tcr & BOARD_TCR_WIE) == 0 &&
           BoardWatchdogSelectorOf(tcr) == VORNAK_WATCHDOG_SELECTOR_SHORTEST;
}

uint64_t VornakWatchdogNextLookNs(const vornakWatchdogT &watchdog, const boardPageT *page,
                                  uint64_t nowNs, uint64_t lookMaxNs)
{
    const uint64_t latest = nowNs + lookMaxNs;
    const uint32_t clears = page->clears.load();
    const uint32_t tcr = page->tcr.load();
    const uint64_t clearedAtNs = page->clearedAtNs.load();
    if ((tcr & (BOARD_TCR_WIE | BOARD_TCR_WRC_MASK)) == 0)
        return latest;
    const uint64_t period = VornakWatchdogPeriodNs(BoardWatchdogSelectorOf(tcr),
                                                   page->timeBaseHz.load(), watchdog.speedup);
    // A clear the last look did not see starts the count again.
    const uint32_t expiries = clears == watchdog.clearsSeen ? watchdog.expiries : 0;
    if (period == 0 || expiries >= expiriesMax_f)
        return latest;
    const unsigned __int128 due =
        static_cast<unsigned __int128>(period) * (expiries + 1) + clearedAtNs;
    if (due <= nowNs)
        return nowNs;
    return due < latest ? static_cast<uint64_t>(due) : latest;
}

vornakWatchdogActionT VornakWatchdogCheck(vornakWatchdogT *watchdog, boardPageT *page,
                                          uint64_t nowNs)
{
    // The count moves after the time, so the time read after it is that
    // clear's or a later one's.
    const uint32_t clears = page->clears.load();
    const vornakWatchdogRegistersT registers{page->tcr.load(), page->timeBaseHz.load(), clears,
                                             page->clearedAtNs.load()};
    const vornakWatchdogActionT action = VornakWatchdogDecide(watchdog, registers, nowNs);
    if (action == vornakWatchdogActionT::Interrupt) {
        page->tsr.fetch_or(BOARD_TSR_WIS);
        if ((registers.tcr & BOARD_TCR_WIE) != 0)
            BoardPageInterruptRaise(page, BOARD_PAGE_LINE_WATCHDOG);
    }
    return action;
}
