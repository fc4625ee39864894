// The chip side of a channel: register access through the board bus, the
// modem signals, the line-control value of the line settings, and the
// programming sequence that puts the settings into the chip.
#include <array>

#include "board_model.h"
#include "uart_driver_int.h"

namespace {

// Line-control bits of the codes: word length by data-bits code, two stop
// bits for stop codes 2 and 3, and the parity field by parity code.
constexpr std::array<uint8_t, 4> wordLengthBits_f{0x00, 0x01, 0x02, 0x03};
constexpr std::array<uint8_t, 4> stopBits_f{0x00, 0x00, 0x04, 0x04};
constexpr std::array<uint8_t, 6> parityBits_f{0x00, 0x00, 0x08, 0x18, 0x28, 0x38};

// The divisor latch is loaded as clock / (speed + 8) / 16; the 8 rounds
// the quotient towards the nearest rate.
constexpr uint32_t divisorRounding_f = 8;
constexpr uint32_t samplesPerBit_f = 16;

constexpr uint32_t pllRatioShift_f = 1;
constexpr uint32_t pllRatioMask_f = 0x1F;

// A code outside its table sets no bits.
template <size_t N>
uint8_t bitsOf_f(const std::array<uint8_t, N> &table, uint32_t code)
{
    return code < N ? table[code] : 0;
}

// A signal, or a change bit as the chip and the reads before showed it.
uint32_t signalOf_f(uartDrvPortT *port, uint8_t bit)
{
    return ((UartDrvModemStatusRead(port) | port->modemChanges) & bit) != 0 ? UART_DRV_SIGNAL_ON
                                                                            : UART_DRV_SIGNAL_OFF;
}

void registerBitSet_f(uartDrvPortT *port, uint32_t offset, uint8_t bit, bool on)
{
    const uint8_t value = UartDrvRegRead(port, offset);
    UartDrvRegWrite(port, offset, on ? value | bit : value & ~bit);
}

// A modem-control output: ON sets it, OFF clears it, any other value
// leaves it as it is.
uartDrvStatusT modemOutputSet_f(uartDrvPortT *port, uint8_t bit, uint32_t state)
{
    if (state == UART_DRV_SIGNAL_ON || state == UART_DRV_SIGNAL_OFF)
        registerBitSet_f(port, UART_REG_MODEM_CONTROL, bit, state == UART_DRV_SIGNAL_ON);
    return UART_DRV_STATUS_SUCCESS;
}

}  // namespace

uint8_t UartDrvModemStatusRead(uartDrvPortT *port)
{
    const uint8_t status = UartDrvRegRead(port, UART_REG_MODEM_STATUS);
    port->modemChanges |= status & UART_MSR_CHANGES;
    return status;
}

uint8_t UartDrvRegRead(const uartDrvPortT *port, uint32_t offset)
{
    return BoardBusRead8(*port->registers + offset);
}

void UartDrvRegWrite(const uartDrvPortT *port, uint32_t offset, uint8_t value)
{
    BoardBusWrite8(*port->registers + offset, value);
}

uint32_t UartDrvClockRead()
{
    const uint32_t status = BoardBusRead32(BOARD_PLL_STATUS);
    return ((status >> pllRatioShift_f) & pllRatioMask_f) * UART_SYSTEM_CLOCK_HZ;
}

uint8_t UartDrvLineControlOf(const uartDrvPortT *port)
{
    return bitsOf_f(wordLengthBits_f, port->dataBits) | bitsOf_f(stopBits_f, port->stopBits) |
           bitsOf_f(parityBits_f, port->parity);
}

uint32_t UartDrvDivisorOf(uint32_t clock, uint32_t speed)
{
    return (clock / (speed + divisorRounding_f)) / samplesPerBit_f;
}

uint32_t UartDrvCtsChangedRead(uartDrvPortT *port) { return signalOf_f(port, UART_MSR_CTS_CHANGED); }
uint32_t UartDrvDsrChangedRead(uartDrvPortT *port) { return signalOf_f(port, UART_MSR_DSR_CHANGED); }
uint32_t UartDrvCtsRead(uartDrvPortT *port) { return signalOf_f(port, UART_MSR_CTS); }
uint32_t UartDrvDsrRead(uartDrvPortT *port) { return signalOf_f(port, UART_MSR_DSR); }
uint32_t UartDrvRingRead(uartDrvPortT *port) { return signalOf_f(port, UART_MSR_RING); }
uint32_t UartDrvCarrierRead(uartDrvPortT *port) { return signalOf_f(port, UART_MSR_CARRIER); }

uartDrvStatusT UartDrvDtrSet(uartDrvPortT *port, uint32_t state)
{
    return modemOutputSet_f(port, UART_MCR_DTR, state);
}

uartDrvStatusT UartDrvRtsSet(uartDrvPortT *port, uint32_t state)
{
    return modemOutputSet_f(port, UART_MCR_RTS, state);
}

uartDrvStatusT UartDrvBreakSet(uartDrvPortT *port, uint32_t state)
{
    registerBitSet_f(port, UART_REG_LINE_CONTROL, UART_LCR_BREAK, state == UART_DRV_SIGNAL_ON);
    return UART_DRV_STATUS_SUCCESS;
}

// Sends what the holding register takes; the transmit-empty interrupt is
// off meanwhile and brings the next bytes once it is back on.
void UartDrvTransmitStart(uartDrvPortT *port)
{
    registerBitSet_f(port, UART_REG_INTERRUPT_ENABLE, UART_IER_TRANSMIT_EMPTY, false);
    uint8_t byte = 0;
    while ((UartDrvRegRead(port, UART_REG_LINE_STATUS) & UART_LSR_HOLDING_EMPTY) != 0 &&
           UartFifoGet(&port->transmitFifo, &byte, 1) == 1)
        UartDrvRegWrite(port, UART_REG_DATA, byte);
    registerBitSet_f(port, UART_REG_INTERRUPT_ENABLE, UART_IER_TRANSMIT_EMPTY, true);
}

uartDrvStatusT UartDrvTransmitterSet(uartDrvPortT *port, uint32_t on)
{
    if (on == 1)
        UartDrvTransmitStart(port);
    else
        registerBitSet_f(port, UART_REG_INTERRUPT_ENABLE, UART_IER_TRANSMIT_EMPTY, false);
    return UART_DRV_STATUS_SUCCESS;
}

// The whole line set-up with the chip's interrupts off. DTR and RTS end
// negated; the caller sets them again.
uartDrvStatusT UartDrvChipProgram(uartDrvPortT *port)
{
    UartDrvRegWrite(port, UART_REG_INTERRUPT_ENABLE, 0);
    UartDrvRegWrite(port, UART_REG_IDENTIFY, UART_FCR_SETUP);

    const uint32_t divisor = UartDrvDivisorOf(port->clock, port->speed);
    registerBitSet_f(port, UART_REG_LINE_CONTROL, UART_LCR_DLAB, true);
    UartDrvRegWrite(port, UART_REG_DATA, static_cast<uint8_t>(divisor & 0xFF));
    UartDrvRegWrite(port, UART_REG_INTERRUPT_ENABLE, static_cast<uint8_t>((divisor >> 8) & 0xFF));
    registerBitSet_f(port, UART_REG_LINE_CONTROL, UART_LCR_DLAB, false);

    UartDrvRegWrite(port, UART_REG_LINE_CONTROL, UartDrvLineControlOf(port));

    UartDrvRegWrite(port, UART_REG_MODEM_CONTROL, 0);
    UartDrvRegRead(port, UART_REG_DATA);  // drops a byte left from before
    if (port->autoFlow != 0)
        UartDrvRegWrite(port, UART_REG_MODEM_CONTROL, UART_MCR_AUTO_FLOW);

    const uint8_t enabled =
        port->transmitState == UART_DRV_TX_SENDING ? UART_IER_SENDING : UART_IER_IDLE;
    UartDrvRegWrite(port, UART_REG_INTERRUPT_ENABLE,
                    port->receiveHeld != 0 ? enabled & ~UART_IER_RECEIVED : enabled);
    return UART_DRV_STATUS_SUCCESS;
}

void UartDrvReceiveHold(uartDrvPortT *port, bool held)
{
    port->receiveHeld = held ? 1 : 0;
    registerBitSet_f(port, UART_REG_INTERRUPT_ENABLE, UART_IER_RECEIVED, !held);
}
