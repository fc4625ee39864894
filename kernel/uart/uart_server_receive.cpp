// The receive path and the driver's events. Received bytes of a port with
// an open channel are queued for its client: in bulk, or byte by byte
// when escape mode or match characters need each byte seen. One data
// notification is sent per burst; the next only after the client read.
// The queue takes from the driver only what it has room for: the rest
// waits in the driver, and behind it in the chip and the line's peer, and
// comes when the client's read makes room, so fast input is paced, not
// lost. Input also comes at the line's speed: a few characters at a time,
// the next batch once the line has carried them.
#include <array>
#include <cstring>

#include "uart_server_int.h"

namespace {

// The bytes one device read brings, after the driver's count word.
struct deviceReadT {
    uint32_t count;
    std::array<uint8_t, UART_DEVICE_READ_MAX> bytes;
};

BOOL isMatch_f(const uartPortT *port, uint8_t byte)
{
    for (uint32_t index = 0; index < port->matchCount; ++index)
        if (port->match[index] == byte)
            return TRUE;
    return FALSE;
}

// One byte appended; a refused append loses it without counting.
void byteQueue_f(uartPortT *port, uint8_t byte)
{
    UartQueueAppend(&port->receiveQueue, UART_RECEIVE_LIMIT, &byte, 1);
}

void byteReceive_f(uartPortT *port, uint8_t byte)
{
    if (port->escapeMode == 1) {
        if (port->escapePending != 0) {
            port->escapePending = 0;
            if (byte == UART_ESCAPE_DISCARD)
                UartQueueDiscard(&port->receiveQueue);
            else
                byteQueue_f(port, byte ^ UART_ESCAPE_XOR);
            return;
        }
        if (byte == UART_ESCAPE) {
            port->escapePending = 1;
            return;
        }
    }
    if (port->receiveQueue.length >= port->notifyThreshold)
        UartPortDataNotify(port);
    byteQueue_f(port, byte);
    if (isMatch_f(port, byte))
        UartPortDataNotify(port);
}

// The most characters one read from the driver brings: a batch short
// enough that the line's pace shows in it.
constexpr uint32_t RECEIVE_BATCH = 32;
// The longest wait between the line falling free and the next read that
// still counts as input kept waiting, not as a quiet line.
constexpr uint64_t RECEIVE_CARRY_US = 10000;

const svrTimerBlockT &timers() { return uartSvrApiPt_g->timers; }

// How many bytes one read from the driver may bring: as many as the queue
// of an open channel has room for (each received byte queues one byte at
// most), one batch at most; without a channel they are not queued.
uint32_t readRoom_f(const uartPortT *port)
{
    if (port->openCount == 0)
        return RECEIVE_BATCH;
    const uint32_t queued = std::min(port->receiveQueue.length, UART_RECEIVE_LIMIT);
    return std::min(RECEIVE_BATCH, UART_RECEIVE_LIMIT - queued);
}

// While the line still carries the batch before, the receive pacing timer
// takes the next one when it is free; false then.
bool lineFree_f(uartPortT *port, uint64_t nowUs)
{
    const uint32_t busy = UartLineBusyMilliseconds(port->receiveLineFreeUs, nowUs);
    if (busy == 0)
        return true;
    BOOL running = FALSE;
    timers().TimerIsRunning(port->receivePacingTimer, &running);
    if (!running) {
        timers().TimerPeriodSet(port->receivePacingTimer, busy);
        timers().TimerStart(port->receivePacingTimer);
    }
    return false;
}

// One read from the driver; false when it brought nothing.
bool bytesReceived_f(uartPortT *port)
{
    const uint32_t room = readRoom_f(port);
    const uint64_t now = UartNowMicroseconds();
    if (room == 0 || !lineFree_f(port, now))
        return false;
    deviceReadT read{};
    if (port->deviceApi->DeviceChannelBufferExchangeAlt(port->deviceHandle, 0, &read,
                                                        sizeof read.count + room) !=
        SVR_STATUS_SUCCESS)
        return false;
    const uint32_t count = std::min(read.count, room);
    if (count == 0)
        return false;
    // Input read soon after the line fell free was waiting behind the batch
    // before (the pacing timer runs in whole milliseconds and fires late
    // under load): the line's time runs on from that batch's end, so the
    // port takes bytes at its speed. After a longer quiet it starts anew.
    const uint64_t from =
        now - port->receiveLineFreeUs <= RECEIVE_CARRY_US ? port->receiveLineFreeUs : now;
    UartLineCarry(&port->receiveLineFreeUs, from, count, UartCharacterNanoseconds(port));
    if (port->openCount != 0)
        UartPortReceiveData(port, read.bytes.data(), count);
    if (port->echo)
        UartPortWrite(port, read.bytes.data(), count);
    return true;
}

void lineChange_f(uartPortT *port, BOOL up)
{
    UartPortTransmitEnable(port, up);
    if (port->openCount != 0)
        UartSignalNotify(port, up ? 0 : 1);
}

}  // namespace

void UartPortReceiveResume(uartPortT *port)
{
    while (bytesReceived_f(port)) {
    }
}

void UartReceivePacingExpiry(svrHandleT, uintptr_t argument)
{
    UartPortReceiveResume(reinterpret_cast<uartPortT *>(argument));
}

void UartPortDataNotify(uartPortT *port)
{
    if (!port->dataNotified && UartDataNotify(port) == SVR_STATUS_SUCCESS)
        port->dataNotified = TRUE;
}

void UartPortReceiveData(uartPortT *port, const uint8_t *data, uint32_t n)
{
    port->receivedBytes += n;
    if (port->escapeMode == 0 && port->matchCount == 0) {
        if (UartQueueAppend(&port->receiveQueue, UART_RECEIVE_LIMIT, data, n) !=
            UART_STATUS_SUCCESS)
            port->overruns += 1;
        UartPortDataNotify(port);
        return;
    }
    for (uint32_t index = 0; index < n; ++index)
        byteReceive_f(port, data[index]);
}

void UartPortDeviceEvent(svrHandleT, uint32_t event, uintptr_t argument)
{
    auto *port = reinterpret_cast<uartPortT *>(argument);
    switch (event) {
    case UART_DRV_EVENT_RECEIVED:
        UartPortReceiveResume(port);
        break;
    case UART_DRV_EVENT_BREAK:
        UartBreakNotify(port->logicalIndex);
        break;
    case UART_DRV_EVENT_LINE_UP:
        lineChange_f(port, TRUE);
        break;
    case UART_DRV_EVENT_LINE_DOWN:
        lineChange_f(port, FALSE);
        break;
    case UART_DRV_EVENT_PARITY_ERROR:
        port->parityErrors += 1;
        break;
    case UART_DRV_EVENT_OVERRUN:
    case UART_DRV_EVENT_RECEIVE_FULL:
        port->overruns += 1;
        break;
    case UART_DRV_EVENT_FRAMING_ERROR:
        port->framingErrors += 1;
        break;
    case UART_DRV_EVENT_DRAINED:
        UartDrainWaitersAnswer(port);
        break;
    default:  // a ring-indicator change needs nothing
        break;
    }
}
