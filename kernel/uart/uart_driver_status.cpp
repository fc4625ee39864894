// The device operations of a port: its status kinds, read and written by
// the service, and the byte transfers through its FIFOs.
#include <cstring>

#include "uart_driver_int.h"
#include "utl_trap.h"

namespace {

// A status kind the driver does not know is the caller's programming
// error: reported, and the call answers as if it had done nothing.
constexpr utlTrapCodeT unknownKindTrap_f = UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA;

constexpr uint32_t countBytes_f = sizeof(uint32_t);

bool entryValid_f(const uartDrvPortT *port, uint32_t entry)
{
    return entry < UART_DRV_SPEED_ENTRIES && port->speeds[entry].valid != 0;
}

uint32_t speedIndexOf_f(const uartDrvPortT *port)
{
    for (uint32_t entry = 1; entry < UART_DRV_SPEED_ENTRIES; ++entry)
        if (port->speeds[entry].speed == port->speed)
            return entry;
    return UART_DRV_SPEED_INDEX_NONE;
}

// Reads carrier detect, and reports a change since the last poll; the
// change bit the read saw is this report.
uint32_t carrierPoll_f(uartDrvPortT *port)
{
    const uint32_t carrier = port->operations->carrierRead(port);
    port->modemChanges &= ~UART_MSR_CARRIER_CHANGED;
    if (carrier != port->lastCarrier)
        UartDrvSignalChange(port, UART_DRV_SIGNAL_CARRIER, carrier);
    return carrier;
}

bool transmitAllowed_f(const uartDrvPortT *port)
{
    return port->flowPermit != 0 && (port->transmitState == UART_DRV_TX_SENDING ||
                                     port->transmitState == UART_DRV_TX_IDLE);
}

void statusRead_f(uartDrvPortT *port, uint32_t kind, uint32_t *value)
{
    const uartDrvOperationsT *operations = port->operations;
    switch (kind) {
    case UART_DRV_READ_SPEED_INDEX:
        *value = speedIndexOf_f(port);
        break;
    case UART_DRV_READ_DATA_BITS:
        *value = operations->dataBitsGet(port);
        break;
    case UART_DRV_READ_DCD_MODE:
        *value = port->dcdMode;
        break;
    case UART_DRV_READ_PARITY:
        *value = operations->parityGet(port);
        break;
    case UART_DRV_READ_CTS_CHANGED:
        *value = operations->ctsChangedRead(port);
        break;
    case UART_DRV_READ_DSR_CHANGED:
        *value = operations->dsrChangedRead(port);
        break;
    case UART_DRV_READ_CARRIER:
        *value = operations->carrierRead(port);
        break;
    case UART_DRV_READ_CTS:
        *value = operations->ctsRead(port);
        break;
    case UART_DRV_READ_RING:
        *value = operations->ringRead(port);
        break;
    case UART_DRV_READ_STOP_BITS:
        *value = operations->stopBitsGet(port);
        break;
    case UART_DRV_READ_TRANSMIT_ALLOWED:
        *value = transmitAllowed_f(port) ? 1 : 0;
        break;
    case UART_DRV_READ_NOT_AUTOBAUDING:
        *value = port->receiveState == UART_DRV_RX_NORMAL ? 1 : 0;
        break;
    case UART_DRV_READ_CARRIER_POLL:
        *value = carrierPoll_f(port);
        break;
    default:
        UtlTrapRecoverable(unknownKindTrap_f);
        *value = 0;
        break;
    }
}

uartDrvStatusT statusWrite_f(uartDrvPortT *port, uint32_t kind, uint32_t value)
{
    const uartDrvOperationsT *operations = port->operations;
    switch (kind) {
    case UART_DRV_WRITE_SPEED:
        if (!entryValid_f(port, value))
            return UART_DRV_STATUS_SPEED_REFUSED;
        return operations->speedSet(port, port->speeds[value].speed);
    case UART_DRV_WRITE_SPEED_CHECK:
        return entryValid_f(port, value) ? UART_DRV_STATUS_SUCCESS
                                         : UART_DRV_STATUS_SPEED_NOT_CONFIGURED;
    case UART_DRV_WRITE_DATA_BITS:
        return operations->dataBitsSet(port, value);
    case UART_DRV_WRITE_AUTOBAUD:
        UartDrvReceiveEvent(port, UART_DRV_RX_EVENT_AUTOBAUD, 0);
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_DCD_MODE:
        port->dcdMode = value;
        UartDrvSignalChange(port, UART_DRV_SIGNAL_CARRIER, operations->carrierRead(port));
        port->modemChanges &= ~UART_MSR_CARRIER_CHANGED;
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_PARITY:
        return operations->paritySet(port, value);
    case UART_DRV_WRITE_DTR:
        return operations->dtrSet(port, value);
    case UART_DRV_WRITE_RTS:
        return operations->rtsSet(port, value);
    case UART_DRV_WRITE_RECEIVE_FLOW_SIGNAL:
        UartDrvReceiveEvent(port,
                            value == UART_DRV_SIGNAL_ON ? UART_DRV_RX_EVENT_FLOW_ON
                                                        : UART_DRV_RX_EVENT_FLOW_OFF,
                            0);
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_STOP_BITS:
        return operations->stopBitsSet(port, value);
    case UART_DRV_WRITE_BREAK:
        UartDrvTransmitEvent(port, value == 0 ? UART_DRV_TX_EVENT_BREAK_END
                                              : UART_DRV_TX_EVENT_BREAK_START);
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_PROGRAM:
        return operations->chipProgram(port);
    case UART_DRV_WRITE_TRANSMIT_FLOW:
        UartDrvTransmitFlowModeSet(port, value);
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_RECEIVE_FLOW:
        port->receiveFlowMode = value;
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_BREAK_RECEIVED:
        UartDrvSignalChange(port, UART_DRV_SIGNAL_BREAK, UART_DRV_SIGNAL_ON);
        return UART_DRV_STATUS_SUCCESS;
    case UART_DRV_WRITE_DSR_MODE:
        UartDrvDsrModeSet(port, value);
        return UART_DRV_STATUS_SUCCESS;
    default:
        UtlTrapRecoverable(unknownKindTrap_f);
        return UART_DRV_STATUS_SUCCESS;
    }
}

}  // namespace

// A signal read may have seen a change of another signal (the chip clears
// its change bits when read): it is reported before the call ends.
uartDrvStatusT UartDrvStatusRead(uartDrvPortT *port, uint32_t kind, uint32_t *value)
{
    const uartDrvInterruptsOffT off;
    statusRead_f(port, kind, value);
    if (port->modemChanges != 0)
        UartDrvModemServe(port);
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT UartDrvStatusWrite(uartDrvPortT *port, uint32_t kind, uint32_t value)
{
    const uartDrvInterruptsOffT off;
    const uartDrvStatusT status = statusWrite_f(port, kind, value);
    if (port->modemChanges != 0)
        UartDrvModemServe(port);
    return status;
}

// The receive FIFO's consumer: the count first, then the bytes, as many as
// the buffer holds after the count. Bytes held in the chip while the FIFO
// was full come once it has room again; the interrupts are off meanwhile,
// so the hold and the room are seen together.
uartDrvStatusT UartDrvBufferRead(uartDrvPortT *port, uint32_t option, uint8_t *buffer,
                                 uint32_t length)
{
    if (option != 0 || length < countBytes_f)
        return UART_DRV_STATUS_BAD_OPTION;
    const uartDrvInterruptsOffT off;
    const uint32_t count =
        UartFifoGet(&port->receiveFifo, buffer + countBytes_f, length - countBytes_f);
    std::memcpy(buffer, &count, countBytes_f);
    if (port->receiveHeld != 0 && UartFifoCount(&port->receiveFifo) < port->receiveFifo.size)
        UartDrvReceiveHold(port, false);
    return UART_DRV_STATUS_SUCCESS;
}

// The transmit FIFO's producer: all the bytes or none, then the transmit
// state machine learns that data is queued.
uartDrvStatusT UartDrvBufferWrite(uartDrvPortT *port, const uint8_t *bytes, uint32_t length)
{
    if (UartFifoFree(&port->transmitFifo) < length)
        return UART_DRV_STATUS_NO_ROOM;
    UartFifoPut(&port->transmitFifo, bytes, length);
    const uartDrvInterruptsOffT off;
    UartDrvTransmitEvent(port, UART_DRV_TX_EVENT_QUEUED);
    return UART_DRV_STATUS_SUCCESS;
}
