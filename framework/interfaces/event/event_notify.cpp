// Subscriptions to log and diagnostic events: each record of the subscribed
// type arrives on the subscribing thread as a notification holding the
// record's image, which the handler decodes for the subscriber. A thread
// holds at most one subscription per type, so it hears each record once.
#include <array>

#include "event_interface_int.h"

// The calling thread's subscription key of each type (log, diagnostics), 0
// for none.
static thread_local std::array<svrHandleT, 2> eventSubscriptions_f = {};

static svrHandleT &eventSubscriptionSlot_f(uint16_t primitive)
{
    return eventSubscriptions_f[primitive == EVENT_PRIM_NOTIFY_LOG ? 0 : 1];
}

// The notification handler: the subscriber's function is the user argument.
static void eventNotifyReply_f(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                               svrHandleT messageHandle, void *argument1)
{
    const svrClientApiV1T *api = eventSvrIfaceApiPt_f;
    uint8_t image[EVENT_DATA_SIZE] = {};
    if (api->messages.MsgRemoveStructure(messageHandle, image, sizeof(image)) ==
        SVR_STATUS_SUCCESS) {
        eventDataT event{};
        EventDataDecode(image, &event);
        reinterpret_cast<eventNotifyFuncT>(argument1)(subscriptionKey, &event);
    }
    api->messages.MsgClose(messageHandle);
    api->TransactionStop(notificationTransaction);
}

// Subscribes with an empty request; the request is closed in every case.
static BOOL eventSubscribe_f(uint16_t primitive, eventNotifyFuncT callback,
                             svrHandleT *registrationHandle)
{
    const svrClientApiV1T *api = eventSvrIfaceApiPt_f;
    if (api == nullptr || callback == nullptr || registrationHandle == nullptr)
        return FALSE;
    svrHandleT &slot = eventSubscriptionSlot_f(primitive);
    if (slot != 0)
        return FALSE;
    svrHandleT request = 0;
    if (api->messages.MsgCreate(&request) != SVR_STATUS_SUCCESS)
        return FALSE;
    const svrStatusT status = api->SvrIfaceTransactionStartTwoWayCallback(
        primitive, eventSvrIfaceHandle_f, request, reinterpret_cast<void *>(callback),
        eventNotifyReply_f, registrationHandle);
    api->messages.MsgClose(request);
    if (status != SVR_STATUS_SUCCESS)
        return FALSE;
    slot = *registrationHandle;
    return TRUE;
}

// The thread's slot is freed also when the framework no longer knows the
// subscription (the server ended it), so the thread can subscribe again.
static BOOL eventCancel_f(svrHandleT registrationHandle)
{
    if (eventSvrIfaceApiPt_f == nullptr || registrationHandle == 0)
        return FALSE;
    for (svrHandleT &slot : eventSubscriptions_f)
        if (slot == registrationHandle)
            slot = 0;
    return eventSvrIfaceApiPt_f->TransactionStopNotification(registrationHandle) ==
                   SVR_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL EventApiNotifyLogEnable(eventNotifyFuncT callback, svrHandleT *registrationHandle)
{
    return eventSubscribe_f(EVENT_PRIM_NOTIFY_LOG, callback, registrationHandle);
}

BOOL EventApiNotifyDiagnosticsEnable(eventNotifyFuncT callback, svrHandleT *registrationHandle)
{
    return eventSubscribe_f(EVENT_PRIM_NOTIFY_DIAGNOSTICS, callback, registrationHandle);
}

BOOL EventApiNotifyLogCancel(svrHandleT registrationHandle)
{
    return eventCancel_f(registrationHandle);
}

BOOL EventApiNotifyDiagnosticsCancel(svrHandleT registrationHandle)
{
    return eventCancel_f(registrationHandle);
}
