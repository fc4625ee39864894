// The transmit path: writes append to the port's transmit queue, and the
// queue drains to the driver one chunk per pacing period, the time 32
// characters take at the port's speed. A chunk the driver refuses (its
// FIFO has no room for it whole) is offered again one period later.
#include <vector>

#include "uart_server_int.h"
#include "utl_memory.h"

uint32_t uartTransmitLimit_g = UART_TRANSMIT_LIMIT_UNITS * UART_OUTPUT_UNIT_BYTES;

namespace {

// Bits per second by speed index; index 0 (autobaud) paces as 4800.
constexpr uint32_t pacingSpeeds_f[UART_SPEED_COUNT] = {
    4800, 75,    110,   134,   150,   300,   600,   1200,  1800,   2000,
    2400, 4800,  9600,  14400, 19200, 28800, 38400, 57600, 115200, 512000,
};
constexpr uint32_t pacingSpeedIndexDefault_f = UART_SPEED_9600;
constexpr uint32_t pacingCharacters_f = 32;
constexpr uint32_t pacingBitsPerCharacter_f = 11;

// Drain waiters with their port: a waiter is answered once the driver has
// sent everything and its port's queue is empty too.
struct drainWaiterT {
    uartPortT *port;
    svrHandleT transaction;
};
std::vector<drainWaiterT> drainWaiters_f;

const svrTimerBlockT &timers() { return uartSvrApiPt_g->timers; }

BOOL pacingRunning_f(const uartPortT *port)
{
    BOOL running = FALSE;
    timers().TimerIsRunning(port->pacingTimer, &running);
    return running;
}

}  // namespace

uint32_t UartPacingInterval(uartPortT *port)
{
    uint32_t index = pacingSpeedIndexDefault_f;
    if (UartDeviceRead(port, UART_DRV_READ_SPEED_INDEX, &index) != SVR_STATUS_SUCCESS ||
        index >= UART_SPEED_COUNT)
        index = pacingSpeedIndexDefault_f;
    const uint32_t charactersPerSecond = pacingSpeeds_f[index] * 8 / 88;
    return pacingCharacters_f * 1000 / charactersPerSecond;
}

void UartPortTransmitDrain(uartPortT *port)
{
    uartQueueT &queue = port->transmitQueue;
    if (queue.chunks.empty() || !port->transmitEnabled)
        return;
    uartQueueChunkT *chunk = queue.chunks.front();
    const uint32_t count = chunk->writePosition - chunk->readPosition;
    if (port->deviceApi != nullptr &&
        port->deviceApi->DeviceChannelBufferExchange(port->deviceHandle, 0,
                                                     chunk->data + chunk->readPosition,
                                                     count) == SVR_STATUS_SUCCESS) {
        port->transmittedBytes += count;
        queue.chunks.pop_front();
        queue.length -= count;
        UtlFree(chunk);
    }
    timers().TimerStart(port->pacingTimer);
}

void UartPacingExpiry(svrHandleT, uintptr_t argument)
{
    auto *port = reinterpret_cast<uartPortT *>(argument);
    timers().TimerPeriodSet(port->pacingTimer, UartPacingInterval(port));
    UartPortTransmitDrain(port);
}

uartStatusT UartPortWrite(uartPortT *port, const uint8_t *data, uint32_t n)
{
    if (!port->transmitEnabled)
        return UART_STATUS_NOT_ENABLED;
    const uartStatusT status = UartQueueAppend(&port->transmitQueue, uartTransmitLimit_g, data, n);
    if (status == UART_STATUS_SUCCESS && !pacingRunning_f(port))
        UartPortTransmitDrain(port);
    return status;
}

void UartPortTransmitEnable(uartPortT *port, BOOL on)
{
    const BOOL was = port->transmitEnabled;
    port->transmitEnabled = on;
    if (on && port->transmitQueue.length != 0 && !pacingRunning_f(port))
        UartPortTransmitDrain(port);
    if (was && !on)
        timers().TimerStop(port->pacingTimer);
}

void UartDrainWaiterAdd(uartPortT *port, svrHandleT transaction)
{
    drainWaiters_f.push_back({port, transaction});
}

void UartDrainWaitersAnswer(uartPortT *port)
{
    if (port->transmitQueue.length != 0)
        return;
    std::vector<drainWaiterT> waiters;
    for (const drainWaiterT &waiter : drainWaiters_f)
        if (waiter.port == port)
            waiters.push_back(waiter);
    std::erase_if(drainWaiters_f, [port](const drainWaiterT &waiter) { return waiter.port == port; });
    for (const drainWaiterT &waiter : waiters)
        UartReplyValues(waiter.transaction, UART_STATUS_SUCCESS);
}
