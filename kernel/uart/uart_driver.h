// The UART driver: the two channels of the processor's dual UART (a
// 16550-compatible register set each) run as I/O devices of the UART
// service. Per channel the driver keeps a port record with a receive and a
// transmit FIFO, a receive state machine (normal reception, break,
// autobaud), a transmit state machine (idle, sending, break, flow control)
// and the line settings it programs into the chip. Work done at interrupt
// level reaches the service only as events, read with UartDrvEventRead
// after the port's event hook has been called.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "uart_fifo.h"
#include "utl_types.h"

// ---------------------------------------------------------------- results

using uartDrvStatusT = uint32_t;
enum : uartDrvStatusT {
    UART_DRV_STATUS_SUCCESS = 0,
    UART_DRV_STATUS_SPEED_NOT_CONFIGURED = 0x5C,  // a check of a speed entry not configured
    UART_DRV_STATUS_NO_ROOM = 0x80,               // a buffer write that does not fit whole
    UART_DRV_STATUS_SPEED_REFUSED = 0x85,         // selecting a speed entry not configured
    UART_DRV_STATUS_BAD_OPTION = 0x95,            // a buffer or event read with another option
    UART_DRV_STATUS_BAD_PORT = 0x96,              // a port description the driver cannot serve
};

// ---------------------------------------------------------------- the port description

inline constexpr uint32_t UART_DRV_CHANNELS = 2;
inline constexpr uint32_t UART_DRV_SPEED_ENTRIES = 20;
// Entry 0 of the speed table is the autobaud hunting speed; 1 to 19 are
// the selectable speeds, addressed by speed index.
inline constexpr uint32_t UART_DRV_HUNT_ENTRY = 0;
// The speed index read back when the current speed is in no entry.
inline constexpr uint32_t UART_DRV_SPEED_INDEX_NONE = 20;

// One speed the board offers (16 bytes).
struct uartDrvSpeedEntryT {
    uint32_t unused;
    uint32_t speed;      // bits per second
    // What a carriage return sent at this speed reads as at the hunting
    // speed; 0: none.
    uint8_t signature;
    uint8_t padding[3];
    uint32_t valid;      // 0: not configured
};
static_assert(sizeof(uartDrvSpeedEntryT) == 16);

using uartDrvSpeedTableT = std::array<uartDrvSpeedEntryT, UART_DRV_SPEED_ENTRIES>;

// What the board data says of one port.
struct uartDrvPortDescriptionT {
    uint32_t channelType;   // 0: the dual UART's channel operations
    uint32_t channel;       // 0 or 1
    uint32_t registerBase;  // bus address of the channel's registers
    uint32_t reserved;      // not used by the driver
    uint32_t vector;        // interrupt vector of the dual UART
    uint32_t autoFlow;      // nonzero: the chip paces RTS/CTS itself
    uartDrvSpeedTableT speeds;
};

// ---------------------------------------------------------------- codes

// Line settings as codes: data bits 0..3 = 5..8 bits; parity 0, 1 none,
// 2 odd, 3 even, 4 mark, 5 space; stop bits 0, 1 one, 2, 3 two (1.5).
inline constexpr uint32_t UART_DRV_DATA_BITS_8 = 3;
inline constexpr uint32_t UART_DRV_PARITY_NONE = 1;
inline constexpr uint32_t UART_DRV_STOP_BITS_1 = 1;

// Modem signals as the driver reports and takes them.
inline constexpr uint32_t UART_DRV_SIGNAL_ON = 2;
inline constexpr uint32_t UART_DRV_SIGNAL_OFF = 3;

// Transmit flow modes; any other value means none.
inline constexpr uint32_t UART_DRV_FLOW_XON_XOFF = 1;
inline constexpr uint32_t UART_DRV_FLOW_CTS = 2;
inline constexpr uint32_t UART_DRV_FLOW_NONE = 3;

// DCD modes.
inline constexpr uint32_t UART_DRV_DCD_IGNORED = 0;
inline constexpr uint32_t UART_DRV_DCD_GATES_RECEIVE = 1;   // and reports line up and down
inline constexpr uint32_t UART_DRV_DCD_GATES_TRANSMIT = 2;

// DSR modes: whether DSR's changes are reported as the line going up and
// down (which holds and frees the service's output), or not watched.
inline constexpr uint32_t UART_DRV_DSR_IGNORED = 0;
inline constexpr uint32_t UART_DRV_DSR_REPORTS_LINE = 1;

// Events posted to the service.
enum : uint32_t {
    UART_DRV_EVENT_RECEIVED = 1,
    UART_DRV_EVENT_BREAK = 2,
    UART_DRV_EVENT_RING = 3,
    UART_DRV_EVENT_LINE_UP = 4,
    UART_DRV_EVENT_LINE_DOWN = 5,
    UART_DRV_EVENT_PARITY_ERROR = 6,
    UART_DRV_EVENT_OVERRUN = 7,
    UART_DRV_EVENT_FRAMING_ERROR = 8,
    UART_DRV_EVENT_DRAINED = 9,
    UART_DRV_EVENT_RECEIVE_FULL = 10,
};

// Status kinds of UartDrvStatusRead.
enum : uint32_t {
    UART_DRV_READ_SPEED_INDEX = 1,
    UART_DRV_READ_DATA_BITS = 3,
    UART_DRV_READ_DCD_MODE = 6,
    UART_DRV_READ_PARITY = 7,
    UART_DRV_READ_CTS_CHANGED = 8,   // modem status 0x01
    UART_DRV_READ_DSR_CHANGED = 9,   // modem status 0x02
    UART_DRV_READ_CARRIER = 10,
    UART_DRV_READ_CTS = 11,
    UART_DRV_READ_RING = 12,
    UART_DRV_READ_STOP_BITS = 13,
    UART_DRV_READ_TRANSMIT_ALLOWED = 16,
    UART_DRV_READ_NOT_AUTOBAUDING = 17,
    UART_DRV_READ_CARRIER_POLL = 20,
};

// Status kinds of UartDrvStatusWrite.
enum : uint32_t {
    UART_DRV_WRITE_SPEED = 1,
    UART_DRV_WRITE_SPEED_CHECK = 2,
    UART_DRV_WRITE_DATA_BITS = 3,
    UART_DRV_WRITE_AUTOBAUD = 4,
    UART_DRV_WRITE_DCD_MODE = 6,
    UART_DRV_WRITE_PARITY = 7,
    UART_DRV_WRITE_DTR = 8,
    UART_DRV_WRITE_RTS = 9,
    UART_DRV_WRITE_RECEIVE_FLOW_SIGNAL = 11,
    UART_DRV_WRITE_STOP_BITS = 13,
    UART_DRV_WRITE_BREAK = 14,
    UART_DRV_WRITE_PROGRAM = 15,
    UART_DRV_WRITE_TRANSMIT_FLOW = 18,
    UART_DRV_WRITE_RECEIVE_FLOW = 19,
    UART_DRV_WRITE_BREAK_RECEIVED = 23,
    UART_DRV_WRITE_DSR_MODE = 24,
};

// The one kind of UartDrvEventRead.
inline constexpr uint32_t UART_DRV_EVENT_READ_CODES = 1;

// ---------------------------------------------------------------- the port record

struct uartDrvPortT;

// The channel-type operations, in slot order. Signal reads answer
// UART_DRV_SIGNAL_ON or _OFF from one modem-status bit.
struct uartDrvOperationsT {
    uartDrvStatusT (*create)(uartDrvPortT *port, const uartDrvPortDescriptionT *description);
    void (*service)(uartDrvPortT *port);            // the interrupt service of the channel
    void (*transmitStart)(uartDrvPortT *port);      // sends from the transmit FIFO
    uint32_t (*ctsChangedRead)(uartDrvPortT *port);  // modem status 0x01
    uint32_t (*dsrChangedRead)(uartDrvPortT *port);  // 0x02
    uint32_t (*ctsRead)(uartDrvPortT *port);         // 0x10
    uint32_t (*dsrRead)(uartDrvPortT *port);         // 0x20
    uint32_t (*ringRead)(uartDrvPortT *port);        // 0x40
    uint32_t (*speedGet)(uartDrvPortT *port);
    uint32_t (*dataBitsGet)(uartDrvPortT *port);
    uint32_t (*stopBitsGet)(uartDrvPortT *port);
    uint32_t (*carrierRead)(uartDrvPortT *port);     // 0x80
    uint32_t (*parityGet)(uartDrvPortT *port);
    uartDrvStatusT (*dtrSet)(uartDrvPortT *port, uint32_t state);
    uartDrvStatusT (*rtsSet)(uartDrvPortT *port, uint32_t state);
    uartDrvStatusT (*speedSet)(uartDrvPortT *port, uint32_t speed);
    uartDrvStatusT (*stopBitsSet)(uartDrvPortT *port, uint32_t code);
    uartDrvStatusT (*paritySet)(uartDrvPortT *port, uint32_t code);
    uartDrvStatusT (*dataBitsSet)(uartDrvPortT *port, uint32_t code);
    uartDrvStatusT (*chipProgram)(uartDrvPortT *port);
    uartDrvStatusT (*breakSet)(uartDrvPortT *port, uint32_t state);   // 2 on, other off
    uartDrvStatusT (*transmitterSet)(uartDrvPortT *port, uint32_t on);  // 1 start, other stop
};

// Called when the port has events for the service and none was announced
// since the last event read; runs at interrupt level or on the service
// thread.
using uartDrvEventRaiseT = void (*)(void *argument);

inline constexpr uint32_t UART_DRV_FIFO_SIZE = 1024;
inline constexpr uint32_t UART_DRV_EVENT_FIFO_SIZE = 8;

// Transmit states.
enum : uint32_t {
    UART_DRV_TX_BREAK = 0,
    UART_DRV_TX_SENDING = 1,
    UART_DRV_TX_IDLE = 2,
};

// Receive states.
enum : uint32_t {
    UART_DRV_RX_NORMAL = 0,
    UART_DRV_RX_BREAK_SEEN = 1,
    UART_DRV_RX_HUNTING = 2,
    UART_DRV_RX_WAITING = 3,
};

// One channel. Created once by UartDrvPortCreate and never freed. Apart
// from the FIFOs, its fields change only with the board's interrupts off.
struct uartDrvPortT {
    const uartDrvOperationsT *operations;
    uint32_t *registers;  // cell holding the channel's register base
    uartDrvEventRaiseT eventRaise;
    void *eventArgument;
    uartFifoT transmitFifo;
    uartFifoT receiveFifo;
    uint32_t transmitState;
    uint32_t flowPermit;  // 1: flow control lets the transmitter send
    uint32_t receiveState;
    // 1: the receive FIFO was full, so received bytes wait in the chip (its
    // receive interrupt off) until the service reads the FIFO.
    uint32_t receiveHeld;
    uint32_t receiveFlowMode;  // stored only
    uint32_t transmitFlowMode;
    uint32_t dcdMode;
    uartFifoT eventFifo;
    uint32_t eventsSignalled;
    uint32_t eventOverflows;
    uint32_t clock;  // platform clock, Hz
    uint32_t autoFlow;
    uint32_t lastCarrier;  // UART_DRV_SIGNAL_ON or _OFF at the last poll
    uint32_t lastDsr;      // the DSR state last reported
    uint32_t dsrMode;      // UART_DRV_DSR_REPORTS_LINE or _IGNORED
    uint8_t modemChanges;  // change bits a modem-status read saw, not yet served
    uint32_t dataBits;
    uint32_t parity;
    uint32_t stopBits;
    uint32_t speed;
    uartDrvSpeedTableT speeds;
    uint32_t channel;
    std::array<uint8_t, UART_DRV_FIFO_SIZE> transmitStorage;
    std::array<uint8_t, UART_DRV_FIFO_SIZE> receiveStorage;
    std::array<uint8_t, UART_DRV_EVENT_FIFO_SIZE> eventStorage;
};

// ---------------------------------------------------------------- operations

// Makes the port record of the described channel with its initial settings
// and FIFOs, and runs the channel type's create operation (the register
// cell; the interrupt handler is installed by the board glue). The chip is
// not touched until it is programmed. BAD_PORT for an unknown channel type
// or channel.
uartDrvStatusT UartDrvPortCreate(const uartDrvPortDescriptionT *description, uartDrvPortT **port);
// The port of a channel, nullptr before it was created.
uartDrvPortT *UartDrvPortGet(uint32_t channel);
// Sets the hook that announces events to the service.
uartDrvStatusT UartDrvEventHookSet(uartDrvPortT *port, uartDrvEventRaiseT raise, void *argument);

// Device operations, on behalf of the service's device channel.
uartDrvStatusT UartDrvOpen(uartDrvPortT *port);
// Option 0 only (else BAD_OPTION): fills buffer with a u32 byte count and
// then up to length - 4 bytes from the receive FIFO.
uartDrvStatusT UartDrvBufferRead(uartDrvPortT *port, uint32_t option, uint8_t *buffer,
                                 uint32_t length);
// Queues all the bytes for sending, or none (NO_ROOM) when they do not fit.
uartDrvStatusT UartDrvBufferWrite(uartDrvPortT *port, const uint8_t *bytes, uint32_t length);
uartDrvStatusT UartDrvStatusRead(uartDrvPortT *port, uint32_t kind, uint32_t *value);
uartDrvStatusT UartDrvStatusWrite(uartDrvPortT *port, uint32_t kind, uint32_t value);
// Kind 1 only (else BAD_OPTION): moves up to length / 4 pending event codes
// into buffer as u32 words, sets *moved to their number and re-arms the
// event hook.
uartDrvStatusT UartDrvEventRead(uartDrvPortT *port, uint32_t kind, uint32_t *buffer,
                                uint32_t length, uint32_t *moved);

// Queues an event for the service and calls the event hook unless it is
// already raised; at interrupt level or with the board's interrupts off. Consecutive received-data events make one; an event that
// finds 8 pending is counted as an overflow and dropped.
uartDrvStatusT UartDrvEventPost(uartDrvPortT *port, uint32_t event);

// The interrupt service of the dual UART: channel 0, then channel 1, each
// when its port exists.
void UartDrvInterrupt();
