// The watchdog interrupt: the board raises its line on the first expiry;
// a thread of the kernel process takes it, as the processor's watchdog
// vector would, and runs the exception handler with interrupts off.
#include <atomic>
#include <thread>

#include "board_model.h"
#include "board_page.h"
#include "board_services.h"

namespace {

std::atomic<BOOL> interruptStarted_f{FALSE};

[[noreturn]] void watchdogInterruptServe_f(boardPageT *page)
{
    for (;;) {
        if ((BoardPageInterruptWait(page) & BOARD_PAGE_LINE_WATCHDOG) == 0)
            continue;
        BoardInterruptLockTake();
        // A line raised while the interrupt was enabled and served after it
        // was disabled is dropped, as the processor would.
        if ((BoardSprRead(BOARD_SPR_TCR) & BOARD_TCR_WIE) != 0) {
            // The vector acknowledges the interrupt status before the handler.
            BoardSprWrite(BOARD_SPR_TSR, BOARD_TSR_WIS);
            WatchdogExceptionHandler();
        }
        BoardInterruptLockGive();
    }
}

}  // namespace

BOOL BoardWatchdogInterruptStart()
{
    if (interruptStarted_f.exchange(TRUE))
        return TRUE;
    // The interrupt is served for the life of the process.
    std::thread(watchdogInterruptServe_f, BoardPageAttach()).detach();
    return TRUE;
}
