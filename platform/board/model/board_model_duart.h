// The DUART model's shared state: two 16550-compatible channels behind one
// lock, each with a 16-byte FIFO per direction, the registers the chip
// keeps and the far end's lines. The register side lives in
// board_model_duart.cpp, the byte paths and modem lines in
// board_model_duart_line.cpp.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "board_model.h"
#include "board_model_int.h"

inline constexpr uint32_t BOARD_DUART_REGISTERS = 8;
inline constexpr uint32_t BOARD_DUART_FIFO_DEPTH = 16;

// Register offsets (the divisor latch replaces 0 and 1 while LCR's DLAB is set).
inline constexpr uint32_t BOARD_DUART_DATA = 0;
inline constexpr uint32_t BOARD_DUART_IER = 1;
inline constexpr uint32_t BOARD_DUART_IIR_FCR = 2;
inline constexpr uint32_t BOARD_DUART_LCR = 3;
inline constexpr uint32_t BOARD_DUART_MCR = 4;
inline constexpr uint32_t BOARD_DUART_LSR = 5;
inline constexpr uint32_t BOARD_DUART_MSR = 6;
inline constexpr uint32_t BOARD_DUART_SCRATCH = 7;

inline constexpr uint8_t BOARD_DUART_IER_RECEIVED = 0x01;
inline constexpr uint8_t BOARD_DUART_IER_TRANSMIT_EMPTY = 0x02;
inline constexpr uint8_t BOARD_DUART_IER_LINE_STATUS = 0x04;
inline constexpr uint8_t BOARD_DUART_IER_MODEM_STATUS = 0x08;

// Interrupt identification, highest priority first.
inline constexpr uint8_t BOARD_DUART_IIR_LINE_STATUS = 0x06;
inline constexpr uint8_t BOARD_DUART_IIR_RECEIVED = 0x04;
inline constexpr uint8_t BOARD_DUART_IIR_TIMEOUT = 0x0C;
inline constexpr uint8_t BOARD_DUART_IIR_TRANSMIT_EMPTY = 0x02;
inline constexpr uint8_t BOARD_DUART_IIR_MODEM_STATUS = 0x00;
inline constexpr uint8_t BOARD_DUART_IIR_NONE_PENDING = 0x01;
inline constexpr uint8_t BOARD_DUART_IIR_FIFOS_ON = 0xC0;

inline constexpr uint8_t BOARD_DUART_FCR_FIFO_ENABLE = 0x01;
inline constexpr uint8_t BOARD_DUART_FCR_RECEIVE_RESET = 0x02;
inline constexpr uint8_t BOARD_DUART_FCR_TRANSMIT_RESET = 0x04;
inline constexpr uint32_t BOARD_DUART_FCR_TRIGGER_SHIFT = 6;

inline constexpr uint8_t BOARD_DUART_LCR_BREAK = 0x40;
inline constexpr uint8_t BOARD_DUART_LCR_DLAB = 0x80;

inline constexpr uint8_t BOARD_DUART_MCR_DTR = 0x01;
inline constexpr uint8_t BOARD_DUART_MCR_RTS = 0x02;
inline constexpr uint8_t BOARD_DUART_MCR_AUTO_FLOW = 0x20;

inline constexpr uint8_t BOARD_DUART_LSR_DATA_READY = 0x01;
// The errors that travel with a byte: parity, framing, break.
inline constexpr uint8_t BOARD_DUART_LSR_BYTE_ERRORS = 0x1C;
inline constexpr uint8_t BOARD_DUART_LSR_BREAK = 0x10;
inline constexpr uint8_t BOARD_DUART_LSR_HOLDING_EMPTY = 0x20;
inline constexpr uint8_t BOARD_DUART_LSR_TRANSMITTER_EMPTY = 0x40;
inline constexpr uint8_t BOARD_DUART_LSR_FIFO_ERROR = 0x80;

inline constexpr uint8_t BOARD_DUART_MSR_DELTAS = 0x0F;
inline constexpr uint8_t BOARD_DUART_MSR_CTS_CHANGED = 0x01;
inline constexpr uint8_t BOARD_DUART_MSR_DSR_CHANGED = 0x02;
inline constexpr uint8_t BOARD_DUART_MSR_RING_ENDED = 0x04;
inline constexpr uint8_t BOARD_DUART_MSR_DCD_CHANGED = 0x08;
inline constexpr uint8_t BOARD_DUART_MSR_INPUTS = 0xF0;

// A received byte and the errors (parity, framing, break) it came with.
struct boardDuartRxEntryT {
    uint8_t byte;
    uint8_t errors;
};

struct boardDuartChannelT {
    uint32_t index {};
    BOOL mapped {};
    // Registers as the chip keeps them.
    uint8_t ier {};
    uint8_t fcr {};
    uint8_t lcr {};
    uint8_t mcr {};
    uint8_t scratch {};
    uint8_t divisorLow {};
    uint8_t divisorHigh {};
    uint8_t msr {};  // inputs in the upper half, change bits in the lower
    bool overrun {};  // a byte was lost; cleared by reading LSR
    bool transmitEmptyPending {};  // cleared by reading it from IIR or by writing THR
    std::array<boardDuartRxEntryT, BOARD_DUART_FIFO_DEPTH> receive {};
    uint32_t receiveFirst {};
    uint32_t receiveCount {};
    std::string transmit;  // bytes written, waiting for the line (at most the FIFO depth)
    // The far end.
    uint32_t peerSpeed {};
    bool loopbackPlug {};  // a loopback plug replaces the far end
    std::atomic<int> endpoint {-1};  // -1: none
    std::mutex output;               // guards the line's backlog and its writer
    // Bytes on their way to the endpoint, written by the line's writer
    // thread so that a far end that reads slowly, or not at all, never
    // holds up the chip; past BOARD_DUART_LINE_BACKLOG_MAX bytes the line
    // drops what is sent, as a line without a listener does. The console
    // (channel 0) drops nothing: its far end is the launcher, which always
    // reads, as fast as its own reader takes the output, so a full backlog
    // holds its transmitter between bytes, as a terminal's flow control
    // would, until the writer has taken the backlog.
    std::string lineBacklog;
    std::atomic<bool> farEndFull {false};
    std::condition_variable lineReady;
    std::thread writer;
    std::mutex delivering;           // taken under the lock: drained bytes go out in order
    int endpointStop {-1};           // the pipe that stops the endpoint's threads: write end
    int receiverStopRead {-1};       // and read end
    std::thread receiver;
    // Line pacing: when the byte at the head of the transmit FIFO has
    // gone out on the line (CLOCK_MONOTONIC ns); 0 while the line is idle.
    uint64_t lineFreeNs {};
    // The transmit trace.
    bool tracing {};
    std::deque<boardDuartTraceEntryT> trace;
    uint32_t traceDropped {};
};

struct boardDuartT {
    std::mutex lock;
    uint32_t clockHz {};
    bool paced {};
    bool pacerStarted {};
    std::condition_variable pacer;  // wakes the pacing thread; with lock
    std::condition_variable receiveRoom;  // a receive FIFO has room again; with lock
    std::array<boardDuartChannelT, BOARD_DUART_CHANNELS> channels;
};

// The DUART; never destroyed, as its receiving threads may outlive main.
boardDuartT &boardDuartState();

// Puts the byte into the channel's receive FIFO as the line delivers it
// (an overrun when the FIFO is full); lock held.
void boardDuartReceivePut(boardDuartChannelT &channel, uint8_t byte, uint8_t errors);
// Moves the bytes the line may send now from the transmit FIFO to out;
// lock held.
void boardDuartTransmitDrain(boardDuartChannelT &channel, std::string &out);
// Delivers drained bytes to the channel's endpoint, or without one channel
// 0's to the console; lock not held.
void boardDuartTransmitDeliver(boardDuartChannelT &channel, const std::string &out);
// Releases the lock held by guard and delivers out, in the order in which
// the callers drained their bytes.
void boardDuartDeliverInOrder(boardDuartChannelT &channel, std::unique_lock<std::mutex> &guard,
                              const std::string &out);
// With pacing on, moves the bytes whose time on the line is over to out,
// so that a driver polling the chip sees the line move whichever thread
// gets the lock; lock held.
void boardDuartPaceDue(boardDuartChannelT &channel, std::string &out);
// Writes the bytes to the channel's endpoint, when it has one; lock not held.
void boardDuartEndpointDeliver(boardDuartChannelT &channel, const char *bytes, size_t length);
// The console's far end takes no more now: its transmitter holds.
bool boardDuartFarEndHolds(const boardDuartChannelT &channel);
// How long one byte (ten bits) takes on the line at the programmed speed;
// lock held.
uint64_t boardDuartByteNs(const boardDuartChannelT &channel);
// Sets the modem inputs with their change bits, as the far end (or a
// loopback plug) drives them; lock held.
void boardDuartInputsApply(boardDuartChannelT &channel, uint8_t inputs);
// With a loopback plug in, the inputs the plug wires from the outputs;
// lock held.
void boardDuartLoopbackInputs(boardDuartChannelT &channel);
// Recomputes the DUART's interrupt request line; lock held.
void boardDuartInterruptUpdate();
// The receive-FIFO depth of the current mode (1 with the FIFOs off).
uint32_t boardDuartDepthOf(const boardDuartChannelT &channel);
// Bits per second of the loaded divisor; 0 when none is loaded.
uint32_t boardDuartSpeedOf(const boardDuartChannelT &channel);
// CLOCK_MONOTONIC now, in nanoseconds.
uint64_t boardDuartNowNs();
// Adds a record to the channel's trace when it is on; lock held.
void boardDuartTraceAdd(boardDuartChannelT &channel, boardDuartTraceWhatT what, uint8_t value);
// The same with the record's time given (CLOCK_MONOTONIC ns).
void boardDuartTraceAddAt(boardDuartChannelT &channel, boardDuartTraceWhatT what, uint8_t value,
                          uint64_t timeNs);
// Publishes the channel's line and modem control and speed in the
// board-state page; lock held.
void boardDuartOutputsPublish(const boardDuartChannelT &channel);
// Maps the channel's registers once; FALSE when that failed.
BOOL boardDuartChannelMap(uint32_t channel);
