// The UART service's data primitives (1 to 14): ports opened for data by
// handle, their output and input queues.
#include <algorithm>

#include "uart_server_int.h"

namespace {

const svrMsgBlockV2T &messages() { return uartSvrApiPt_g->messages; }

// Removes the request's handle and finds its open port; nullptr with the
// reason in *status: 3 without a handle, 7 for a closed handle, 5 for no
// such port, `notOpen` for a port not open for data.
uartPortT *requestPort(svrHandleT request, uartStatusT notOpen, uartStatusT *status)
{
    uartPortHandleT handle{};
    uartPortT *port = nullptr;
    if (!UartRequestHandle(request, &handle))
        *status = UART_STATUS_FAILURE;
    else
        *status = UartPortByHandle(&handle, &port);
    if (*status == UART_STATUS_SUCCESS && port->openCount == 0)
        *status = notOpen;
    return *status == UART_STATUS_SUCCESS ? port : nullptr;
}

// A request of the handle and one value: its open port and the value, the
// request closed.
uartPortT *handleValueRequest(svrHandleT request, uartStatusT notOpen, uartStatusT *status,
                              uint32_t *value)
{
    uartPortT *port = requestPort(request, notOpen, status);
    if (port != nullptr && !UartRequestValue(request, value)) {
        *status = UART_STATUS_FAILURE;
        port = nullptr;
    }
    messages().MsgClose(request);
    return port;
}

// A length and, when it is not 0, a structure of that many bytes: 6 when
// the length passes `maximum`, 3 when an element is missing.
uartStatusT countedBytesTake(svrHandleT request, uint32_t maximum, std::vector<uint8_t> *bytes)
{
    uint32_t length = 0;
    if (!UartRequestValue(request, &length))
        return UART_STATUS_FAILURE;
    if (length > maximum)
        return UART_STATUS_OUT_OF_RANGE;
    bytes->resize(length);
    if (length != 0 &&
        messages().MsgRemoveStructure(request, bytes->data(), length) != SVR_STATUS_SUCCESS)
        return UART_STATUS_FAILURE;
    return UART_STATUS_SUCCESS;
}

// A request whose only element is the handle: its open port, the request closed.
uartPortT *handleOnlyRequest(svrHandleT request, uartStatusT *status)
{
    uartPortT *port = requestPort(request, UART_STATUS_NO_PORT, status);
    messages().MsgClose(request);
    return port;
}

// A port opened afresh, or closed by its last opener, starts without the
// settings of its former openers.
void dataStateReset(uartPortT *port)
{
    port->echo = FALSE;
    port->matchLength = 0;
    port->matchProgress = 0;
    port->rxThreshold = UART_RX_THRESHOLD_MAX;
    port->rxNotifyOutstanding = FALSE;
    UartInputDiscard(port);
}

// Takes at most `maximum` queued input bytes.
std::vector<uint8_t> inputTake(uartPortT *port, uint32_t maximum)
{
    std::vector<uint8_t> bytes;
    while (!port->input.empty() && bytes.size() < maximum) {
        std::vector<uint8_t> &block = port->input.front();
        const size_t count = std::min<size_t>(block.size(), maximum - bytes.size());
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(count));
        block.erase(block.begin(), block.begin() + static_cast<ptrdiff_t>(count));
        if (block.empty())
            port->input.pop_front();
    }
    return bytes;
}

}  // namespace

// The ports are made at the service's start-up, before the first request
// is served, so this is answered at once.
void UartServiceWaitHandle(svrHandleT transaction, svrHandleT request)
{
    messages().MsgClose(request);
    UartReplyValues(transaction, UART_STATUS_SUCCESS);
}

void UartPortOpenHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t number = 0;
    uint32_t mode = 0;  // carried by the clients, not used
    const BOOL complete = UartRequestValue(request, &number) && UartRequestValue(request, &mode);
    messages().MsgClose(request);
    uartPortT *port = UartPortByNumber(number);
    if (!complete || port == nullptr) {
        UartReplyValues(transaction, complete ? UART_STATUS_NO_PORT : UART_STATUS_FAILURE);
        return;
    }
    if (port->openCount == 0)
        dataStateReset(port);
    port->openCount += 1;
    UartWatchUpdate(port);

    uartBuildT reply = UartBuildStart();
    UartBuildValue(&reply, UART_STATUS_SUCCESS);
    UartBuildHandle(&reply, port);
    UartReplySend(transaction, &reply);
}

void UartPortCloseHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleOnlyRequest(request, &status);
    if (port != nullptr) {
        port->openCount -= 1;
        if (port->openCount == 0)
            dataStateReset(port);
        UartWatchUpdate(port);
    }
    UartReplyValues(transaction, status);
}

void UartDataWriteHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = requestPort(request, UART_STATUS_NOT_OPEN, &status);
    std::vector<uint8_t> data;
    if (port != nullptr)
        status = countedBytesTake(request, UART_WRITE_MAX, &data);
    messages().MsgClose(request);
    if (status == UART_STATUS_SUCCESS &&
        !UartOutputQueue(port, data.data(), static_cast<uint32_t>(data.size())))
        status = UART_STATUS_CHANNEL_LOST;  // the data cannot be taken
    UartReplyValues(transaction, status);
}

// At most the maximum (and never more than UART_READ_MAX) of the queued
// input, then whether input stays queued. A read lets the next received
// input be notified.
void UartDataReadHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uint32_t maximum = 0;
    uartPortT *port = handleValueRequest(request, UART_STATUS_NOT_OPEN, &status, &maximum);
    if (port == nullptr) {
        UartReplyValues(transaction, status);
        return;
    }
    const std::vector<uint8_t> bytes = inputTake(port, std::min(maximum, UART_READ_MAX));
    port->rxNotifyOutstanding = FALSE;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    uartBuildT reply = UartBuildStart();
    UartBuildValue(&reply, UART_STATUS_SUCCESS);
    UartBuildValue(&reply, length);
    if (length != 0)
        UartBuildStructure(&reply, bytes.data(), length);
    UartBuildValue(&reply, port->input.empty() ? 0 : 1);
    UartReplySend(transaction, &reply);
}

// Answered once the port's output queue is empty.
void UartOutputDrainWaitHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleOnlyRequest(request, &status);
    if (port != nullptr && !port->output.empty()) {
        port->drainWaiters.push_back(transaction);
        return;
    }
    UartReplyValues(transaction, status);
}

void UartEchoSetHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = requestPort(request, UART_STATUS_NO_PORT, &status);
    BOOL on = FALSE;
    if (port != nullptr && messages().MsgRemoveBoolean(request, &on) != SVR_STATUS_SUCCESS)
        status = UART_STATUS_FAILURE;
    messages().MsgClose(request);
    if (status == UART_STATUS_SUCCESS)
        port->echo = on != FALSE ? TRUE : FALSE;
    UartReplyValues(transaction, status);
}

void UartOutputQueueGetHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    const uartPortT *port = handleOnlyRequest(request, &status);
    if (port == nullptr)
        UartReplyValues(transaction, status);
    else
        UartReplyValues(transaction, status, {static_cast<uint32_t>(port->output.size())});
}

void UartOutputLimitSetHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uint32_t units = 0;
    handleValueRequest(request, UART_STATUS_NO_PORT, &status, &units);
    if (status == UART_STATUS_SUCCESS && units > UART_OUTPUT_LIMIT_UNITS_MAX)
        status = UART_STATUS_FAILURE;
    if (status == UART_STATUS_SUCCESS)
        uartOutputLimit_g = units * UART_OUTPUT_UNIT_BYTES;
    UartReplyValues(transaction, status);
}

void UartOutputFlushHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleOnlyRequest(request, &status);
    if (port != nullptr)
        UartOutputDiscard(port);
    UartReplyValues(transaction, status);
}

// Every failure answers 3 here: an unknown handle as much as a match string
// of 32 bytes or more.
void UartMatchStringSetHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = requestPort(request, UART_STATUS_NO_PORT, &status);
    std::vector<uint8_t> match;
    if (port == nullptr ||
        countedBytesTake(request, UART_MATCH_STRING_MAX, &match) != UART_STATUS_SUCCESS)
        status = UART_STATUS_FAILURE;
    messages().MsgClose(request);
    if (status == UART_STATUS_SUCCESS) {
        std::copy(match.begin(), match.end(), port->match.begin());
        port->matchLength = static_cast<uint32_t>(match.size());
        port->matchProgress = 0;
    }
    UartReplyValues(transaction, status);
}

// A threshold above UART_RX_THRESHOLD_MAX is not stored and still answers 0.
void UartRxThresholdSetHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uint32_t buffers = 0;
    uartPortT *port = handleValueRequest(request, UART_STATUS_NO_PORT, &status, &buffers);
    if (port != nullptr && buffers <= UART_RX_THRESHOLD_MAX)
        port->rxThreshold = buffers;
    UartReplyValues(transaction, status);
}

void UartInputFlushHandle(svrHandleT transaction, svrHandleT request)
{
    uartStatusT status = UART_STATUS_SUCCESS;
    uartPortT *port = handleOnlyRequest(request, &status);
    if (port != nullptr)
        UartInputDiscard(port);
    UartReplyValues(transaction, status);
}
