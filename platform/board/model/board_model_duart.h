// The DUART model's shared state: two 16550-compatible channels behind one
// lock, each with a 16-byte FIFO per direction, the registers the chip
// keeps and the far end's lines. The register side lives in
// board_model_duart.cpp, the byte paths and modem lines in
// board_model_duart_line.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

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
    uint8_t peerSignature {};
    std::atomic<int> endpoint {-1};  // -1: none
    std::mutex output;               // held while bytes go to the endpoint
    int endpointStop {-1};           // the pipe that stops the receiving thread: write end
    int receiverStopRead {-1};       // and read end
    std::thread receiver;
};

struct boardDuartT {
    std::mutex lock;
    uint32_t clockHz {};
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
// Recomputes the DUART's interrupt request line; lock held.
void boardDuartInterruptUpdate();
// The receive-FIFO depth of the current mode (1 with the FIFOs off).
uint32_t boardDuartDepthOf(const boardDuartChannelT &channel);
// Bits per second of the loaded divisor; 0 when none is loaded.
uint32_t boardDuartSpeedOf(const boardDuartChannelT &channel);
// Maps the channel's registers once; FALSE when that failed.
BOOL boardDuartChannelMap(uint32_t channel);
