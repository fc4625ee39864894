// Changes of the line's signals, from the interrupt service's modem and
// line status or from the service: each reaches the service as an event
// or the state machine it concerns.
#include "uart_driver_int.h"

namespace {

uint32_t lineEventOf_f(uint32_t state)
{
    return state == UART_DRV_SIGNAL_ON ? UART_DRV_EVENT_LINE_UP : UART_DRV_EVENT_LINE_DOWN;
}

uint32_t gateEventOf_f(uint32_t state)
{
    return state == UART_DRV_SIGNAL_ON ? UART_DRV_TX_EVENT_SIGNAL_ON : UART_DRV_TX_EVENT_SIGNAL_OFF;
}

// The interrupt, the poll and a new DCD mode all report here; the state
// kept is what the next poll compares with, so one change is reported once.
void carrierChange_f(uartDrvPortT *port, uint32_t state)
{
    port->lastCarrier = state;
    if (port->dcdMode == UART_DRV_DCD_GATES_RECEIVE)
        UartDrvEventPost(port, lineEventOf_f(state));
    else if (port->dcdMode == UART_DRV_DCD_GATES_TRANSMIT)
        UartDrvTransmitEvent(port, gateEventOf_f(state));
}

}  // namespace

void UartDrvSignalChange(uartDrvPortT *port, uint32_t source, uint32_t state)
{
    switch (source) {
    case UART_DRV_SIGNAL_BREAK:
        UartDrvReceiveEvent(port, UART_DRV_RX_EVENT_BREAK, 0);
        break;
    case UART_DRV_SIGNAL_RING:
        UartDrvEventPost(port, UART_DRV_EVENT_RING);
        break;
    case UART_DRV_SIGNAL_CTS:
        if (port->transmitFlowMode == UART_DRV_FLOW_CTS)
            UartDrvTransmitEvent(port, gateEventOf_f(state));
        break;
    case UART_DRV_SIGNAL_CARRIER:
        carrierChange_f(port, state);
        break;
    case UART_DRV_SIGNAL_DSR:
        // Not watched: the state last reported stays, for the report when
        // the line is watched again.
        if (port->dsrMode == UART_DRV_DSR_IGNORED)
            break;
        // A change with the state last reported: the line went and came
        // back before the change was served, so both edges are reported
        // (a short drop still ends the session on the line).
        if (state == port->lastDsr)
            UartDrvEventPost(port, lineEventOf_f(state == UART_DRV_SIGNAL_ON ? UART_DRV_SIGNAL_OFF
                                                                            : UART_DRV_SIGNAL_ON));
        port->lastDsr = state;
        UartDrvEventPost(port, lineEventOf_f(state));
        break;
    default:
        break;
    }
}

void UartDrvDsrModeSet(uartDrvPortT *port, uint32_t mode)
{
    port->dsrMode = mode == UART_DRV_DSR_IGNORED ? UART_DRV_DSR_IGNORED : UART_DRV_DSR_REPORTS_LINE;
    if (port->dsrMode == UART_DRV_DSR_IGNORED) {
        // No longer watched: a line DSR held down comes up, or its output
        // would stay held for as long as DSR is ignored.
        if (port->lastDsr != UART_DRV_SIGNAL_ON) {
            port->lastDsr = UART_DRV_SIGNAL_ON;
            UartDrvEventPost(port, UART_DRV_EVENT_LINE_UP);
        }
        return;
    }
    // Watched again: a DSR that changed while it was not is the line's
    // change now; one that came back to where it was is no change.
    const uint32_t state = port->operations->dsrRead(port);
    port->modemChanges &= ~UART_MSR_DSR_CHANGED;
    if (state != port->lastDsr) {
        port->lastDsr = state;
        UartDrvEventPost(port, lineEventOf_f(state));
    }
}
