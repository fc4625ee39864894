// Subscriptions to the thread monitor: component availability (primitive 2)
// and exceptions of monitored threads (primitive 3). Each answer arrives on
// the subscribing thread as a notification; the handlers below pass its two
// elements to the caller's function.
#include "tms_api_int.h"
#include "utl_trap.h"

namespace {

// A notification that lacks its elements: recoverable trap 4.
constexpr utlTrapCodeT badNotificationTrap_f = 4;

// Closes the notification and stops its transaction, whatever it held.
void notificationEnd(svrHandleT notificationTransaction, svrHandleT messageHandle)
{
    tmsIfaceSvrApiPt_g->messages.MsgClose(messageHandle);
    tmsIfaceSvrApiPt_g->TransactionStop(notificationTransaction);
}

void TmsComponentWaitReply(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                           svrHandleT messageHandle, void *argument1, void *argument2)
{
    char componentName[TMS_COMPONENT_NAME_SIZE] = {};
    valueT availability = 0;
    const svrMsgBlockV2T &messages = tmsIfaceSvrApiPt_g->messages;
    if (messages.MsgRemoveStringBounded(messageHandle, componentName, sizeof(componentName)) ==
            SVR_STATUS_SUCCESS &&
        messages.MsgRemoveValue(messageHandle, &availability) == SVR_STATUS_SUCCESS) {
        const auto function = reinterpret_cast<tmsComponentWaitFuncT>(argument1);
        function(subscriptionKey, componentName, availability, argument2);
    } else {
        UtlTrapRecoverable(badNotificationTrap_f);
    }
    notificationEnd(notificationTransaction, messageHandle);
}

void TmsExceptionNotifyReply(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                             svrHandleT messageHandle, void *argument1, void *argument2)
{
    valueT addressSpaceId = 0;
    valueT threadId = 0;
    const svrMsgBlockV2T &messages = tmsIfaceSvrApiPt_g->messages;
    if (messages.MsgRemoveValue(messageHandle, &addressSpaceId) == SVR_STATUS_SUCCESS &&
        messages.MsgRemoveValue(messageHandle, &threadId) == SVR_STATUS_SUCCESS) {
        const auto function = reinterpret_cast<tmsExceptionNotifyFuncT>(argument1);
        function(subscriptionKey, addressSpaceId, threadId, argument2);
    } else {
        UtlTrapRecoverable(badNotificationTrap_f);
    }
    notificationEnd(notificationTransaction, messageHandle);
}

// Subscribes with the request; the request is closed in every case.
tmsStatusT subscribe(uint16_t primitive, svrHandleT request, void *function, void *argument,
                     svrNotifyCallbackT handler, svrHandleT *subscriptionKey)
{
    const svrStatusT status = tmsIfaceSvrApiPt_g->SvrIfaceTransactionStartTwoWayCallback(
        primitive, tmsIfaceHandle_g, request, function, argument, handler, subscriptionKey);
    tmsIfaceSvrApiPt_g->messages.MsgClose(request);
    return TmsStatusFromSvrStatus(status);
}

}  // namespace

tmsStatusT TmsComponentWait(const char *componentName, tmsComponentWaitFuncT function,
                            void *argument, svrHandleT *subscriptionKey)
{
    if (componentName == nullptr || function == nullptr || subscriptionKey == nullptr)
        return TMS_STATUS_NULL_POINTER;
    if (!TmsInterfaceReady())
        return TMS_STATUS_FAILURE;
    svrHandleT request = 0;
    svrStatusT status = tmsIfaceSvrApiPt_g->messages.MsgCreate(&request);
    if (status != SVR_STATUS_SUCCESS)
        return TmsStatusFromSvrStatus(status);
    status = tmsIfaceSvrApiPt_g->messages.MsgAddString(request, componentName);
    if (status != SVR_STATUS_SUCCESS) {
        tmsIfaceSvrApiPt_g->messages.MsgClose(request);
        return TmsStatusFromSvrStatus(status);
    }
    return subscribe(TMS_TRANS_PRIM_COMPONENTWAIT, request, reinterpret_cast<void *>(function),
                     argument, TmsComponentWaitReply, subscriptionKey);
}

tmsStatusT TmsExceptionNotifyRegister(tmsExceptionNotifyFuncT function, void *argument,
                                      svrHandleT *subscriptionKey)
{
    if (function == nullptr || subscriptionKey == nullptr)
        return TMS_STATUS_NULL_POINTER;
    if (!TmsInterfaceReady())
        return TMS_STATUS_FAILURE;
    svrHandleT request = 0;
    const svrStatusT status = tmsIfaceSvrApiPt_g->messages.MsgCreate(&request);
    if (status != SVR_STATUS_SUCCESS)
        return TmsStatusFromSvrStatus(status);
    return subscribe(TMS_TRANS_PRIM_EXCEPTIONNOTIFYREGISTER, request,
                     reinterpret_cast<void *>(function), argument, TmsExceptionNotifyReply,
                     subscriptionKey);
}
