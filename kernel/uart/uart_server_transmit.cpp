// The transmit path: writes append to the port's transmit queue, and the
// queue drains to the driver one whole chunk at a time. After a chunk the
// pacing timer runs for the time its bytes take on the line at the port's
// speed, at most the time of 32 characters: a write to an idle line goes
// out at once, one echoed character holds the line for its own time only,
// and a long output still leaves one chunk per 32-character period, the
// pace the console's readers (the boot run's error echo among them) are
// built for. The cap is why output longer than 32 characters leaves faster
// than a real line would carry it: a long listing (a MIB walk, a whole
// configuration) at 9600 bit/s would otherwise hold the console for
// minutes. The callers' promise holds: a write drains at once unless the
// pacing timer runs, and each expiry drains one chunk. A chunk the driver
// refuses (its FIFO has no room for it whole) is offered again one
// 32-character period later.
#include <algorithm>
#include <vector>

#include "uart_server_int.h"
#include "utl_memory.h"

uint32_t uartTransmitLimit_g = UART_TRANSMIT_LIMIT_UNITS * UART_OUTPUT_UNIT_BYTES;

namespace {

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

void UartPortTransmitDrain(uartPortT *port)
{
    uartQueueT &queue = port->transmitQueue;
    if (queue.chunks.empty() || !port->transmitEnabled)
        return;
    uartQueueChunkT *chunk = queue.chunks.front();
    const uint32_t count = chunk->writePosition - chunk->readPosition;
    uint32_t period = UartPacingInterval(port);
    if (port->deviceApi != nullptr &&
        port->deviceApi->DeviceChannelBufferExchange(port->deviceHandle, 0,
                                                     chunk->data + chunk->readPosition,
                                                     count) == SVR_STATUS_SUCCESS) {
        port->transmittedBytes += count;
        queue.chunks.pop_front();
        queue.length -= count;
        UtlFree(chunk);
        const uint64_t now = UartNowMicroseconds();
        period = std::clamp<uint32_t>(UartLineCarry(&port->transmitLineFreeUs, now, count,
                                                    UartCharacterNanoseconds(port)),
                                      1, period);
        // The line is held for this chunk no longer than the pacing waits:
        // time a long chunk's bytes would take beyond the period is not owed
        // by later chunks, or a long output would leave every echo after it
        // waiting whole periods until the line's clock caught up.
        port->transmitLineFreeUs = std::min(port->transmitLineFreeUs, now + uint64_t{period} * 1000);
    }
    timers().TimerPeriodSet(port->pacingTimer, period);
    timers().TimerStart(port->pacingTimer);
}

void UartPacingExpiry(svrHandleT, uintptr_t argument)
{
    UartPortTransmitDrain(reinterpret_cast<uartPortT *>(argument));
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
