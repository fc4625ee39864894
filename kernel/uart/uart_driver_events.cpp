// The events a port passes to the service: queued in the port's 8-byte
// event FIFO and announced through the event hook once per batch, until
// the service has read them.
#include "uart_driver_int.h"

uartDrvStatusT UartDrvEventPost(uartDrvPortT *port, uint32_t event)
{
    uartFifoT *fifo = &port->eventFifo;
    const uint8_t code = static_cast<uint8_t>(event);
    const uint32_t pending = UartFifoCount(fifo);
    if (pending == 0) {
        UartFifoPut(fifo, &code, 1);
    } else if (event == UART_DRV_EVENT_RECEIVED && UartFifoNewest(fifo) == UART_DRV_EVENT_RECEIVED) {
        // A burst of received data costs the service one wake-up.
    } else if (pending >= UART_DRV_EVENT_FIFO_SIZE) {
        ++port->eventOverflows;
    } else {
        UartFifoPut(fifo, &code, 1);
    }
    if (port->eventsSignalled == 0) {
        port->eventsSignalled = 1;
        if (port->eventRaise != nullptr)
            port->eventRaise(port->eventArgument);
    }
    return UART_DRV_STATUS_SUCCESS;
}

uartDrvStatusT UartDrvEventRead(uartDrvPortT *port, uint32_t kind, uint32_t *buffer,
                                uint32_t length, uint32_t *moved)
{
    if (kind != UART_DRV_EVENT_READ_CODES)
        return UART_DRV_STATUS_BAD_OPTION;
    const uartDrvInterruptsOffT off;
    const uint32_t wanted = length / sizeof(uint32_t);
    uint32_t count = 0;
    uint8_t code = 0;
    while (count < wanted && UartFifoGet(&port->eventFifo, &code, 1) == 1)
        buffer[count++] = code;
    port->eventsSignalled = 0;
    if (moved != nullptr)
        *moved = count;
    return UART_DRV_STATUS_SUCCESS;
}
