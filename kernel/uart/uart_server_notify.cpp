// The UART service's subscriptions: received input (primitive 11), output
// stopped by flow control (15), the line event of a port (16) and port
// status changes (24). Each subscription stays until its client stops it.
#include <algorithm>

#include "uart_server_int.h"

namespace {

enum : uint32_t {
    subscribersRx_f,
    subscribersFlow_f,
    subscribersStatus_f,
    subscriberListCount_f,
};

std::vector<svrHandleT> subscribers_f[subscriberListCount_f];

const svrMsgBlockV2T &messages() { return uartSvrApiPt_g->messages; }

BOOL accept(uint32_t list, svrHandleT notification, svrHandleT request)
{
    messages().MsgClose(request);
    subscribers_f[list].push_back(notification);
    return TRUE;
}

// The elements of one notification, in order: values, with the port's
// handle first when `handle` is given.
struct notificationT {
    const uartPortT *handle;
    std::vector<uint32_t> values;
};

svrHandleT notificationBuild(const notificationT &contents)
{
    uartBuildT message = UartBuildStart();
    if (contents.handle != nullptr)
        UartBuildHandle(&message, contents.handle);
    for (uint32_t value : contents.values)
        UartBuildValue(&message, value);
    return UartBuildTake(&message);
}

// Sends the notification to every subscriber of the list; TRUE when one
// at least took it.
BOOL notifyAll(uint32_t list, const notificationT &contents)
{
    BOOL sent = FALSE;
    for (svrHandleT notification : subscribers_f[list]) {
        svrHandleT transaction = 0;
        if (uartSvrApiPt_g->transactions.TransactionStartNotificationOneWay(
                notification, &transaction) != SVR_STATUS_SUCCESS)
            continue;
        const svrHandleT message = notificationBuild(contents);
        if (message != 0 && uartSvrApiPt_g->MsgSend(transaction, message) == SVR_STATUS_SUCCESS)
            sent = TRUE;
        else if (message != 0)
            messages().MsgClose(message);
        uartSvrApiPt_g->transactions.TransactionStop(transaction);
    }
    return sent;
}

}  // namespace

BOOL UartRxNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept(subscribersRx_f, notification, request);
}

BOOL UartHandleNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept(subscribersFlow_f, notification, request);
}

// The line event of a port (a received break) would come from the host
// line; no host line of this unit reports one, so the subscription is
// accepted and never answered.
BOOL UartStatusNotifyAccept(svrHandleT, svrHandleT request)
{
    messages().MsgClose(request);
    return TRUE;
}

BOOL UartPortNotifyAccept(svrHandleT notification, svrHandleT request)
{
    return accept(subscribersStatus_f, notification, request);
}

void UartNotifyStop(svrHandleT notification)
{
    for (std::vector<svrHandleT> &list : subscribers_f)
        std::erase(list, notification);
}

// The handle and length 0; the next one only after the port was read.
void UartRxNotify(uartPortT *port)
{
    if (port->rxNotifyOutstanding)
        return;
    port->rxNotifyOutstanding = notifyAll(subscribersRx_f, {port, {0}});
}

void UartFlowNotify(uartPortT *port, uint32_t flag)
{
    notifyAll(subscribersFlow_f, {port, {flag}});
}

void UartPortStatusNotify(uint32_t port, uint32_t first, uint32_t second)
{
    notifyAll(subscribersStatus_f, {nullptr, {port, first, second}});
}
