// The board's hardware watchdog as the launcher plays it. The kernel writes
// the Book-E timer registers in the board-state page; the launcher counts
// the period down from the last clear: the first expiry sets the interrupt
// status and, when the interrupt is enabled, raises the watchdog line
// towards the kernel; the second one resets the unit when the reset
// control is set.
#pragma once

#include <cstdint>

struct boardPageT;

// The reason word a reset by the watchdog leaves for the next boot when the
// unit recorded none: the one the kernel's watchdog handler records, so
// the next boot reports a hardware watchdog restart.
inline constexpr uint32_t VORNAK_WATCHDOG_RESET_REASON = 0xA2743BFD;

// The shortest period's selector: a reboot the unit's software starts
// turns the watchdog's interrupt off and sets it, so the reset follows at
// once.
inline constexpr uint32_t VORNAK_WATCHDOG_SELECTOR_SHORTEST = 63;

// What the launcher keeps of the countdown between two looks at the page.
struct vornakWatchdogT {
    uint32_t speedup = 1;       // board.json "watchdog_speedup": periods pass this much faster
    uint32_t clearsSeen = 0;    // the page's clear count at the last look
    uint32_t expiries = 0;      // expiries since the last clear (0, 1 or 2)
    uint64_t countedFromNs = 0;  // the clear the last look counted from, 0 when nothing counted
};

// The page's registers as one look found them.
struct vornakWatchdogRegistersT {
    uint32_t tcr;
    uint32_t timeBaseHz;
    uint32_t clears;
    uint64_t clearedAtNs;  // CLOCK_MONOTONIC
};

enum class vornakWatchdogActionT {
    None,
    Interrupt,  // the first expiry
    Reset,      // the second expiry with the reset control set
};

// The period of a watchdog selector in the host's nanoseconds: 2^(64 -
// selector) ticks of the time base, divided by the speedup; 0 for a
// selector or time base that never expires.
uint64_t VornakWatchdogPeriodNs(uint32_t selector, uint32_t timeBaseHz, uint32_t speedup);

// Decides what the watchdog does at nowNs and counts the expiries in
// *watchdog. A changed clear count starts the countdown again; the
// expiries count from the last clear at the current period, so both may
// fall due at one look (Reset then). The watchdog counts whether or not
// the launcher looks: a look that comes late (the launcher was stopped
// with the unit) and finds a clear made after an expiry had fallen due on
// the previous count still acts on that expiry, as the board's would have.
// Nothing counts without a time base or while TCR has neither the
// interrupt nor the reset control enabled.
vornakWatchdogActionT VornakWatchdogDecide(vornakWatchdogT *watchdog,
                                           const vornakWatchdogRegistersT &registers,
                                           uint64_t nowNs);

// Whether a reset at TCR is a reboot the unit's software started (the
// interrupt off, the shortest period), which left its own reason word
// first; otherwise the watchdog expired while nothing served it.
bool VornakWatchdogRebootStarted(uint32_t tcr);

// One look at the page: decides, and for the first expiry sets TSR WIS and
// raises the watchdog line when TCR enables the interrupt. The caller
// resets the unit for Reset.
vornakWatchdogActionT VornakWatchdogCheck(vornakWatchdogT *watchdog, boardPageT *page,
                                          uint64_t nowNs);

// When the next look at the page is due: the time the countdown reaches its
// next expiry at the page's registers, or lookMaxNs after nowNs when that is
// sooner or nothing counts. The kernel changes the registers without
// telling the launcher: a clear only moves the expiry later, which the look
// at the old time finds, and a new period or control is seen within
// lookMaxNs. nowNs when the expiry is due already.
uint64_t VornakWatchdogNextLookNs(const vornakWatchdogT &watchdog, const boardPageT *page,
                                  uint64_t nowNs, uint64_t lookMaxNs);
