// Subscriptions to the service's added and removed notifications
// (primitive 39). The subscriber's function and context are kept for the
// life of the subscription, which is the life of the thread.
#include "uis_interface_int.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uis_interface_api";

namespace {

struct uisSubscriberT {
    uisNotifyFuncT function;
    void *context;
};

// One notification: class and kind to the subscriber's function, then the
// notification's transaction ends.
void UisNotifyReply(svrHandleT notificationTransaction, svrHandleT, svrHandleT message,
                    void *argument1)
{
    const svrMsgBlockV1T &messages = uisIfaceApiPt_g->messages;
    valueT componentClass = 0;
    valueT kind = 0;
    if (messages.MsgRemoveValue(message, &componentClass) == SVR_STATUS_SUCCESS &&
        messages.MsgRemoveValue(message, &kind) == SVR_STATUS_SUCCESS) {
        const auto *subscriber = static_cast<const uisSubscriberT *>(argument1);
        subscriber->function(componentClass, kind, subscriber->context);
    }
    messages.MsgClose(message);
    uisIfaceApiPt_g->TransactionStop(notificationTransaction);
}

}  // namespace

BOOL UisNotifyRegister(uint32_t componentClass, uisNotifyFuncT function, void *context)
{
    if (!uisInitialised_g || function == nullptr)
        return FALSE;
    const svrClientApiV1T *api = uisIfaceApiPt_g;
    svrHandleT request = 0;
    UTL_ASSERT_SVR(api->messages.MsgCreate(&request));
    UTL_ASSERT_SVR(api->messages.MsgAddValue(request, componentClass));
    auto *subscriber = static_cast<uisSubscriberT *>(UtlMalloc(sizeof(uisSubscriberT)));
    *subscriber = {function, context};
    svrHandleT key = 0;
    const svrStatusT status = api->SvrIfaceTransactionStartTwoWayCallback(
        UIS_PRIM_NOTIFY, uisIfaceHandle_g, request, subscriber, UisNotifyReply, &key);
    api->messages.MsgClose(request);
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(subscriber);
        return FALSE;
    }
    return TRUE;
}
