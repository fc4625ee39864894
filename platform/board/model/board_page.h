// The board-state page: the part of the board that outlives the kernel
// process and that the launcher plays. The launcher creates it once (a
// shared memory page, passed to each kernel it starts by descriptor) and
// the kernel's board model maps it. It holds the Book-E watchdog registers
// the kernel writes and the launcher counts down, and the interrupt lines
// the launcher raises towards the kernel. Later board state (line levels,
// sensors, plug state) grows here.
//
// These are the board's registers, not a record on a wire: both sides run
// on one host and use the fields as atomics.
#pragma once

#include <atomic>
#include <cstdint>

// The environment variable naming the page's descriptor in the kernel.
inline constexpr char BOARD_PAGE_FD_VARIABLE[] = "QUILLON_BOARD_PAGE_FD";
inline constexpr uint32_t BOARD_PAGE_MAGIC = 0x56425031;  // "VBP1"
inline constexpr uint32_t BOARD_PAGE_SIZE = 16384;

// Interrupt lines of the page (bits of `interruptLines`).
inline constexpr uint32_t BOARD_PAGE_LINE_WATCHDOG = 0x1;

// Flash blocks the fault injection can name: 128 KB blocks over both chips
// of the main flash, one bit each.
inline constexpr uint32_t BOARD_PAGE_FLASH_BLOCKS = 256;
inline constexpr uint32_t BOARD_PAGE_FLASH_WORDS = BOARD_PAGE_FLASH_BLOCKS / 32;

// The SD card slot's board-logic lines (bits of `cardLines`): a card is in
// the slot, the changed latch (set by every insertion and removal while its
// reset is not held), the latch's reset held, the write-protect switch on.
inline constexpr uint32_t BOARD_PAGE_CARD_PRESENT = 0x1;
inline constexpr uint32_t BOARD_PAGE_CARD_CHANGED = 0x2;
inline constexpr uint32_t BOARD_PAGE_CARD_CHANGE_RESET = 0x4;
inline constexpr uint32_t BOARD_PAGE_CARD_WRITE_PROTECT = 0x8;
// Room for the card image's path, terminator included.
inline constexpr uint32_t BOARD_PAGE_CARD_PATH_MAX = 1024;

// The expansion-module bays (`boardctl module ...`) and the identity record
// a module carries: the board type code and the revision (big-endian), then
// the serial number text, NUL-padded.
inline constexpr uint32_t BOARD_PAGE_MODULE_BAYS = 2;
inline constexpr uint32_t BOARD_PAGE_MODULE_ID_SIZE = 24;
inline constexpr uint32_t BOARD_PAGE_MODULE_ID_TYPE = 0;
inline constexpr uint32_t BOARD_PAGE_MODULE_ID_REVISION = 2;
inline constexpr uint32_t BOARD_PAGE_MODULE_ID_SERIAL = 4;
inline constexpr uint32_t BOARD_PAGE_MODULE_SERIAL_MAX =
    BOARD_PAGE_MODULE_ID_SIZE - BOARD_PAGE_MODULE_ID_SERIAL - 1;

// The board logic's byte registers (board_model_pld.h): the register file
// keeps them here, so the launcher can read them (`boardctl pld read`); a
// reset of the board clears them. The writes to the reset registers are
// kept in a ring with their model time for `boardctl trace resets`.
inline constexpr uint32_t BOARD_PAGE_PLD_REGISTERS = 256;
inline constexpr uint32_t BOARD_PAGE_RESET_TRACE = 48;

// The power-supply bays (`boardctl bay psu1|psu2 ...`): a supply's identity
// is its PPROM file (board_model_onewire.h); its lines (BOARD_PLD_PSU_*
// bits of one bay) are here.
inline constexpr uint32_t BOARD_PAGE_PSU_BAYS = 2;

// The environment sensors' values (board_model_sensors.h), one slot each.
inline constexpr uint32_t BOARD_PAGE_SENSORS = 32;

// The LEDs' history (board_page_led.h): every change of an LED element's
// bit in the board logic, with its model time, in a ring.
inline constexpr uint32_t BOARD_PAGE_LED_HISTORY = 256;

// The transceiver cages (`boardctl xcvr N ...`), numbered from 1: the main
// board's cages 1 to 24 and the expansion modules' uplink cages from 25
// (board_page_xcvr.h). Slot N - 1 holds cage N.
inline constexpr uint32_t BOARD_PAGE_CAGES = 32;

// Room for the I2C device name a fault names, terminator included.
inline constexpr uint32_t BOARD_PAGE_I2C_DEVICE_NAME_MAX = 64;

// The serial ports' descriptors a kernel inherits from the launcher, each
// named by its variable as a decimal number: port 0 is the console pty's
// slave (the kernel's standard input), port 1 the master of the launcher's
// second pty or of the connected client of its socket.
inline constexpr char BOARD_SERIAL_UART0_FD_VARIABLE[] = "QUILLON_UART0_FD";
inline constexpr char BOARD_SERIAL_UART1_FD_VARIABLE[] = "QUILLON_UART1_FD";
inline constexpr uint32_t BOARD_PAGE_SERIAL_PORTS = 2;
// The modem inputs of a port (bits of `inputs`), placed as the chip's modem
// status register shows them.
inline constexpr uint32_t BOARD_PAGE_SERIAL_CTS = 0x10;
inline constexpr uint32_t BOARD_PAGE_SERIAL_DSR = 0x20;
inline constexpr uint32_t BOARD_PAGE_SERIAL_RI = 0x40;
inline constexpr uint32_t BOARD_PAGE_SERIAL_DCD = 0x80;
inline constexpr uint32_t BOARD_PAGE_SERIAL_INPUTS_DEFAULT =
    BOARD_PAGE_SERIAL_CTS | BOARD_PAGE_SERIAL_DSR | BOARD_PAGE_SERIAL_DCD;
inline constexpr uint32_t BOARD_PAGE_SERIAL_LEVELS =
    BOARD_PAGE_SERIAL_CTS | BOARD_PAGE_SERIAL_DSR | BOARD_PAGE_SERIAL_RI | BOARD_PAGE_SERIAL_DCD;
// The inputs whose changes `inputs` counts, in the order of their count
// bytes above the levels (each modulo 256).
inline constexpr uint32_t BOARD_PAGE_SERIAL_COUNTED[] = {
    BOARD_PAGE_SERIAL_CTS, BOARD_PAGE_SERIAL_DSR, BOARD_PAGE_SERIAL_DCD};

// One serial port's far end as `boardctl uartN ...` sets it, and the
// chip's outputs as the kernel last programmed them.
struct boardPageSerialT {
    // Set by the launcher: the peer's modem inputs (a hardware state that a
    // reset keeps), and counts of the breaks and ring pulses the peer sent
    // so far (the kernel plays each new one once). `inputs` holds the
    // levels (BOARD_PAGE_SERIAL_LEVELS) and, in one word with them, how
    // often each BOARD_PAGE_SERIAL_COUNTED input changed, so that an input
    // that went and came back before the kernel looked is still seen.
    std::atomic<uint32_t> inputs;
    std::atomic<uint32_t> breaks;
    std::atomic<uint32_t> rings;
    // The bits per second the peer sends at (0: the programmed speed).
    std::atomic<uint32_t> peerSpeed;
    // 1 while a loopback plug is in the port instead of the far end: what
    // the port sends comes back to it, RTS drives CTS, DTR drives DSR, DCD
    // and RI. A plug stays in across resets.
    std::atomic<uint32_t> loopback;
    // Written by the kernel's DUART model: line and modem control as last
    // written, and the bits per second of the loaded divisor (0: none).
    // Cleared by a reset, as the chip is.
    std::atomic<uint32_t> lcr;
    std::atomic<uint32_t> mcr;
    std::atomic<uint32_t> speed;
};

// One module bay. The launcher writes the module's identity record before
// `present` turns 1, so a reader that sees a module in the bay reads that
// module's record; a module stays in its bay across resets. The kernel's
// bay model keeps the bay's control bits (power, buffer enable, reset
// release, identity enable) in `control`, which a reset clears: the module
// loses power with the board.
struct boardPageModuleT {
    std::atomic<uint32_t> present;
    std::atomic<uint8_t> identity[BOARD_PAGE_MODULE_ID_SIZE];
    std::atomic<uint32_t> control;
};

// A module's identity as its record gives it.
struct boardPageModuleIdT {
    uint16_t typeCode;
    uint16_t revision;
    char serial[BOARD_PAGE_MODULE_SERIAL_MAX + 1];
};

// One write to a reset register: model time, register address and value.
struct boardPageRegisterWriteT {
    std::atomic<uint64_t> microseconds;
    std::atomic<uint32_t> address;
    std::atomic<uint32_t> value;
};

// One power-supply bay: a supply is in it, and its status lines.
struct boardPagePsuT {
    std::atomic<uint32_t> present;
    std::atomic<uint32_t> lines;
};

// One change of an LED element: model time, the LED (its index in
// BOARD_LEDS of board_page_led.h), the element and its new state.
struct boardPageLedChangeT {
    std::atomic<uint64_t> microseconds;
    std::atomic<uint32_t> led;
    std::atomic<uint32_t> element;
    std::atomic<uint32_t> lit;
};

// One transceiver cage (board_page_xcvr.h): the module in it (its kind;
// the launcher writes the module's memory file before `insertions` moves,
// and moves `insertions` before it sets `kind`), its lines and the link
// its copper PHY reports.
struct boardPageCageT {
    std::atomic<uint32_t> kind;
    std::atomic<uint32_t> lines;
    std::atomic<uint32_t> link;
    std::atomic<uint32_t> insertions;
};

// The modes of the page's pciBarFault word, above its register byte.
inline constexpr uint32_t BOARD_PAGE_PCI_BAR_ONCE = 0x100;
inline constexpr uint32_t BOARD_PAGE_PCI_BAR_ALWAYS = 0x200;
inline constexpr uint32_t BOARD_PAGE_PCI_BAR_REGISTER = 0xFF;

// Which flash operation a fault applies to.
enum class boardPageFlashOpT { Erase, Program };

struct boardPageT {
    std::atomic<uint32_t> magic;
    // The time base's frequency in Hz, written by the kernel's board model
    // when it starts; 0 until then (the watchdog cannot count without it).
    std::atomic<uint32_t> timeBaseHz;
    // Book-E timer control and status registers.
    std::atomic<uint32_t> tcr;
    std::atomic<uint32_t> tsr;
    // Watchdog clears (TSR writes with ENW) so far, and the CLOCK_MONOTONIC
    // time of the last one in nanoseconds. The count moves last, so a reader
    // that sees it change sees the time of that clear or a later one.
    std::atomic<uint64_t> clearedAtNs;
    std::atomic<uint32_t> clears;
    // Pending interrupt lines raised by the board; a futex word the
    // kernel's interrupt thread waits on.
    std::atomic<uint32_t> interruptLines;
    // Injected flash faults (`boardctl flash fail ...`): a set bit makes
    // every erase (or program) touching that block fail with the chip's
    // error bit until `boardctl flash ok`. A fault of the board's hardware,
    // so a reset keeps it.
    std::atomic<uint32_t> flashEraseFailures[BOARD_PAGE_FLASH_WORDS];
    std::atomic<uint32_t> flashProgramFailures[BOARD_PAGE_FLASH_WORDS];
    // The SD card slot (`boardctl card ...`): its lines, and the image of
    // the card last inserted (empty: the board directory's card.img). The
    // path is written before `cardInsertions` moves, so a reader that sees
    // the count change reads the path of that insertion or a later one.
    // A card in the slot stays there across resets.
    std::atomic<uint32_t> cardLines;
    std::atomic<uint32_t> cardInsertions;
    char cardImage[BOARD_PAGE_CARD_PATH_MAX];
    // The serial ports' far ends; `serialChanges` moves after every change
    // the launcher makes there and is a futex word the kernel waits on.
    boardPageSerialT serial[BOARD_PAGE_SERIAL_PORTS];
    std::atomic<uint32_t> serialChanges;
    boardPageModuleT modules[BOARD_PAGE_MODULE_BAYS];
    // How long a module takes, once powered, to report ready (`bay vub-left
    // insert ... ready-after=N`), per bay in milliseconds; kept across
    // resets.
    std::atomic<uint32_t> moduleReadyAfterMs[BOARD_PAGE_MODULE_BAYS];
    boardPagePsuT psu[BOARD_PAGE_PSU_BAYS];
    // The board logic's registers and the reset registers' write trace
    // (the ring's next slot is resetTraceWrites % BOARD_PAGE_RESET_TRACE).
    std::atomic<uint8_t> pld[BOARD_PAGE_PLD_REGISTERS];
    boardPageRegisterWriteT resetTrace[BOARD_PAGE_RESET_TRACE];
    std::atomic<uint32_t> resetTraceWrites;
    // I2C faults (`boardctl i2c ...`): the named device leaves its next
    // i2cNackCount addressings unacknowledged; the bus reads busy while
    // i2cBusBusy is 1. The name is written before the count moves.
    char i2cNackDevice[BOARD_PAGE_I2C_DEVICE_NAME_MAX];
    std::atomic<uint32_t> i2cNackCount;
    std::atomic<uint32_t> i2cBusBusy;
    // Environment sensors (board_model_sensors.h): each value in thousandths
    // of its unit, taken only once its bit in sensorsSet is on (else the
    // sensor's default). Kept across resets, as the hardware is.
    std::atomic<int32_t> sensors[BOARD_PAGE_SENSORS];
    std::atomic<uint32_t> sensorsSet;
    // The real-time clock's backup battery has failed (`boardctl rtc battery
    // fail`): 1 while failed.
    std::atomic<uint32_t> rtcBatteryFailed;
    // PCI errors injected (`boardctl pci error MASK`): bits of the host
    // controller's error-detect register that the kernel's PCI model takes
    // (and zeroes here) and then signals.
    std::atomic<uint32_t> pciErrorInject;
    // A packet processor's BAR that does not take writes (`boardctl pci bar
    // N once|always|off`): the BAR's configuration register in the low byte
    // and BOARD_PAGE_PCI_BAR_ONCE or _ALWAYS above it; 0 none. The kernel's
    // PCI model clears a once fault as it drops the write.
    std::atomic<uint32_t> pciBarFault;
    // Moves after every change of the bays' lines, the sensors, the clock's
    // battery or the injected PCI errors; a futex word the kernel's models
    // wait on (any number of waiters).
    std::atomic<uint32_t> hardwareChanges;
    // The LEDs' history ring (next slot: ledHistoryWrites %
    // BOARD_PAGE_LED_HISTORY), written by the kernel's board-logic model.
    boardPageLedChangeT ledHistory[BOARD_PAGE_LED_HISTORY];
    std::atomic<uint32_t> ledHistoryWrites;
    // The transceiver cages; a module stays in its cage across resets.
    boardPageCageT cages[BOARD_PAGE_CAGES];
    // The errors the memory controller keeps finding (`boardctl memory
    // error BYTE`): the bits of its error byte (the host bridge's
    // configuration register 0xB8) that come back after every clear; 0 none.
    std::atomic<uint32_t> memoryErrorByte;
};
static_assert(sizeof(boardPageT) <= BOARD_PAGE_SIZE);
static_assert(std::atomic<uint8_t>::is_always_lock_free &&
              std::atomic<uint32_t>::is_always_lock_free &&
              std::atomic<uint64_t>::is_always_lock_free);

// The launcher's side: creates the page (zeroed, magic set) and gives its
// mapping and descriptor; the descriptor is inherited by the kernel, which
// finds it through BOARD_PAGE_FD_VARIABLE. False when the host refused.
bool BoardPageCreate(boardPageT **page, int *fd);
// The kernel's side: maps the page named by BOARD_PAGE_FD_VARIABLE and
// closes the descriptor on exec so the kernel's own children do not keep
// it; without the variable (a process of its own, a test) a private zeroed
// page. Never null; the same page on every call.
boardPageT *BoardPageAttach();
// What a reset does to the page: watchdog registers, clears, pending
// lines, the serial ports' chip outputs and the module bays' control bits
// back to zero. The launcher runs it before every boot.
void BoardPageReset(boardPageT *page);
// Raises interrupt lines and wakes the waiter.
void BoardPageInterruptRaise(boardPageT *page, uint32_t lines);
// Waits until a line is pending, then takes and returns every pending line.
uint32_t BoardPageInterruptWait(boardPageT *page);
// Records a watchdog clear at the current time.
void BoardPageWatchdogClear(boardPageT *page);
// Makes every operation of the kind on a block fail (false for a block
// beyond BOARD_PAGE_FLASH_BLOCKS), clears every flash fault, and tells
// whether an operation on a block is to fail.
bool BoardPageFlashFailSet(boardPageT *page, boardPageFlashOpT operation, uint32_t block);
void BoardPageFlashFaultsClear(boardPageT *page);
bool BoardPageFlashFailing(const boardPageT *page, boardPageFlashOpT operation, uint32_t block);

// Puts a card backed by the image at path (null or empty: the board
// directory's card.img) in the slot, replacing any card there; false, with
// the slot as it was, when the path does not fit the page. Takes the card
// out. Sets the write-protect switch. Each insertion and removal sets the
// changed latch unless its reset is held.
bool BoardPageCardInsert(boardPageT *page, const char *path);
void BoardPageCardRemove(boardPageT *page);
void BoardPageCardWriteProtectSet(boardPageT *page, bool on);
// The changed latch's reset: while held the latch reads clear.
void BoardPageCardChangeResetSet(boardPageT *page, bool held);

// The serial ports' far ends (false for a port the board lacks): sets the
// peer's modem inputs (BOARD_PAGE_SERIAL_* bits; others ignored), sends a
// break, a ring pulse; each wakes the kernel's waiter.
bool BoardPageSerialInputsSet(boardPageT *page, uint32_t port, uint32_t inputs);
bool BoardPageSerialBreakSend(boardPageT *page, uint32_t port);
bool BoardPageSerialRing(boardPageT *page, uint32_t port);
bool BoardPageSerialPeerSpeedSet(boardPageT *page, uint32_t port, uint32_t speed);
bool BoardPageSerialLoopbackSet(boardPageT *page, uint32_t port, bool on);
// The levels a follower of `inputs` plays before those of `now`, having
// played `seen` last: each counted input that changed and came back in
// between shows its other level, as a chip's change bit keeps the edge.
uint32_t BoardPageSerialLevelsBetween(uint32_t seen, uint32_t now);
// The kernel's side: waits until serialChanges differs from seen and
// returns its value.
uint32_t BoardPageSerialChangeWait(boardPageT *page, uint32_t seen);

// Plugs a module with its identity into bay (0 or 1), replacing any module
// there; false, with the bay as it was, for a bay the board lacks or a
// serial number that is null or longer than BOARD_PAGE_MODULE_SERIAL_MAX.
// Pulls the module (false for a bay the board lacks).
bool BoardPageModuleInsert(boardPageT *page, uint32_t bay, uint16_t typeCode, uint16_t revision,
                           const char *serial);
bool BoardPageModuleRemove(boardPageT *page, uint32_t bay);
// The identity of the module in bay; false when the bay is empty or one
// the board lacks.
bool BoardPageModuleGet(const boardPageT *page, uint32_t bay, boardPageModuleIdT *module);

// A power-supply bay's lines, as the status register shows them (the
// register file checks they match its BOARD_PLD_PSU_* bits): present, fan
// failed, over temperature, power good; the right bay's four lines sit
// BOARD_PAGE_PSU_BAY_SHIFT above the left's.
inline constexpr uint32_t BOARD_PAGE_PSU_PRESENT = 0x1;
inline constexpr uint32_t BOARD_PAGE_PSU_FAN_FAIL = 0x2;
inline constexpr uint32_t BOARD_PAGE_PSU_OVER_TEMP = 0x4;
inline constexpr uint32_t BOARD_PAGE_PSU_POWER_GOOD = 0x8;
inline constexpr uint32_t BOARD_PAGE_PSU_BAY_SHIFT = 4;

// Puts a power supply into bay (0 left, 1 right) with its fault lines
// (BOARD_PAGE_PSU_FAN_FAIL, _OVER_TEMP, _POWER_GOOD; present is implied) in
// one change, or takes it out (its lines then read clear); false for a bay
// the board lacks. The supply's identity is its PPROM file, written before.
bool BoardPagePsuInsert(boardPageT *page, uint32_t bay, uint32_t lines);
bool BoardPagePsuRemove(boardPageT *page, uint32_t bay);
// The power-supply status register as the bays' supplies drive it: each
// bay's present and status lines at its shift (BoardPldPsuShift).
uint8_t BoardPagePsuStatus(const boardPageT *page);
// Sets the fault lines of the supply in bay (BOARD_PAGE_PSU_FAN_FAIL,
// _OVER_TEMP, _POWER_GOOD; the present line is the bay's own); false for a
// bay the board lacks or one without a supply.
bool BoardPagePsuLinesSet(boardPageT *page, uint32_t bay, uint32_t lines);

// The launcher's side: tells the kernel's models that hardware state in
// the page changed (hardwareChanges moves). The kernel's side: waits until
// hardwareChanges differs from seen and returns its value.
void BoardPageHardwareChanged(boardPageT *page);
uint32_t BoardPageHardwareChangeWait(boardPageT *page, uint32_t seen);

// How long the module in bay takes to report ready once it is powered;
// false for a bay the board lacks.
bool BoardPageModuleReadyAfterSet(boardPageT *page, uint32_t bay, uint32_t milliseconds);

// One write to a reset register as the ring gives it out.
struct boardPageResetWriteT {
    uint64_t microseconds;
    uint32_t address;
    uint32_t value;
};
// Keeps a write to a reset register in the ring (one writer at a time).
void BoardPageResetTraceAppend(boardPageT *page, uint64_t microseconds, uint32_t address,
                               uint32_t value);
// Copies the writes the ring still keeps (at most BOARD_PAGE_RESET_TRACE -
// 1), oldest first, stopping after capacity of them; returns how many. A
// write replaced while they were copied is left out, so every write given is
// whole.
uint32_t BoardPageResetTraceGet(const boardPageT *page, boardPageResetWriteT *writes,
                                uint32_t capacity);
