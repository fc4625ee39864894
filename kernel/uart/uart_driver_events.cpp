// The events a port passes to the service: queued in the port's 8-byte
// event FIFO and announced through the event hook once per batch, until
// the service has read them.
#include "uart_driver_int.h"

namespace {

bool notice_f(uint32_t code)
{
    return code == UART_DRV_EVENT_RECEIVED || code == UART_DRV_EVENT_DRAINED;
}

// Received data and a drained transmitter are notices: the service looks at
// the port when it takes one, so one of each after the latest other event
// tells it everything, and a burst of them costs it one wake-up and never
// the room of a line change or an error, which keep their order.
bool noticePending_f(const uartFifoT *fifo, uint8_t code, uint32_t pending)
{
    for (uint32_t back = 0; back < pending; ++back) {
        const uint8_t held = UartFifoNewest(fifo, back);
        if (held == code)
            return true;
        if (!notice_f(held))
            return false;
    }
    return false;
}

}  // namespace

uartDrvStatusT UartDrvEventPost(uartDrvPortT *port, uint32_t event)
{
    uartFifoT *fifo = &port->eventFifo;
    const uint8_t code = static_cast<uint8_t>(event);
    const uint32_t pending = UartFifoCount(fifo);
    if (pending == 0) {
        UartFifoPut(fifo, &code, 1);
    } else if (notice_f(event) && noticePending_f(fifo, code, pending)) {
        // Told already.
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
