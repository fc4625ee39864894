// The receive state machine: normal reception (DCD gating, XON/XOFF, the
// receive FIFO), a break seen, and autobaud, which hunts at the speed of
// speed entry 0 until a carriage return shows which speed the peer uses.
#include "uart_driver_int.h"

namespace {

constexpr uint8_t xon_f = 0x11;
constexpr uint8_t xoff_f = 0x13;

void entrySpeedSet_f(uartDrvPortT *port, uint32_t entry)
{
    port->operations->speedSet(port, port->speeds[entry].speed);
    port->operations->chipProgram(port);
}

// Listens at the hunting speed; nothing is sent meanwhile.
void hunt_f(uartDrvPortT *port)
{
    entrySpeedSet_f(port, UART_DRV_HUNT_ENTRY);
    port->receiveState = UART_DRV_RX_HUNTING;
    UartDrvTransmitEvent(port, UART_DRV_TX_EVENT_STOP);
}

// The first configured entry whose signature is the byte sets the speed.
bool autobaudMatch_f(uartDrvPortT *port, uint8_t byte)
{
    for (uint32_t entry = 0; entry < UART_DRV_SPEED_ENTRIES; ++entry) {
        const uartDrvSpeedEntryT &speed = port->speeds[entry];
        if (speed.valid != 0 && speed.signature != 0 && speed.signature == byte) {
            entrySpeedSet_f(port, entry);
            return true;
        }
    }
    return false;
}

void normalReceive_f(uartDrvPortT *port, uint8_t byte)
{
    if (port->dcdMode == UART_DRV_DCD_GATES_RECEIVE &&
        port->operations->carrierRead(port) == UART_DRV_SIGNAL_OFF)
        return;
    if (port->transmitFlowMode == UART_DRV_FLOW_XON_XOFF && (byte == xon_f || byte == xoff_f)) {
        UartDrvTransmitEvent(port,
                             byte == xon_f ? UART_DRV_TX_EVENT_RESUME : UART_DRV_TX_EVENT_STOP);
        return;
    }
    if (UartFifoPut(&port->receiveFifo, &byte, 1) == 0)
        UartDrvEventPost(port, UART_DRV_EVENT_RECEIVE_FULL);
}

void normal_f(uartDrvPortT *port, uint32_t event, uint8_t byte)
{
    switch (event) {
    case UART_DRV_RX_EVENT_BYTE:
        normalReceive_f(port, byte);
        break;
    case UART_DRV_RX_EVENT_AUTOBAUD:
        hunt_f(port);
        break;
    case UART_DRV_RX_EVENT_BREAK:
        port->receiveState = UART_DRV_RX_BREAK_SEEN;
        UartDrvEventPost(port, UART_DRV_EVENT_BREAK);
        break;
    default:
        break;
    }
}

// A byte after a break is the break's residue and is dropped; a second
// break asks for autobaud.
void breakSeen_f(uartDrvPortT *port, uint32_t event)
{
    switch (event) {
    case UART_DRV_RX_EVENT_BYTE:
        port->receiveState = UART_DRV_RX_NORMAL;
        break;
    case UART_DRV_RX_EVENT_AUTOBAUD:
    case UART_DRV_RX_EVENT_BREAK:
        hunt_f(port);
        break;
    default:
        break;
    }
}

// Hunting: the first byte that matches ends autobaud; one that does not
// leaves the port waiting for another.
void autobaud_f(uartDrvPortT *port, uint32_t event, uint8_t byte)
{
    if (event == UART_DRV_RX_EVENT_BYTE) {
        if (autobaudMatch_f(port, byte)) {
            UartDrvTransmitEvent(port, UART_DRV_TX_EVENT_RESUME);
            port->receiveState = UART_DRV_RX_NORMAL;
        } else {
            port->receiveState = UART_DRV_RX_WAITING;
        }
    } else if (event == UART_DRV_RX_EVENT_AUTOBAUD && port->receiveState == UART_DRV_RX_WAITING) {
        port->receiveState = UART_DRV_RX_HUNTING;
    }
}

}  // namespace

void UartDrvReceiveEvent(uartDrvPortT *port, uint32_t event, uint8_t byte)
{
    switch (port->receiveState) {
    case UART_DRV_RX_NORMAL:
        normal_f(port, event, byte);
        break;
    case UART_DRV_RX_BREAK_SEEN:
        breakSeen_f(port, event);
        break;
    case UART_DRV_RX_HUNTING:
    case UART_DRV_RX_WAITING:
        autobaud_f(port, event, byte);
        break;
    default:
        break;
    }
}
