// The board's own low-level services for kernel-space code: the board
// initialisation hook and memory map, the platform clock, time base and
// microsecond delays, the polled console, the link-status decoding of the
// management port's PHY, the L2 cache error report, the sixteen application
// interrupt devices and the reboot. Every register access goes through the
// board model's bus.
#pragma once

#include "os.h"
#include "utl_types.h"

// ---------------------------------------------------------------- clock and delays

// The reference clock that the PLL ratio multiplies.
inline constexpr uint32_t BOARD_PLL_REFERENCE_HZ = 33333000;

// The platform clock for a PLL ratio: ratio x 33,333,000 Hz for the ratios
// the board supports (2, 3, 4, 5, 6, 8, 9, 10, 12, 16), else 0.
uint32_t BoardPlatformClockForRatio(uint32_t ratio);
// The platform clock of this unit, from the ratio in the POR PLL status
// register; 0 for a ratio the board does not support. A non-zero result is
// kept for later calls.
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

// ---------------------------------------------------------------- time base, console, interrupts

// The 64-bit time base: reads upper, lower, upper until both upper reads agree.
uint64_t BoardTimeBaseRead();
// The time base's frequency: platform clock / 8.
uint32_t BoardTimeBaseFrequencyGet();
// Sets DUART channel 0 up for the console: 9600 baud (divisor 0x06C8 at PLL
// ratio 8, else 0x087A), 8 data bits, no parity, 1 stop bit, FIFOs on.
void BoardConsoleInitialise();
// Polled output of one character on DUART channel 0; the first use sets the
// channel up. The transmitter is polled at most 1,000,000 times, then the
// character is written whatever it reported.
void BoardConsolePutChar(char character);
// A run of characters through the same channel, in one piece: no other
// writer's characters come between them on the console.
void BoardConsoleWrite(const char *text, uint32_t length);
// The processor's external-interrupt enable, off and on: the board's one
// interrupt lock, which interrupt service threads take too.
void BoardInterruptsDisable();
void BoardInterruptsEnable();

// ---------------------------------------------------------------- board initialisation

// The board initialisation hook the operating system runs before the
// kernel-space main, once the resource broker serves: sorts the memory map,
// sets up the board model from the board description, clears the interrupt
// controller's settings of vectors 0x40 to 0x4A, starts the watchdog
// interrupt, creates the sixteen application interrupt devices and
// publishes the application's regions and PCI devices. A failure is the
// fatal assertion trap.
void BoardInitialise();

// ---------------------------------------------------------------- memory map

// One physical range of the board's memory map; name is empty for RAM.
struct boardMemoryRangeT {
    uint32_t first;
    uint32_t last;
    const char *name;
};

// One fixed address-translation entry: a size of 0 is an empty slot.
inline constexpr uint32_t BOARD_TRANSLATION_CACHE_INHIBITED = 0x1;
inline constexpr uint32_t BOARD_TRANSLATION_GUARDED = 0x2;
inline constexpr uint32_t BOARD_TRANSLATION_PROTECTED = 0x4;  // kept through invalidation
struct boardTranslationT {
    uint32_t address;
    uint32_t size;
    uint32_t attributes;  // BOARD_TRANSLATION_*; always supervisor read/write/execute
};
inline constexpr uint32_t BOARD_TRANSLATION_SLOTS = 16;
// The slots for the memory regions "bufferPool", "virtBufferPool" and one
// further RAM region, filled only where the board defines those regions.
inline constexpr uint32_t BOARD_TRANSLATION_RUNTIME_FIRST = 12;
inline constexpr uint32_t BOARD_TRANSLATION_RUNTIME_LAST = 14;

// The board's name, "Vornak".
const char *BoardNameGet();
// The board's memory map, the table the operating system is handed; the
// initialisation hook sorts it in place. *count entries.
boardMemoryRangeT *BoardMemoryMapGet(uint32_t *count);
// Sorts ranges into ascending order of their first address.
void BoardMemoryMapSort(boardMemoryRangeT *ranges, uint32_t count);
// The 16-slot address-translation table; *count is BOARD_TRANSLATION_SLOTS.
const boardTranslationT *BoardTranslationTableGet(uint32_t *count);
// The size of a memory bank: bank 0 index 0 is 0x80000 bytes and status 0;
// any other bank or index is status 1 (no such bank), *size untouched.
uint32_t BoardMemoryBankSizeGet(uint32_t bank, uint32_t index, uint32_t *size);
// Time-base ticks per operating-system tick (60 ticks a second).
uint32_t BoardClockTicksPerSystemTick();

// ---------------------------------------------------------------- hardware watchdog

// The reason word the watchdog's expiry records before its reboot.
inline constexpr uint32_t BOARD_WATCHDOG_REBOOT_REASON = 0xA2743BFD;
// Requests above this many milliseconds are treated as this many.
inline constexpr uint32_t BOARD_WATCHDOG_PERIOD_MAX_MS = 60000;
// The selector of the shortest period.
inline constexpr uint32_t BOARD_WATCHDOG_SELECTOR_SHORTEST = 63;

// The selector for a requested period at a time-base frequency; the period
// actually chosen (the first power-of-two multiple of the tick that reaches
// the request, or the longest) is written back in milliseconds.
uint32_t BoardWatchdogSelectorFor(uint32_t timeBaseHz, uint32_t *periodMs);
// Marks the watchdog initialised, clears the expiry callback and installs
// the watchdog exception handler.
void BoardWatchdogInitialise();
// Sets the period (in/out, milliseconds; see BoardWatchdogSelectorFor).
// FALSE and nothing changed before initialisation.
BOOL BoardWatchdogPeriodSet(uint32_t *periodMs);
// FALSE before initialisation or for no callback.
BOOL BoardWatchdogCallbackSet(void (*callback)());
// Reset on the second expiry, interrupt on the first; FALSE before initialisation.
BOOL BoardWatchdogEnable();
BOOL BoardWatchdogInterruptDisable();
// Clears the watchdog (TSR ENW).
void BoardWatchdogTickle();
// The watchdog interrupt: the first tickles and marks it, later ones set the
// shortest period; both call the expiry callback when one is set. Returns 0.
uint32_t WatchdogExceptionHandler();
// The last step of a reboot: interrupt off, reset on expiry, shortest
// period, so the board resets at once; also when nothing ever initialised
// the watchdog.
void BoardWatchdogResetNow();
// Starts the thread that takes the board's watchdog interrupt and runs
// WatchdogExceptionHandler for it. The board initialisation starts it once.
BOOL BoardWatchdogInterruptStart();
// The kernel's watchdog start (system call 1): initialise, period set,
// expiry routine (reason word, then reboot), tickle, enable. FALSE when a
// step failed.
BOOL BoardWatchdogStart(uint32_t *periodMs);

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
// The L2 error exception ("L2Handler"): reads and clears the detect and
// attribute registers, reads the address register and reports them on the
// operating system's console with BoardL2ErrorHandle's decision, which it
// returns.
uint32_t L2Handler(boardMemoryProbeT *probe, uintptr_t *returnAddress);

// ---------------------------------------------------------------- application interrupts

inline constexpr uint32_t BOARD_APP_INTERRUPT_COUNT = 16;
// Commands of an application interrupt device (its register writes: the
// register is the command, the value the vector for an attach or a raise).
inline constexpr uint32_t BOARD_APP_INTERRUPT_ENABLE = 0;
inline constexpr uint32_t BOARD_APP_INTERRUPT_DISABLE = 1;
inline constexpr uint32_t BOARD_APP_INTERRUPT_ATTACH = 2;
inline constexpr uint32_t BOARD_APP_INTERRUPT_RAISE = 3;

// Creates the devices "MonoAppInterrupt0" to "MonoAppInterrupt15" and
// registers each under its name; a failure is the fatal assertion trap.
// The board initialisation hook calls it once.
void BoardAppInterruptsCreate();
// Runs a command on device `index`: clear or set the mask bit of its
// vector's register at the interrupt controller (an enable delivers a raise
// latched while the vector was masked), attach vector `vector` (dropping
// what was latched for it), or
// raise vector `vector` as BoardAppInterruptRaise does (IllegalParameter for
// an index out of range, a vector the controller does not have, or an
// enable or disable before any attach). An unknown command is the fatal
// assertion trap.
osErrorT BoardAppInterruptControl(uint32_t index, uint32_t command, uint32_t vector);
// Device `index`'s attached vector and whether that vector is unmasked at
// the interrupt controller; FALSE for an index out of range.
BOOL BoardAppInterruptStateGet(uint32_t index, uint32_t *vector, BOOL *enabled);
// Called for an interrupt on `vector`: each device attached to it wakes the
// application task waiting on it and the vector is masked until the
// application enables it again. On a masked vector the raise is latched
// (once, however often it comes) and delivered when the vector is enabled.
void BoardAppInterruptRaise(uint32_t vector);

// ---------------------------------------------------------------- I2C controller devices

// The event code an I2C controller's device raises when its engine has a
// finished transaction to complete on the service thread.
inline constexpr uint32_t BOARD_I2C_DEVICE_EVENT = 3;

// Registers the OS I/O devices "i2cIODevice_0" .. "i2cIODevice_<count - 1>"
// (board initialisation); FALSE when one cannot be registered.
BOOL I2cDevicesRegister(uint32_t count);
// Raises BOARD_I2C_DEVICE_EVENT on device `index` (from interrupt level);
// FALSE for a device not registered or an event that could not be queued.
BOOL BoardI2cDeviceEventRaise(uint32_t index);

// ---------------------------------------------------------------- regions and PCI devices

inline constexpr uint32_t BOARD_PCI_DEVICE_COUNT = 2;

// Publishes, with the resource password, the physical regions "pci",
// "ccsrbar" and "pld_registers" at their ranges of the memory map, the
// region "bufferPool" (at 0x10000000, sized by the unit's buffer pool
// setting). A failure is the fatal assertion trap. The board initialisation hook calls
// it once, before the application is started.
void BoardRegionsCreate();

// ---------------------------------------------------------------- reboot

// At most this many bus releases precede the reset, so a bus stuck busy
// cannot keep the watchdog tickled for ever.
inline constexpr uint32_t BOARD_REBOOT_RELEASES_MAX = 10;

// Everything of a reboot but its last loop: waits 10 ms, flushes the data
// cache lines of the sweep window, releases a busy I2C bus (at most
// BOARD_REBOOT_RELEASES_MAX times, the watchdog tickled before each), then
// sets the watchdog to reset the board at once. Returns the releases run.
uint32_t BoardRebootPrepare();
// BoardRebootPrepare, then waits for the watchdog's reset.
[[noreturn]] void BoardReboot();
