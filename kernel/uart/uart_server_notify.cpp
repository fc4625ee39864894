// The UART service's notifications: data available (primitive 11), signal
// changes (15), received breaks (16) and port-mode changes (24). Each kind
// keeps the open subscription transactions of its clients until they end
// them; a notification goes to every subscriber of its kind.
#include <algorithm>
#include <vector>

#include "uart_server_int.h"

namespace {

std::array<std::vector<svrHandleT>, UART_NOTIFY_KINDS> subscribers_f;

const svrMsgBlockV2T &messages() { return uartSvrApiPt_g->messages; }

BOOL accept_f(uint32_t kind, svrHandleT notification, svrHandleT request)
{
    messages().MsgClose(request);
    subscribers_f[kind].push_back(notification);
    return TRUE;
}

// The elements of one notification: the handle first when there is one.
struct contentsT {
    const uartPortHandleT *handle;
    std::vector<uint32_t> values;
};

svrStatusT sendOne_f(svrHandleT notification, const contentsT &contents)
{
    svrHandleT transaction = 0;
    svrStatusT status = uartSvrApiPt_g->transactions.TransactionStartNotificationOneWay(
        notification, &transaction);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    uartBuildT message = UartBuildStart();
    if (contents.handle != nullptr)
        UartBuildHandle(&message, *contents.handle);
    for (uint32_t value : contents.values)
        UartBuildValue(&message, value);
    status = message.status;
    const svrHandleT built = UartBuildTake(&message);
    if (built != 0) {
        status = uartSvrApiPt_g->MsgSend(transaction, built);
        if (status != SVR_STATUS_SUCCESS)
            messages().MsgClose(built);
    }
    uartSvrApiPt_g->transactions.TransactionStop(transaction);
    return status;
}

// Every subscriber is served; the first failure is the result, 31 when
// there is no subscriber.
svrStatusT notifyAll_f(uint32_t kind, const contentsT &contents)
{
    if (subscribers_f[kind].empty())
        return SVR_STATUS_NO_MESSAGE;
    svrStatusT result = SVR_STATUS_SUCCESS;
    for (svrHandleT notification : subscribers_f[kind]) {
        const svrStatusT status = sendOne_f(notification, contents);
        if (result == SVR_STATUS_SUCCESS)
            result = status;
    }
    return result;
}

}  // namespace

BOOL UartDataNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept_f(UART_NOTIFY_DATA, notification, request);
}

BOOL UartSignalNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept_f(UART_NOTIFY_SIGNAL, notification, request);
}

BOOL UartBreakNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept_f(UART_NOTIFY_BREAK, notification, request);
}

BOOL UartModeNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept_f(UART_NOTIFY_MODE, notification, request);
}

void UartNotifyStop(svrHandleT notification)
{
    for (std::vector<svrHandleT> &list : subscribers_f)
        std::erase(list, notification);
}

// The handle and length 0, no data.
svrStatusT UartDataNotify(uartPortT *port)
{
    return notifyAll_f(UART_NOTIFY_DATA, {&port->handle, {0}});
}

svrStatusT UartSignalNotify(uartPortT *port, uint32_t value)
{
    return notifyAll_f(UART_NOTIFY_SIGNAL, {&port->handle, {value}});
}

svrStatusT UartBreakNotify(uint32_t index) { return notifyAll_f(UART_NOTIFY_BREAK, {nullptr, {index}}); }

svrStatusT UartModeNotify(uint32_t index, uint32_t oldMode, uint32_t newMode)
{
    return notifyAll_f(UART_NOTIFY_MODE, {nullptr, {index, oldMode, newMode}});
}
