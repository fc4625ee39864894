// The board model of the kernel process: one memory-mapped bus whose
// address ranges are served by device models, the processor's special
// registers (time base, watchdog timer control and status), and the one
// interrupt lock of the process. The board's drivers reach the hardware
// only through these calls, so they run their real register sequences;
// a register trace lets tests read what a driver wrote.
//
// Core models: POR PLL status, the DUART's two 16550-compatible channels
// (channel 0 doubles as the polled console output; line pacing and a
// transmit trace for tests),
// the L2 error registers, the on-chip I2C controller (board_model_i2c_bus.h
// has its bus and devices), the PCI host controller's
// configuration window with the host bridge's configuration space, the
// interrupt controller's vector registers, and RAM reads for cache flushes.
#pragma once

#include <cstdint>
#include <string>

#include "utl_types.h"

// ---------------------------------------------------------------- addresses

inline constexpr uint32_t BOARD_CCSR_BASE = 0xFF700000;
// POR PLL status: the platform PLL ratio in bits 1-5.
inline constexpr uint32_t BOARD_PLL_STATUS = BOARD_CCSR_BASE + 0xE0000;
// DUART channel 0: eight byte registers; channel 1 follows 0x100 further.
inline constexpr uint32_t BOARD_DUART0_BASE = BOARD_CCSR_BASE + 0x4500;
inline constexpr uint32_t BOARD_DUART_CHANNELS = 2;
inline constexpr uint32_t BOARD_DUART_CHANNEL_STRIDE = 0x100;
constexpr uint32_t BoardDuartBase(uint32_t channel)
{
    return BOARD_DUART0_BASE + channel * BOARD_DUART_CHANNEL_STRIDE;
}
// The interrupt controller's vector the DUART's request line is wired to,
// shared by both channels.
inline constexpr uint32_t BOARD_DUART_VECTOR = 26;
// The vectors of the PCI controllers' error lines and of the power-supply
// bays' change line (board_model_pld.h).
inline constexpr uint32_t BOARD_VECTOR_PCI0 = 40;
inline constexpr uint32_t BOARD_VECTOR_PCI1 = 41;
inline constexpr uint32_t BOARD_VECTOR_PSB = 71;
// I2C controller: address +0x00, frequency +0x04, control +0x08, status
// +0x0C, data +0x10, digital filter +0x14.
inline constexpr uint32_t BOARD_I2C_BASE = BOARD_CCSR_BASE + 0x3000;
inline constexpr uint32_t BOARD_I2C_CONTROL = BOARD_I2C_BASE + 0x08;
inline constexpr uint32_t BOARD_I2C_STATUS = BOARD_I2C_BASE + 0x0C;
inline constexpr uint32_t BOARD_I2C_DATA = BOARD_I2C_BASE + 0x10;
inline constexpr uint32_t BOARD_I2C_STATUS_BUS_BUSY = 0x20;
// L2 error registers.
inline constexpr uint32_t BOARD_L2_ERROR_DETECT = BOARD_CCSR_BASE + 0x20E40;
inline constexpr uint32_t BOARD_L2_ERROR_ATTRIBUTE = BOARD_CCSR_BASE + 0x20E4C;
inline constexpr uint32_t BOARD_L2_ERROR_ADDRESS = BOARD_CCSR_BASE + 0x20E50;
// The on-chip PCI controller: configuration address, then the data window.
inline constexpr uint32_t BOARD_PCI_BASE = BOARD_CCSR_BASE + 0x8000;
inline constexpr uint32_t BOARD_PCI_CONFIG_ADDRESS = BOARD_PCI_BASE + 0x000;
inline constexpr uint32_t BOARD_PCI_CONFIG_DATA = BOARD_PCI_BASE + 0x004;
// The interrupt controller: per vector a vector/priority register (mask
// bit and priority field) and, 0x10 further, a destination register.
inline constexpr uint32_t BOARD_PIC_VECTOR_BASE = BOARD_CCSR_BASE + 0x50000;
inline constexpr uint32_t BOARD_PIC_VECTOR_STRIDE = 0x20;
inline constexpr uint32_t BOARD_PIC_VECTOR_COUNT = 256;
inline constexpr uint32_t BOARD_PIC_DESTINATION_OFFSET = 0x10;
inline constexpr uint32_t BOARD_PIC_MASK = 0x80000000;
inline constexpr uint32_t BOARD_PIC_PRIORITY_MASK = 0x000F0000;
constexpr uint32_t BoardPicVectorRegister(uint32_t vector)
{
    return BOARD_PIC_VECTOR_BASE + vector * BOARD_PIC_VECTOR_STRIDE;
}
// RAM as the processor sees it (512 MB from address 0).
inline constexpr uint32_t BOARD_RAM_FIRST = 0x00000000;
inline constexpr uint32_t BOARD_RAM_LAST = 0x1FFFFFFF;

// ---------------------------------------------------------------- set-up

// What the device models take from the board description.
struct boardModelConfigT {
    uint32_t pllRatio;       // platform clock / 33.333 MHz
    uint32_t mainBoardType = 255;  // the main board's type (board_model_layout.h)
};

// Attaches the board-state page and maps the core models with config.
// The first call does the work; later calls change nothing and answer TRUE.
BOOL BoardModelInitialise(const boardModelConfigT *config);
// The main board's type the models play (255 until initialised).
uint32_t BoardModelMainBoardTypeGet();
// The board directory the models keep their files in; FALSE when the board
// has none.
BOOL BoardModelDirectoryGet(std::string *directory);

// ---------------------------------------------------------------- the bus

// A device model: the range [first, last] of the bus and its register
// operations; offsets are from `first`, width is 1, 2 or 4 bytes.
struct boardModelDeviceT {
    const char *name;
    uint32_t first;
    uint32_t last;
    uint32_t (*read)(void *context, uint32_t offset, uint32_t width);
    void (*write)(void *context, uint32_t offset, uint32_t width, uint32_t value);
    void *context;
};

// Maps a device model; FALSE when its range overlaps one already mapped or
// is empty.
BOOL BoardBusDeviceAdd(const boardModelDeviceT *device);

// A device's reader of many bytes at once: copies length bytes from offset
// exactly as that many one-byte reads would give them, or answers FALSE
// (nothing copied) when it cannot, and single reads are made instead.
using boardBusBytesReadT = BOOL (*)(void *context, uint32_t offset, uint8_t *destination,
                                    uint32_t length);
// Gives the device mapped at first its reader of many bytes; FALSE when no
// device starts there.
BOOL BoardBusDeviceBytesReaderSet(uint32_t first, boardBusBytesReadT reader);
// A device's writer of many units at once: writes count values of width
// bytes to consecutive units from offset exactly as that many single writes
// would, or answers FALSE (nothing written) when it cannot, and single
// writes are made instead.
using boardBusUnitsWriteT = BOOL (*)(void *context, uint32_t offset, uint32_t width,
                                     const uint32_t *values, uint32_t count);
// Gives the device mapped at first its writer of many units; FALSE when no
// device starts there.
BOOL BoardBusDeviceUnitsWriterSet(uint32_t first, boardBusUnitsWriteT writer);
// A device's matcher of many units at once, the same way: reads units of
// width bytes from offset on, in order, while they read as value, at most
// count, exactly as single reads would (their effects included; the first
// unit that differs is read too), and answers how many matched; or answers
// FALSE (nothing read).
using boardBusUnitsMatchT = BOOL (*)(void *context, uint32_t offset, uint32_t width,
                                     uint32_t value, uint32_t count, uint32_t *matched);
BOOL BoardBusDeviceUnitsMatcherSet(uint32_t first, boardBusUnitsMatchT matcher);
// A flash device's programmer of many write-buffer loads at once: programs
// length bytes from source at offset on, a chunk up to each 32-byte line's
// end at a time, exactly as the buffer-program sequence of each chunk made
// in single accesses of width bytes would (the buffer command to the
// block and the status read after it, the count, the units, the confirm
// and the status read after that), when each of those status reads would
// answer ready and each chunk be programmed; sets *programmed to the bytes
// so programmed, whole chunks from the first on. FALSE (nothing programmed)
// when it cannot serve the run so.
using boardBusBuffersProgramT = BOOL (*)(void *context, uint32_t offset, uint32_t width,
                                         const uint8_t *source, uint32_t length,
                                         uint32_t *programmed);
BOOL BoardBusDeviceBuffersProgrammerSet(uint32_t first, boardBusBuffersProgramT programmer);

// Register accesses. Reads of an unmapped address give all ones, writes to
// one are dropped; both are traced. A misaligned access counts as unmapped.
uint8_t BoardBusRead8(uint32_t address);
uint16_t BoardBusRead16(uint32_t address);
uint32_t BoardBusRead32(uint32_t address);
void BoardBusWrite8(uint32_t address, uint8_t value);
void BoardBusWrite16(uint32_t address, uint16_t value);
void BoardBusWrite32(uint32_t address, uint32_t value);
// length one-byte reads from address on into destination. A device with a
// reader of many bytes serves them in one call while the trace is off (the
// trace keeps every single read, so it then gets them one by one).
void BoardBusReadBytes(uint32_t address, uint8_t *destination, uint32_t length);
// count writes of width bytes (1, 2 or 4) to consecutive units from address,
// the same way: one call to a device's writer of many units while the
// trace is off, single writes otherwise.
void BoardBusWriteUnits(uint32_t address, uint32_t width, const uint32_t *values, uint32_t count);
// Reads units of width bytes from address on, in order, while they read as
// value, at most count, and gives how many matched (the first unit that
// differs is read too): in one call to a device's matcher while the trace
// is off, single reads otherwise.
uint32_t BoardBusMatchUnits(uint32_t address, uint32_t width, uint32_t value, uint32_t count);
// The buffer-program sequences of length bytes from source at address on
// (units of width bytes, all in one block) in one call to a device's
// programmer of write-buffer loads while the trace is off; the bytes it
// programmed, from the first on: 0 when it programmed none (the trace is
// on, the device has no such programmer or could not serve the first
// chunk), and the caller makes the single accesses of the rest.
uint32_t BoardBusProgramBuffers(uint32_t address, uint32_t width, const uint8_t *source,
                                uint32_t length);

// One access as the trace keeps it.
struct boardBusAccessT {
    uint32_t address;
    uint32_t value;
    uint8_t width;
    BOOL write;
};

// Starts keeping the accesses to [first, last] (the trace is emptied);
// at most a bounded number are kept, the oldest dropped first.
void BoardBusTraceStart(uint32_t first, uint32_t last);
void BoardBusTraceStop();
// Copies up to `capacity` kept accesses, oldest first; returns how many.
uint32_t BoardBusTraceGet(boardBusAccessT *accesses, uint32_t capacity);

// ---------------------------------------------------------------- special registers

inline constexpr uint32_t BOARD_SPR_TBL_READ = 268;
inline constexpr uint32_t BOARD_SPR_TBU_READ = 269;
inline constexpr uint32_t BOARD_SPR_TSR = 336;
inline constexpr uint32_t BOARD_SPR_TCR = 340;

// Book-E watchdog bits.
inline constexpr uint32_t BOARD_TSR_ENW = 0x80000000;  // next time-out: enable watchdog
inline constexpr uint32_t BOARD_TSR_WIS = 0x40000000;  // watchdog interrupt status
inline constexpr uint32_t BOARD_TCR_WP_MASK = 0xC0000000;
inline constexpr uint32_t BOARD_TCR_WRC_MASK = 0x30000000;
inline constexpr uint32_t BOARD_TCR_WIE = 0x08000000;
inline constexpr uint32_t BOARD_TCR_WPEXT_MASK = 0x001E0000;

// The time base (platform clock / 8, from CLOCK_MONOTONIC) and the timer
// registers. TSR writes clear the bits written as 1 (a write with ENW is a
// watchdog clear); TCR writes replace the register. Other numbers read 0
// and ignore writes.
uint32_t BoardSprRead(uint32_t spr);
void BoardSprWrite(uint32_t spr, uint32_t value);
// The watchdog selector of a TCR value: WP in its low two bits, WPEXT in
// its upper four. The watchdog's period is 2^(64 - selector) time-base ticks.
constexpr uint32_t BoardWatchdogSelectorOf(uint32_t tcr)
{
    return ((tcr & BOARD_TCR_WP_MASK) >> 30) | (((tcr & BOARD_TCR_WPEXT_MASK) >> 17) << 2);
}

// ---------------------------------------------------------------- model time

// The calling thread's virtual microsecond clock: short busy-wait delays of
// the board services advance it instead of sleeping, so bit-timed device
// models (the 1-Wire line) see the delays a driver made.
void BoardModelVirtualMicrosecondsAdvance(uint64_t microseconds);
uint64_t BoardModelVirtualMicrosecondsGet();
// The time a device model measures the calling thread's accesses in: the
// host's monotonic clock in microseconds plus the thread's virtual clock,
// so both slept and busy-waited delays count.
uint64_t BoardModelMicrosecondsNow();

// ---------------------------------------------------------------- model controls

// The board's interrupt lock: held while interrupts are off and by every
// interrupt service thread while it runs. Recursive on one thread.
void BoardInterruptLockTake();
void BoardInterruptLockGive();

// A run of console output: the bytes the calling thread writes to DUART
// channel 0's transmit register between RunBegin and RunEnd reach serial
// port 0 in one write at RunEnd (very long runs in a few), so no other
// writer's bytes come between them. Runs nest; the outermost end writes.
void BoardModelConsoleRunBegin();
void BoardModelConsoleRunEnd();

// The I2C controller reports the bus busy (a transfer left it held) until
// a bus release with a STOP clears it, or until set FALSE.
void BoardModelI2cBusBusySet(BOOL busy);
// An L2 error for the handler to find in the error registers.
void BoardModelL2ErrorInject(uint32_t detect, uint32_t attribute, uint32_t address);
// A data-cache line flush of the 32-byte line at address (traced as a
// write of width 0).
void BoardModelCacheLineFlush(uint32_t address);
// The interrupt controller's state of one vector: masked or not, and the
// priority; FALSE for a vector it does not have.
BOOL BoardModelPicVectorGet(uint32_t vector, BOOL *masked, uint32_t *priority);

// ---------------------------------------------------------------- interrupts

// A model's interrupt request line reaches a connected handler as a level:
// while the line of a vector is asserted and the interrupt controller has
// the vector unmasked, the vector's service thread ("isr<vector>") calls
// the handler holding the board's interrupt lock, and calls it again as
// long as the line stays asserted when it returns.
using boardInterruptHandlerT = void (*)(void *argument);

// Connects handler to vector and starts its service thread; FALSE for a
// vector the controller does not have, a null handler, or a vector that
// is already connected.
BOOL BoardInterruptConnect(uint32_t vector, boardInterruptHandlerT handler, void *argument);
// Stops the vector's service thread and forgets its handler (for tests);
// FALSE when the vector is not connected. Not from the handler itself.
BOOL BoardInterruptDisconnect(uint32_t vector);
// A model raises (TRUE) or drops (FALSE) its request line on vector.
void BoardInterruptLineSet(uint32_t vector, BOOL asserted);

// ---------------------------------------------------------------- the DUART's host side

// The far end of the DUART's channels, for the launcher and tests. Both
// channels' registers are on the bus from initialisation. Every call
// answers FALSE for a channel the board lacks or whose registers are not
// mapped.

// Modem inputs as the modem status register shows them; a channel starts
// with CTS, DSR and DCD on (a peer with its lines up) and RI off.
inline constexpr uint8_t BOARD_DUART_INPUT_CTS = 0x10;
inline constexpr uint8_t BOARD_DUART_INPUT_DSR = 0x20;
inline constexpr uint8_t BOARD_DUART_INPUT_RI = 0x40;
inline constexpr uint8_t BOARD_DUART_INPUT_DCD = 0x80;
// Line errors a received byte can carry, as the line status shows them.
inline constexpr uint8_t BOARD_DUART_ERROR_OVERRUN = 0x02;
inline constexpr uint8_t BOARD_DUART_ERROR_PARITY = 0x04;
inline constexpr uint8_t BOARD_DUART_ERROR_FRAMING = 0x08;

// The channel's outputs as the chip last set them.
struct boardDuartLinesT {
    BOOL dtr;
    BOOL rts;
    BOOL breakOn;    // the transmitter holds the line in break
    uint8_t lcr;     // line control and modem control as last written
    uint8_t mcr;
    uint32_t speed;  // bits per second of the divisor; 0 when none is loaded
};

// Gives the channel an endpoint: the bytes it transmits are written to fd,
// and a receiving thread moves the bytes read from fd into its receive
// FIFO, waiting while the FIFO is full (the far end is flow-controlled, so
// no byte is lost to an overrun). fd -1 takes the endpoint away (the thread
// stops; fd stays open). Channel 0's bytes keep to console runs either
// way; without an endpoint channel 0 transmits to the console and channel
// 1 drops what it sends.
BOOL BoardModelDuartEndpointSet(uint32_t channel, int fd);
// Bytes arrive on the channel's receive line.
BOOL BoardModelDuartReceive(uint32_t channel, const uint8_t *bytes, uint32_t length);
// One byte arrives with line errors (BOARD_DUART_ERROR_*); an overrun
// error says a byte was lost before it.
BOOL BoardModelDuartErrorReceive(uint32_t channel, uint8_t byte, uint8_t errors);
// The peer holds the receive line in break for a character time.
BOOL BoardModelDuartBreakReceive(uint32_t channel);
// Sets the modem inputs (BOARD_DUART_INPUT_* bits; others are ignored).
BOOL BoardModelDuartInputsSet(uint32_t channel, uint8_t inputs);
// The speed the peer sends at; 0: whatever the chip is programmed for.
// While it differs from the programmed speed, a carriage return arrives as
// the byte the receiver samples from it (BoardDuartCarriageReturnSampled)
// and any other byte, or a carriage return that samples as no byte, as
// noise (0xFF with a framing error).
BOOL BoardModelDuartPeerSpeedSet(uint32_t channel, uint32_t speed);
// The byte a receiver at sampleSpeed reads from a carriage return sent at
// sentSpeed (8N1), or 0 when it reads no byte or none for certain.
uint8_t BoardDuartCarriageReturnSampled(uint32_t sentSpeed, uint32_t sampleSpeed);
BOOL BoardModelDuartLinesGet(uint32_t channel, boardDuartLinesT *lines);
// A loopback plug in the channel's port instead of its far end: while it
// is in, what the channel transmits arrives on its own receive line, CTS
// follows RTS, DSR, DCD and RI follow DTR, and the far end's bytes
// and modem inputs go nowhere. Taking it out leaves the inputs as they
// were until the far end's are set again.
BOOL BoardModelDuartLoopbackSet(uint32_t channel, BOOL on);

// Line pacing, for both channels: off (the default), a transmitted byte
// reaches the line at once; on, bytes leave the transmitter one per ten bit
// times of the programmed speed (at once while no divisor is loaded), and
// the transmit holding register reads empty only once the last has gone.
void BoardModelDuartPacingSet(BOOL paced);

// Follows the serial ports' far ends that the launcher keeps in the
// board-state page (`boardctl uartN ...`): applies the modem inputs now
// and on every change, plays each new break and ring pulse once, and from
// then on publishes the chip's line and modem control and speed there.
// The first call starts a thread; later calls change nothing.
BOOL BoardModelDuartPageFollow();

// ---------------------------------------------------------------- the DUART's transmit trace

// What a trace record shows: a byte the transmitter sent on the line, or a
// write of the line control or modem control register.
enum class boardDuartTraceWhatT : uint8_t { Data, Lcr, Mcr };

struct boardDuartTraceEntryT {
    uint64_t timeUs;  // CLOCK_MONOTONIC, microseconds
    boardDuartTraceWhatT what;
    uint8_t value;
};

// Records a channel's trace keeps at most; past it the oldest are dropped.
inline constexpr uint32_t BOARD_DUART_TRACE_MAX = 64 * 1024;

// Empties the channel's trace and starts keeping records; Stop ends that
// (what was kept stays to be taken).
BOOL BoardModelDuartTraceStart(uint32_t channel);
BOOL BoardModelDuartTraceStop(uint32_t channel);
// Moves up to capacity records, oldest first, from the trace into entries:
// how many in *taken, and in *dropped how many were lost to the bound since
// the trace started or the last take.
BOOL BoardModelDuartTraceTake(uint32_t channel, boardDuartTraceEntryT *entries, uint32_t capacity,
                              uint32_t *taken, uint32_t *dropped);
