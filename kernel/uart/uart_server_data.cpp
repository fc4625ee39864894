// The UART service's channel and data primitives (1 to 14): the ready
// wait, channels opened on a port by index and addressed by handle, and
// the transmit and receive queues.
#include <algorithm>
#include <vector>

#include "uart_server_int.h"

namespace {

const svrMsgBlockV2T &messages() { return uartSvrApiPt_g->messages; }

// The port a request's handle addresses: id 0 is port 0 in the read and
// write primitives (`zeroIsConsole`) whether or not a channel is open.
uartPortT *handlePort_f(const uartPortHandleT &handle, BOOL zeroIsConsole)
{
    if (zeroIsConsole && handle.word[0] == 0)
        return UartPortByIndex(UART_CONSOLE_PORT);
    return UartPortFindByHandle(handle.word[0]);
}

// A request of a handle and `count` values: its port, the values, the
// request closed; nullptr with the status (2 malformed, 5 no port).
uartPortT *handleRequest_f(svrHandleT request, uint32_t count, uint32_t *values,
                           uartStatusT *status, BOOL zeroIsConsole = FALSE)
{
    uartPortHandleT handle{};
    BOOL complete = UartRequestHandle(request, &handle);
    for (uint32_t index = 0; complete && index < count; ++index)
        complete = UartRequestValue(request, &values[index]);
    messages().MsgClose(request);
    if (!complete) {
        *status = UART_STATUS_MALFORMED;
        return nullptr;
    }
    uartPortT *port = handlePort_f(handle, zeroIsConsole);
    *status = port == nullptr ? UART_STATUS_NO_PORT : UART_STATUS_SUCCESS;
    return port;
}

}  // namespace

void UartReadyWaitHandle(svrHandleT transaction, svrHandleT request)
{
    messages().MsgClose(request);
    if (uartPortCount_g == 0)
        UartReadyWaiterAdd(transaction);
    else
        UartReplyValues(transaction, UART_STATUS_SUCCESS);
}

void UartOpenHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t index = 0;
    uint32_t ignored = 0;
    const BOOL complete = UartRequestValue(request, &index) && UartRequestValue(request, &ignored);
    messages().MsgClose(request);
    uartPortT *port = complete ? UartPortByIndex(index) : nullptr;
    uartBuildT reply = UartBuildStart();
    if (port == nullptr) {
        UartBuildValue(&reply, complete ? UART_STATUS_NO_PORT : UART_STATUS_MALFORMED);
        UartBuildHandle(&reply, uartPortHandleT{});
        UartReplySend(transaction, &reply);
        return;
    }
    if (port->handle.word[0] == UART_CHANNEL_ID_NONE)
        port->handle = {{port->deviceHandle * (port->logicalIndex + 1), 1}};
    port->openCount += 1;
    UartBuildValue(&reply, UART_STATUS_SUCCESS);
    UartBuildHandle(&reply, port->handle);
    UartReplySend(transaction, &reply);
}

void UartCloseHandle(svrHandleT transaction, svrHandleT request)
{
    uartPortHandleT handle{};
    const BOOL complete = UartRequestHandle(request, &handle);
    messages().MsgClose(request);
    if (!complete) {
        UartReplyValues(transaction, UART_STATUS_MALFORMED);
        return;
    }
    uartPortT *port = handle.word[0] == UART_CHANNEL_ID_NONE
                          ? nullptr
                          : UartPortFindByHandle(handle.word[0]);
    if (port == nullptr) {
        UartReplyValues(transaction, UART_STATUS_NO_PORT);
        return;
    }
    if (port->openCount != 0)
        port->openCount -= 1;
    if (port->openCount == 0)
        port->handle = {{UART_CHANNEL_ID_NONE, 0}};
    UartReplyValues(transaction, UART_STATUS_SUCCESS);
}

// Bytes past the transmit-queue limit are not taken from the request: the
// write is refused whole.
void UartWriteHandle(svrHandleT transaction, svrHandleT request)
{
    uartPortHandleT handle{};
    uint32_t length = 0;
    BOOL complete = UartRequestHandle(request, &handle) && UartRequestValue(request, &length);
    const BOOL fits = length <= uartTransmitLimit_g ? TRUE : FALSE;
    std::vector<uint8_t> data;
    if (complete && fits && length != 0) {
        data.resize(length);
        complete = messages().MsgRemoveStructure(request, data.data(), length) ==
                   SVR_STATUS_SUCCESS;
    }
    messages().MsgClose(request);
    uartPortT *port = complete ? handlePort_f(handle, TRUE) : nullptr;
    uartStatusT status = UART_STATUS_SUCCESS;
    if (!complete)
        status = UART_STATUS_MALFORMED;
    else if (port == nullptr)
        status = UART_STATUS_NO_PORT;
    else if (port->portMode != UART_MODE_DATA)
        status = UART_STATUS_NOT_DATA_MODE;
    else if (!port->transmitEnabled)
        status = UART_STATUS_NOT_ENABLED;
    else if (!fits)
        status = UART_STATUS_QUEUE_FULL;
    else
        status = UartPortWrite(port, data.data(), length);
    UartReplyValues(transaction, status);
}

// Takes at most the queued bytes (and what one reply carries), however
// large the maximum asked for.
void UartReadHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t maximum = 0;
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleRequest_f(request, 1, &maximum, &status, TRUE);
    if (port != nullptr && port->portMode != UART_MODE_DATA)
        status = UART_STATUS_NOT_DATA_MODE;
    if (status != UART_STATUS_SUCCESS) {
        UartReplyValues(transaction, status);
        return;
    }
    const uint32_t size =
        std::min({maximum, port->receiveQueue.length, UART_READ_REPLY_MAX});
    std::vector<uint8_t> bytes(size);
    const uint32_t length = UartQueueTake(&port->receiveQueue, bytes.data(), size);
    port->dataNotified = FALSE;
    // What waited in the driver for room comes now; the client learns of it
    // from the reply's more flag or from the notification it brings.
    UartPortReceiveResume(port);
    uartBuildT reply = UartBuildStart();
    UartBuildValue(&reply, UART_STATUS_SUCCESS);
    UartBuildValue(&reply, length);
    if (length != 0)
        UartBuildStructure(&reply, bytes.data(), length);
    UartBuildValue(&reply, port->receiveQueue.length != 0 ? 1 : 0);
    UartReplySend(transaction, &reply);
}

void UartDrainWaitHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleRequest_f(request, 0, nullptr, &status);
    if (port != nullptr && port->transmitQueue.length != 0) {
        UartDrainWaiterAdd(port, transaction);
        return;
    }
    UartReplyValues(transaction, status);
}

void UartEchoHandle(svrHandleT transaction, svrHandleT request)
{
    uartPortHandleT handle{};
    BOOL on = FALSE;
    const BOOL complete = UartRequestHandle(request, &handle) &&
                          messages().MsgRemoveBoolean(request, &on) == SVR_STATUS_SUCCESS;
    messages().MsgClose(request);
    uartPortT *port = complete ? UartPortFindByHandle(handle.word[0]) : nullptr;
    if (port != nullptr)
        port->echo = on != FALSE ? TRUE : FALSE;
    UartReplyValues(transaction, !complete        ? UART_STATUS_MALFORMED
                                 : port == nullptr ? UART_STATUS_NO_PORT
                                                   : UART_STATUS_SUCCESS);
}

void UartTransmitLengthHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    const uartPortT *port = handleRequest_f(request, 0, nullptr, &status);
    UartReplyValues(transaction, status, {port != nullptr ? port->transmitQueue.length : 0});
}

// The handle is carried, not used: the limit is every port's.
void UartTransmitLimitHandle(svrHandleT transaction, svrHandleT request)
{
    uartPortHandleT handle{};
    uint32_t units = 0;
    const BOOL complete = UartRequestHandle(request, &handle) && UartRequestValue(request, &units);
    messages().MsgClose(request);
    uartStatusT status = UART_STATUS_SUCCESS;
    if (!complete)
        status = UART_STATUS_MALFORMED;
    else if (units > UART_OUTPUT_LIMIT_UNITS_MAX)
        status = UART_STATUS_FAILURE;
    else
        uartTransmitLimit_g = units * UART_OUTPUT_UNIT_BYTES;
    UartReplyValues(transaction, status);
}

void UartTransmitDiscardHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleRequest_f(request, 0, nullptr, &status);
    if (port != nullptr)
        UartQueueDiscard(&port->transmitQueue);
    UartReplyValues(transaction, status);
}

void UartMatchHandle(svrHandleT transaction, svrHandleT request)
{
    uartPortHandleT handle{};
    uint32_t count = 0;
    BOOL complete = UartRequestHandle(request, &handle) && UartRequestValue(request, &count);
    std::array<uint8_t, UART_MATCH_SIZE> characters{};
    const BOOL fits = count < UART_MATCH_SIZE ? TRUE : FALSE;
    if (complete && fits && count != 0)
        complete = messages().MsgRemoveStructure(request, characters.data(), count) ==
                   SVR_STATUS_SUCCESS;
    messages().MsgClose(request);
    uartPortT *port = complete ? UartPortFindByHandle(handle.word[0]) : nullptr;
    uartStatusT status = UART_STATUS_SUCCESS;
    if (!complete)
        status = UART_STATUS_MALFORMED;
    else if (port == nullptr)
        status = UART_STATUS_NO_PORT;
    else if (!fits)
        status = UART_STATUS_FAILURE;
    if (status == UART_STATUS_SUCCESS) {
        port->match = characters;
        port->matchCount = count;
    }
    UartReplyValues(transaction, status);
}

// A threshold above 512 is ignored and still answers 0.
void UartThresholdHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t threshold = 0;
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleRequest_f(request, 1, &threshold, &status);
    if (port != nullptr && threshold <= UART_NOTIFY_THRESHOLD)
        port->notifyThreshold = threshold;
    UartReplyValues(transaction, status);
}

void UartReceiveDiscardHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleRequest_f(request, 0, nullptr, &status);
    if (port != nullptr)
        UartQueueDiscard(&port->receiveQueue);
    UartReplyValues(transaction, status);
}
