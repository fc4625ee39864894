// The interrupt service of the dual UART: per channel the modem signals,
// the received bytes and their errors, then the transmitter.
#include "uart_driver_int.h"

namespace {

// The modem-status change bits and the signal each reports, in the order
// they are served.
struct modemChangeT {
    uint8_t changed;
    uint32_t source;
    uint32_t (*uartDrvOperationsT::*read)(uartDrvPortT *);
};
constexpr modemChangeT modemChanges_f[] = {
    {UART_MSR_CTS_CHANGED, UART_DRV_SIGNAL_CTS, &uartDrvOperationsT::ctsRead},
    {UART_MSR_DSR_CHANGED, UART_DRV_SIGNAL_DSR, &uartDrvOperationsT::dsrRead},
    {UART_MSR_RING_CHANGED, UART_DRV_SIGNAL_RING, &uartDrvOperationsT::ringRead},
    {UART_MSR_CARRIER_CHANGED, UART_DRV_SIGNAL_CARRIER, &uartDrvOperationsT::carrierRead},
};

// One pass per line status until it shows nothing received: the errors
// first, then the byte they came with. Whether bytes were queued is told
// by the producer's counter, which the service's reads do not move. A
// byte the full receive FIFO cannot take stays in the chip, whose own FIFO
// then holds the line's peer back, until the service has read the FIFO.
void receiveServe_f(uartDrvPortT *port)
{
    if (port->receiveHeld != 0)
        return;
    const uint32_t before = port->receiveFifo.in.load();
    uint8_t status = UartDrvRegRead(port, UART_REG_LINE_STATUS);
    while ((status & UART_LSR_RECEIVE_ANY) != 0) {
        if ((status & UART_LSR_OVERRUN) != 0)
            UartDrvEventPost(port, UART_DRV_EVENT_OVERRUN);
        if ((status & UART_LSR_BREAK) != 0)
            UartDrvSignalChange(port, UART_DRV_SIGNAL_BREAK, UART_DRV_SIGNAL_ON);
        else if ((status & UART_LSR_PARITY) != 0)
            UartDrvEventPost(port, UART_DRV_EVENT_PARITY_ERROR);
        else if ((status & UART_LSR_FRAMING) != 0)
            UartDrvEventPost(port, UART_DRV_EVENT_FRAMING_ERROR);
        if ((status & UART_LSR_DATA_READY) != 0) {
            if (UartFifoCount(&port->receiveFifo) >= port->receiveFifo.size) {
                UartDrvReceiveHold(port, true);
                break;
            }
            UartDrvReceiveEvent(port, UART_DRV_RX_EVENT_BYTE, UartDrvRegRead(port, UART_REG_DATA));
        }
        status = UartDrvRegRead(port, UART_REG_LINE_STATUS);
    }
    if (port->receiveFifo.in.load() != before)
        UartDrvEventPost(port, UART_DRV_EVENT_RECEIVED);
}

void transmitServe_f(uartDrvPortT *port)
{
    if ((UartDrvRegRead(port, UART_REG_IDENTIFY) & UART_IIR_TRANSMIT_EMPTY) == 0 ||
        (UartDrvRegRead(port, UART_REG_LINE_STATUS) & UART_LSR_HOLDING_EMPTY) == 0)
        return;
    if (UartFifoCount(&port->transmitFifo) == 0)
        UartDrvTransmitEvent(port, UART_DRV_TX_EVENT_EMPTY);
    else
        port->operations->transmitStart(port);
}

}  // namespace

// The changes this read shows and those earlier reads kept; the signal
// reads of the reports may keep new ones, reported in turn (a few passes at
// most: a line that never stops changing leaves the rest for the next
// service).
void UartDrvModemServe(uartDrvPortT *port)
{
    constexpr uint32_t passesMax = 4;
    UartDrvModemStatusRead(port);
    for (uint32_t pass = 0; pass < passesMax && port->modemChanges != 0; ++pass) {
        const uint8_t changes = port->modemChanges;
        port->modemChanges = 0;
        for (const modemChangeT &change : modemChanges_f)
            if ((changes & change.changed) != 0)
                UartDrvSignalChange(port, change.source, (port->operations->*change.read)(port));
    }
}

// A channel whose interrupts were never enabled has not been programmed
// and is left alone. A change a signal read of the receive or transmit
// service kept is reported before the interrupt ends.
void UartDrvChannelService(uartDrvPortT *port)
{
    if (UartDrvRegRead(port, UART_REG_INTERRUPT_ENABLE) == 0)
        return;
    UartDrvModemServe(port);
    receiveServe_f(port);
    transmitServe_f(port);
    if (port->modemChanges != 0)
        UartDrvModemServe(port);
}

void UartDrvInterrupt()
{
    const uartDrvInterruptsOffT off;
    for (uint32_t channel = 0; channel < UART_DRV_CHANNELS; ++channel) {
        uartDrvPortT *port = UartDrvPortGet(channel);
        if (port != nullptr)
            port->operations->service(port);
    }
}
