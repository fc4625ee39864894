// The board's own low-level services for kernel-space code: the platform
// clock and microsecond delays, the link-status decoding of the management
// port's PHY, the L2 cache error report, the sixteen application interrupt
// devices and the reboot.
#pragma once

#include "os.h"
#include "utl_types.h"

// ---------------------------------------------------------------- clock and delays

// The reference clock that the PLL ratio multiplies.
inline constexpr uint32_t BOARD_PLL_REFERENCE_HZ = 33333000;

// The platform clock for a PLL ratio: ratio x 33,333,000 Hz for the ratios
// the board supports (2, 3, 4, 5, 6, 8, 9, 10, 12, 16), else 0.
uint32_t BoardPlatformClockForRatio(uint32_t ratio);
// The platform clock of this unit, from the PLL ratio of the board
// description; 0 when the description cannot be read or names a ratio the
// board does not support. A non-zero result is kept for later calls.
uint32_t BoardPlatformClockGet();
// The time-base ticks (platform clock / 8) a delay of `count` microseconds
// waits at platform clock `clockHz`. Counts of 0x20000 and more are scaled
// down by 256 first, so they lose up to 255 microseconds of resolution.
uint32_t BoardDelayTicksGet(uint32_t clockHz, uint32_t count);
// Waits `count` microseconds as measured in time-base ticks. Below one
// millisecond the calling thread's virtual microsecond clock advances
// instead (bit-timed device models read it); longer delays sleep.
void BoardDelayMicroseconds(uint32_t count);
// The calling thread's virtual microsecond clock.
uint64_t BoardVirtualMicrosecondsGet();

// ---------------------------------------------------------------- PHY helpers

// Access to one PHY: its register read and write through a context word.
struct boardPhyT {
    uintptr_t context;
    BOOL (*registerRead)(uintptr_t context, uint32_t phy, uint32_t reg, uint16_t *value);
    BOOL (*registerWrite)(uintptr_t context, uint32_t phy, uint32_t reg, uint16_t value);
    uint32_t address;
};

// The PHY-specific status register and its bits.
inline constexpr uint32_t BOARD_PHY_STATUS_REGISTER = 0x11;
// The link's duplex when no link is up (neither half nor full).
inline constexpr uint32_t BOARD_PHY_DUPLEX_UNKNOWN = 2;

// Replaces bits [shift, shift + width) of a register by value. TRUE when
// both the read and the write succeeded.
BOOL BoardPhyFieldWrite(const boardPhyT *phy, uint32_t reg, uint16_t value, uint32_t shift,
                        uint32_t width);
// Decodes the status register: speed 10, 100 or 1000 (0 for the reserved
// code) with link 1 and the duplex bit when resolved and up; speed 0, link 0,
// duplex 2 when resolved and down; speed 1, duplex 2 and the live link bit
// when not resolved. TRUE when the read succeeded (nothing written else).
BOOL BoardPhyLinkStatusGet(const boardPhyT *phy, uint32_t *speed, uint32_t *link,
                           uint32_t *duplex);

// ---------------------------------------------------------------- L2 cache errors

// The L2 error registers as the handler found them (detect, attribute,
// address); the handler clears detect and attribute in the hardware.
struct boardL2ErrorT {
    uint32_t detect;
    uint32_t attribute;
    uint32_t address;
};

// The operating system's memory probe: set while it probes, and the flag
// the handler sets when the probe faulted.
struct boardMemoryProbeT {
    BOOL probing;
    BOOL faulted;
};

// Reports an L2 error through `print` (one line per call) and tells whether
// it was handled (0) or not (1). During a memory probe the probe is marked
// faulted and *returnAddress steps past the faulting instruction.
uint32_t BoardL2ErrorHandle(const boardL2ErrorT *error, boardMemoryProbeT *probe,
                            uintptr_t *returnAddress, void (*print)(const char *line));

// ---------------------------------------------------------------- application interrupts

inline constexpr uint32_t BOARD_APP_INTERRUPT_COUNT = 16;
// Commands of an application interrupt device (its register writes: the
// register is the command, the value the vector for an attach).
inline constexpr uint32_t BOARD_APP_INTERRUPT_ENABLE = 0;
inline constexpr uint32_t BOARD_APP_INTERRUPT_DISABLE = 1;
inline constexpr uint32_t BOARD_APP_INTERRUPT_ATTACH = 2;

// Creates the devices "MonoAppInterrupt0" to "MonoAppInterrupt15" and
// registers each under its name; a failure is the fatal assertion trap.
// The kernel calls it once at start-up.
void BoardAppInterruptsCreate();
// Runs a command on device `index`: enable or disable its vector at the
// interrupt controller, or attach vector `vector`. An unknown command is the
// fatal assertion trap.
osErrorT BoardAppInterruptControl(uint32_t index, uint32_t command, uint32_t vector);
// Device `index`'s attached vector and whether it is enabled; FALSE for an
// index out of range.
BOOL BoardAppInterruptStateGet(uint32_t index, uint32_t *vector, BOOL *enabled);
// Called for an interrupt on `vector`: each device attached to it disables
// its vector and wakes the application task waiting on it.
void BoardAppInterruptRaise(uint32_t vector);

// ---------------------------------------------------------------- reboot

// What the reboot needs of the board's I2C controller and watchdog.
struct boardRebootHooksT {
    BOOL (*i2cBusBusy)();        // the controller reports the bus busy
    void (*i2cBusRelease)();     // one bus-release sequence
    void (*watchdogTickle)();
    void (*watchdogReset)();     // interrupt off, shortest period: the reset follows
};

// At most this many bus releases precede the reset, so a bus stuck busy
// cannot keep the watchdog tickled for ever.
inline constexpr uint32_t BOARD_REBOOT_RELEASES_MAX = 10;

// Installs the board model's hooks; null members are skipped.
void BoardRebootHooksSet(const boardRebootHooksT *hooks);
// Releases a busy I2C bus (at most BOARD_REBOOT_RELEASES_MAX attempts, the
// watchdog tickled before each), then lets the watchdog reset the board.
// Returns the number of releases run; BoardReboot never returns.
uint32_t BoardRebootPrepare();
[[noreturn]] void BoardReboot();
