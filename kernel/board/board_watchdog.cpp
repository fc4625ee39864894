// The processor's hardware watchdog over the Book-E timer registers: TCR
// holds the period selector, the reset control and the interrupt enable;
// a TSR write of ENW clears the watchdog. The first expiry interrupts, the
// second one (unserved) resets the board.
#include <atomic>
#include <cstdint>

#include "board_model.h"
#include "board_scratch.h"
#include "board_services.h"

namespace {

// Reset control 0b10: the second expiry resets the board.
constexpr uint32_t boardTcrWrcReset_f = 0x20000000;
// What the selector leaves of TCR: everything but WP and WPEXT.
constexpr uint32_t boardTcrSelectorKeep_f = 0x3FE1FFFF;
constexpr uint32_t boardTcrWpShift_f = 30;
constexpr uint32_t boardTcrWpextShift_f = 17;
constexpr uint32_t boardSelectorWpBits_f = 0x3;
constexpr uint32_t boardSelectorWpextBits_f = 0xF;

constexpr uint64_t picosecondsPerMillisecond_f = 1000000000;
constexpr uint64_t picosecondsPerMicrosecond_f = 1000000;
constexpr uint64_t microsecondsPerMillisecond_f = 1000;

// The watchdog's own state; the registers are the rest of it.
struct boardWatchdogT {
    std::atomic<BOOL> initialised{FALSE};
    std::atomic<void (*)()> callback{nullptr};
    std::atomic<BOOL> expiredOnce{FALSE};
};

boardWatchdogT watchdog_f;

uint32_t tcrWithSelector_f(uint32_t tcr, uint32_t selector)
{
    return (tcr & boardTcrSelectorKeep_f) |
           ((selector & boardSelectorWpBits_f) << boardTcrWpShift_f) |
           (((selector >> 2) & boardSelectorWpextBits_f) << boardTcrWpextShift_f);
}

// A selector argument of tcrUpdate_f that leaves the period as it is.
constexpr uint32_t selectorKept_f = UINT32_MAX;

// One read-modify-write of TCR, with interrupts off so the watchdog's
// interrupt thread and the system calls do not undo each other's change.
void tcrUpdate_f(uint32_t clear, uint32_t set, uint32_t selector)
{
    BoardInterruptLockTake();
    uint32_t tcr = (BoardSprRead(BOARD_SPR_TCR) & ~clear) | set;
    if (selector != selectorKept_f)
        tcr = tcrWithSelector_f(tcr, selector);
    BoardSprWrite(BOARD_SPR_TCR, tcr);
    BoardInterruptLockGive();
}

// The watchdog's expiry: the reason word for the coming boot, then the reboot.
void expiryReboot_f()
{
    SystemScratchAreaRebootReasonSet(BOARD_WATCHDOG_REBOOT_REASON);
    BoardReboot();
}

}  // namespace

uint32_t BoardWatchdogSelectorFor(uint32_t timeBaseHz, uint32_t *periodMs)
{
    const uint64_t requestedMs = *periodMs < BOARD_WATCHDOG_PERIOD_MAX_MS
                                     ? *periodMs
                                     : BOARD_WATCHDOG_PERIOD_MAX_MS;
    const uint64_t requestedUs = requestedMs * microsecondsPerMillisecond_f;
    const uint64_t ticksPerMs = timeBaseHz / 1000;
    uint32_t selector = BOARD_WATCHDOG_SELECTOR_SHORTEST;
    // The shortest period is two ticks: nothing of a millisecond.
    if (requestedUs == 0) {
        *periodMs = 0;
        return selector;
    }
    // Without a time base of a kilohertz or more no period can be timed:
    // the longest selector, whose watchdog never expires.
    if (ticksPerMs == 0) {
        *periodMs = 0;
        return 0;
    }
    // The period in picoseconds, from two ticks up to the first of at
    // least a millisecond, then in microseconds up to the request.
    uint64_t period = 2 * (picosecondsPerMillisecond_f / ticksPerMs);
    while (period < picosecondsPerMillisecond_f && selector > 0) {
        --selector;
        period *= 2;
    }
    period /= picosecondsPerMicrosecond_f;
    while (period < requestedUs && selector > 0) {
        period *= 2;
        --selector;
    }
    *periodMs = static_cast<uint32_t>(period / microsecondsPerMillisecond_f);
    return selector;
}

void BoardWatchdogInitialise()
{
    watchdog_f.callback.store(nullptr);
    watchdog_f.initialised.store(TRUE);
    BoardWatchdogInterruptStart();
}

BOOL BoardWatchdogPeriodSet(uint32_t *periodMs)
{
    if (!watchdog_f.initialised.load())
        return FALSE;
    tcrUpdate_f(0, 0, BoardWatchdogSelectorFor(BoardTimeBaseFrequencyGet(), periodMs));
    return TRUE;
}

BOOL BoardWatchdogCallbackSet(void (*callback)())
{
    if (!watchdog_f.initialised.load() || callback == nullptr)
        return FALSE;
    watchdog_f.callback.store(callback);
    return TRUE;
}

BOOL BoardWatchdogEnable()
{
    if (!watchdog_f.initialised.load())
        return FALSE;
    tcrUpdate_f(0, boardTcrWrcReset_f | BOARD_TCR_WIE, selectorKept_f);
    return TRUE;
}

BOOL BoardWatchdogInterruptDisable()
{
    if (!watchdog_f.initialised.load())
        return FALSE;
    tcrUpdate_f(BOARD_TCR_WIE, 0, selectorKept_f);
    return TRUE;
}

void BoardWatchdogTickle()
{
    BoardSprWrite(BOARD_SPR_TSR, BOARD_TSR_ENW);
}

uint32_t WatchdogExceptionHandler()
{
    if (!watchdog_f.expiredOnce.exchange(TRUE)) {
        BoardWatchdogTickle();
    } else {
        uint32_t shortest = 0;
        BoardWatchdogPeriodSet(&shortest);
    }
    if (void (*callback)() = watchdog_f.callback.load())
        callback();
    return 0;
}

void BoardWatchdogResetNow()
{
    // No initialisation needed: a reboot before anyone started the
    // watchdog must reset the board all the same.
    tcrUpdate_f(BOARD_TCR_WIE | BOARD_TCR_WRC_MASK, boardTcrWrcReset_f,
                BOARD_WATCHDOG_SELECTOR_SHORTEST);
}

BOOL BoardWatchdogStart(uint32_t *periodMs)
{
    BoardWatchdogInitialise();
    if (!BoardWatchdogPeriodSet(periodMs) || !BoardWatchdogCallbackSet(expiryReboot_f))
        return FALSE;
    BoardWatchdogTickle();
    return BoardWatchdogEnable();
}
