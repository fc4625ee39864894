// Subscriptions to log and diagnostic events: each record of the subscribed
// type arrives on the subscribing thread as a notification holding the
// record's image, which the handler decodes for the subscriber.
#include "event_interface_int.h"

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
    svrHandleT request = 0;
    if (api->messages.MsgCreate(&request) != SVR_STATUS_SUCCESS)
        return FALSE;
    const svrStatusT status = api->SvrIfaceTransactionStartTwoWayCallback(
        primitive, eventSvrIfaceHandle_f, request, reinterpret_cast<void *>(callback),
        eventNotifyReply_f, registrationHandle);
    api->messages.MsgClose(request);
    return status == SVR_STATUS_SUCCESS ? TRUE : FALSE;
}

static BOOL eventCancel_f(svrHandleT registrationHandle)
{
    if (eventSvrIfaceApiPt_f == nullptr)
        return FALSE;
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
