// Internals of the UART driver shared by its files: the chip's registers,
// the state machines' entry points and the interrupt lock.
#pragma once

#include "board_services.h"
#include "uart_driver.h"

// ---------------------------------------------------------------- the chip

// Register offsets from the channel's base.
enum : uint32_t {
    UART_REG_DATA = 0,            // receive/transmit; divisor low under DLAB
    UART_REG_INTERRUPT_ENABLE = 1, // divisor high under DLAB
    UART_REG_IDENTIFY = 2,        // read: interrupt identification; write: FIFO control
    UART_REG_LINE_CONTROL = 3,
    UART_REG_MODEM_CONTROL = 4,
    UART_REG_LINE_STATUS = 5,
    UART_REG_MODEM_STATUS = 6,
};

inline constexpr uint8_t UART_IER_RECEIVED = 0x01;
inline constexpr uint8_t UART_IER_TRANSMIT_EMPTY = 0x02;
inline constexpr uint8_t UART_IER_LINE_STATUS = 0x04;
inline constexpr uint8_t UART_IER_MODEM_STATUS = 0x08;
inline constexpr uint8_t UART_IER_IDLE =
    UART_IER_RECEIVED | UART_IER_LINE_STATUS | UART_IER_MODEM_STATUS;
inline constexpr uint8_t UART_IER_SENDING = UART_IER_IDLE | UART_IER_TRANSMIT_EMPTY;

// FIFOs on, both cleared, receive trigger level 8 bytes.
inline constexpr uint8_t UART_FCR_SETUP = 0x87;
inline constexpr uint8_t UART_IIR_TRANSMIT_EMPTY = 0x02;

inline constexpr uint8_t UART_LCR_BREAK = 0x40;
inline constexpr uint8_t UART_LCR_DLAB = 0x80;

inline constexpr uint8_t UART_MCR_DTR = 0x01;
inline constexpr uint8_t UART_MCR_RTS = 0x02;
inline constexpr uint8_t UART_MCR_AUTO_FLOW = 0x20;

inline constexpr uint8_t UART_LSR_DATA_READY = 0x01;
inline constexpr uint8_t UART_LSR_OVERRUN = 0x02;
inline constexpr uint8_t UART_LSR_PARITY = 0x04;
inline constexpr uint8_t UART_LSR_FRAMING = 0x08;
inline constexpr uint8_t UART_LSR_BREAK = 0x10;
inline constexpr uint8_t UART_LSR_RECEIVE_ANY = 0x1F;
inline constexpr uint8_t UART_LSR_HOLDING_EMPTY = 0x20;

inline constexpr uint8_t UART_MSR_CTS_CHANGED = 0x01;
inline constexpr uint8_t UART_MSR_DSR_CHANGED = 0x02;
inline constexpr uint8_t UART_MSR_RING_CHANGED = 0x04;
inline constexpr uint8_t UART_MSR_CARRIER_CHANGED = 0x08;
inline constexpr uint8_t UART_MSR_CTS = 0x10;
inline constexpr uint8_t UART_MSR_DSR = 0x20;
inline constexpr uint8_t UART_MSR_RING = 0x40;
inline constexpr uint8_t UART_MSR_CARRIER = 0x80;
inline constexpr uint8_t UART_MSR_CHANGES = 0x0F;

// The platform clock: the PLL ratio in bits 1-5 of the PLL status times
// the 33.333 MHz system clock.
inline constexpr uint32_t UART_SYSTEM_CLOCK_HZ = 33333000;

uint8_t UartDrvRegRead(const uartDrvPortT *port, uint32_t offset);
void UartDrvRegWrite(const uartDrvPortT *port, uint32_t offset, uint8_t value);
// The platform clock in Hz, from the PLL status register.
uint32_t UartDrvClockRead();
// The line-control value of the port's data-bits, stop-bits and parity codes.
uint8_t UartDrvLineControlOf(const uartDrvPortT *port);
// The divisor-latch value for speed at clock.
uint32_t UartDrvDivisorOf(uint32_t clock, uint32_t speed);

// The dual UART's channel operations (channel type 0).
extern const uartDrvOperationsT uartDrvChannelOperations_g;

// Chip operations of the table, defined apart by job.
uartDrvStatusT UartDrvChannelCreate(uartDrvPortT *port, const uartDrvPortDescriptionT *description);
void UartDrvChannelService(uartDrvPortT *port);
// The modem status register. Reading it clears its change bits at the
// chip, so every read keeps them in the port record until the modem
// service reports them.
uint8_t UartDrvModemStatusRead(uartDrvPortT *port);
// Reports each signal change a read of the modem status saw (interrupts off).
void UartDrvModemServe(uartDrvPortT *port);
void UartDrvTransmitStart(uartDrvPortT *port);
// Holds received bytes in the chip (its receive interrupt off) or lets
// them come again.
void UartDrvReceiveHold(uartDrvPortT *port, bool held);
uint32_t UartDrvCtsChangedRead(uartDrvPortT *port);
uint32_t UartDrvDsrChangedRead(uartDrvPortT *port);
uint32_t UartDrvCtsRead(uartDrvPortT *port);
uint32_t UartDrvDsrRead(uartDrvPortT *port);
uint32_t UartDrvRingRead(uartDrvPortT *port);
uint32_t UartDrvCarrierRead(uartDrvPortT *port);
uartDrvStatusT UartDrvDtrSet(uartDrvPortT *port, uint32_t state);
uartDrvStatusT UartDrvRtsSet(uartDrvPortT *port, uint32_t state);
uartDrvStatusT UartDrvChipProgram(uartDrvPortT *port);
uartDrvStatusT UartDrvBreakSet(uartDrvPortT *port, uint32_t state);
uartDrvStatusT UartDrvTransmitterSet(uartDrvPortT *port, uint32_t on);

// ---------------------------------------------------------------- state machines

// Receive events; the byte comes with UART_DRV_RX_EVENT_BYTE.
enum : uint32_t {
    UART_DRV_RX_EVENT_BYTE = 1,
    UART_DRV_RX_EVENT_FLOW_ON = 7,   // recorded by the caller only
    UART_DRV_RX_EVENT_FLOW_OFF = 8,
    UART_DRV_RX_EVENT_AUTOBAUD = 9,
    UART_DRV_RX_EVENT_BREAK = 10,
};
void UartDrvReceiveEvent(uartDrvPortT *port, uint32_t event, uint8_t byte);

// Transmit events.
enum : uint32_t {
    UART_DRV_TX_EVENT_QUEUED = 0,
    UART_DRV_TX_EVENT_EMPTY = 2,
    UART_DRV_TX_EVENT_BREAK_START = 3,
    UART_DRV_TX_EVENT_BREAK_END = 4,
    UART_DRV_TX_EVENT_RESUME = 5,    // XON, end of autobaud
    UART_DRV_TX_EVENT_STOP = 6,      // XOFF, autobaud hunting
    UART_DRV_TX_EVENT_SIGNAL_ON = 7, // CTS or DCD gating
    UART_DRV_TX_EVENT_SIGNAL_OFF = 8,
};
void UartDrvTransmitEvent(uartDrvPortT *port, uint32_t event);
// Status write 18: a new transmit flow mode and the flow state it implies.
void UartDrvTransmitFlowModeSet(uartDrvPortT *port, uint32_t mode);

// Sources of a signal change; the state is UART_DRV_SIGNAL_ON or _OFF.
enum : uint32_t {
    UART_DRV_SIGNAL_BREAK,
    UART_DRV_SIGNAL_RING,
    UART_DRV_SIGNAL_CTS,
    UART_DRV_SIGNAL_CARRIER,
    UART_DRV_SIGNAL_DSR,
};
void UartDrvSignalChange(uartDrvPortT *port, uint32_t source, uint32_t state);
// Status write 24: DSR watched as the line's state (any mode but
// UART_DRV_DSR_IGNORED) or not; a DSR watched again that differs from the
// state last reported is reported at once.
void UartDrvDsrModeSet(uartDrvPortT *port, uint32_t mode);

// ---------------------------------------------------------------- the interrupt lock

// Keeps the interrupt service out while the service thread runs the state
// machines or touches the chip; the interrupt service holds it too.
class uartDrvInterruptsOffT {
public:
    uartDrvInterruptsOffT() { BoardInterruptsDisable(); }
    ~uartDrvInterruptsOffT() { BoardInterruptsEnable(); }
    uartDrvInterruptsOffT(const uartDrvInterruptsOffT &) = delete;
    uartDrvInterruptsOffT &operator=(const uartDrvInterruptsOffT &) = delete;
};
