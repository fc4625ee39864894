// The transmit state machine: idle, sending and break, with the flow
// permit that XON/XOFF, CTS, DCD gating and autobaud clear and set.
#include "uart_driver_int.h"

namespace {

void start_f(uartDrvPortT *port) { port->operations->transmitterSet(port, 1); }
void stop_f(uartDrvPortT *port) { port->operations->transmitterSet(port, 0); }

bool dataQueued_f(const uartDrvPortT *port) { return UartFifoCount(&port->transmitFifo) != 0; }

bool resumeEvent_f(uint32_t event)
{
    return event == UART_DRV_TX_EVENT_RESUME || event == UART_DRV_TX_EVENT_SIGNAL_ON;
}

bool stopEvent_f(uint32_t event)
{
    return event == UART_DRV_TX_EVENT_STOP || event == UART_DRV_TX_EVENT_SIGNAL_OFF;
}

void breakStart_f(uartDrvPortT *port)
{
    port->transmitState = UART_DRV_TX_BREAK;
    stop_f(port);
    port->operations->breakSet(port, UART_DRV_SIGNAL_ON);
}

void sendingStart_f(uartDrvPortT *port)
{
    port->transmitState = UART_DRV_TX_SENDING;
    start_f(port);
}

void idle_f(uartDrvPortT *port, uint32_t event)
{
    if (event == UART_DRV_TX_EVENT_QUEUED) {
        if (port->flowPermit != 0)
            sendingStart_f(port);
    } else if (event == UART_DRV_TX_EVENT_BREAK_START) {
        breakStart_f(port);
    } else if (resumeEvent_f(event)) {
        port->flowPermit = 1;
        if (dataQueued_f(port))
            sendingStart_f(port);
    } else if (stopEvent_f(event)) {
        port->flowPermit = 0;
    }
}

void sending_f(uartDrvPortT *port, uint32_t event)
{
    if (event == UART_DRV_TX_EVENT_EMPTY) {
        UartDrvEventPost(port, UART_DRV_EVENT_DRAINED);
        port->transmitState = UART_DRV_TX_IDLE;
        stop_f(port);
    } else if (event == UART_DRV_TX_EVENT_BREAK_START) {
        breakStart_f(port);
    } else if (stopEvent_f(event)) {
        port->flowPermit = 0;
        port->transmitState = UART_DRV_TX_IDLE;
        stop_f(port);
    }
}

// During a break only the permit follows flow control; the end of the
// break sends what was queued meanwhile if flow control allows it.
void break_f(uartDrvPortT *port, uint32_t event)
{
    if (event == UART_DRV_TX_EVENT_BREAK_END) {
        port->operations->breakSet(port, 0);
        if (dataQueued_f(port) && port->flowPermit != 0) {
            sendingStart_f(port);
        } else {
            port->transmitState = UART_DRV_TX_IDLE;
            stop_f(port);
        }
    } else if (resumeEvent_f(event)) {
        port->flowPermit = 1;
    } else if (stopEvent_f(event)) {
        port->flowPermit = 0;
    }
}

}  // namespace

void UartDrvTransmitEvent(uartDrvPortT *port, uint32_t event)
{
    switch (port->transmitState) {
    case UART_DRV_TX_IDLE:
        idle_f(port, event);
        break;
    case UART_DRV_TX_SENDING:
        sending_f(port, event);
        break;
    case UART_DRV_TX_BREAK:
        break_f(port, event);
        break;
    default:
        break;
    }
}

// A mode that is already in force changes nothing. CTS flow follows the
// line at once; every other mode lets the transmitter go and raises RTS.
void UartDrvTransmitFlowModeSet(uartDrvPortT *port, uint32_t mode)
{
    if (mode == port->transmitFlowMode)
        return;
    port->transmitFlowMode = mode;
    if (mode == UART_DRV_FLOW_CTS) {
        UartDrvTransmitEvent(port, port->operations->ctsRead(port) == UART_DRV_SIGNAL_ON
                                       ? UART_DRV_TX_EVENT_SIGNAL_ON
                                       : UART_DRV_TX_EVENT_SIGNAL_OFF);
        return;
    }
    UartDrvTransmitEvent(port, UART_DRV_TX_EVENT_RESUME);
    port->operations->rtsSet(port, UART_DRV_SIGNAL_ON);
}
