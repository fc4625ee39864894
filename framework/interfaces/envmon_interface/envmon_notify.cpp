// Subscriptions to the environment monitor: status events, added monitors,
// removed monitors and the read state. Each notification arrives on the
// registering thread; the handlers pass its element to the caller's
// function (nothing when the element is missing or malformed), then close
// the message and stop the notification's transaction.
#include "envmon_interface_int.h"
#include "utl_wire.h"

namespace {

constexpr char messageCreate_f[] = "envmonSvrIfaceApiPt->MsgCreate( &messageHandle )";

const svrMsgBlockV1T &messages() { return envmonSvrIfaceApiPt->messages; }

void notificationEnd(svrHandleT notificationTransaction, svrHandleT messageHandle)
{
    messages().MsgClose(messageHandle);
    envmonSvrIfaceApiPt->TransactionStop(notificationTransaction);
}

void statusNotified(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                    svrHandleT messageHandle, void *argument1)
{
    uint8_t image[ENVMON_EVENT_RECORD_SIZE] = {};
    if (messages().MsgRemoveStructure(messageHandle, image, sizeof(image)) ==
        SVR_STATUS_SUCCESS) {
        envmonEventT event;
        EnvmonEventDecode(image, &event);
        reinterpret_cast<envmonStatusFuncT>(argument1)(subscriptionKey, &event);
    }
    notificationEnd(notificationTransaction, messageHandle);
}

void addedNotified(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                   svrHandleT messageHandle, void *argument1)
{
    uint8_t image[ENVMON_MONITOR_RECORD_SIZE] = {};
    if (messages().MsgRemoveStructure(messageHandle, image, sizeof(image)) ==
        SVR_STATUS_SUCCESS) {
        envmonMonitorT monitor;
        EnvmonMonitorDecode(image, &monitor);
        reinterpret_cast<envmonAddedFuncT>(argument1)(subscriptionKey, &monitor);
    }
    notificationEnd(notificationTransaction, messageHandle);
}

void removedNotified(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                     svrHandleT messageHandle, void *argument1)
{
    valueT id = 0;
    if (messages().MsgRemoveValue(messageHandle, &id) == SVR_STATUS_SUCCESS)
        reinterpret_cast<envmonRemovedFuncT>(argument1)(subscriptionKey,
                                                         static_cast<uint32_t>(id));
    notificationEnd(notificationTransaction, messageHandle);
}

void readStateNotified(svrHandleT notificationTransaction, svrHandleT subscriptionKey,
                       svrHandleT messageHandle, void *argument1)
{
    uint8_t image[ENVMON_READ_STATE_RECORD_SIZE] = {};
    if (messages().MsgRemoveStructure(messageHandle, image, sizeof(image)) ==
        SVR_STATUS_SUCCESS)
        reinterpret_cast<envmonReadStateFuncT>(argument1)(subscriptionKey,
                                                           UtlWireGetU32(image));
    notificationEnd(notificationTransaction, messageHandle);
}

// Starts a subscription with an empty request of its own (closed in every
// case).
BOOL subscribe(uint16_t primitive, void *function, svrNotifyCallbackV1T handler,
               svrHandleT *subscriptionKey)
{
    if (envmonSvrIfaceApiPt == nullptr || function == nullptr || subscriptionKey == nullptr)
        return FALSE;
    const svrHandleT request = EnvmonMessageCreate(messageCreate_f);
    const svrStatusT status = envmonSvrIfaceApiPt->SvrIfaceTransactionStartTwoWayCallback(
        primitive, envmonIfaceHandle, request, function, handler, subscriptionKey);
    messages().MsgClose(request);
    return status == SVR_STATUS_SUCCESS ? TRUE : FALSE;
}

}  // namespace

BOOL EnvmonIfaceNotificationsRegister(envmonStatusFuncT statusFunction, svrHandleT *statusKey,
                                      envmonAddedFuncT addedFunction, svrHandleT *addedKey,
                                      envmonRemovedFuncT removedFunction,
                                      svrHandleT *removedKey)
{
    return subscribe(ENVMON_PRIM_STATUS_NOTIFY, reinterpret_cast<void *>(statusFunction),
                     statusNotified, statusKey) &&
                   subscribe(ENVMON_PRIM_ADDED_NOTIFY, reinterpret_cast<void *>(addedFunction),
                             addedNotified, addedKey) &&
                   subscribe(ENVMON_PRIM_REMOVED_NOTIFY,
                             reinterpret_cast<void *>(removedFunction), removedNotified,
                             removedKey)
               ? TRUE
               : FALSE;
}

BOOL EnvmonIfaceAlarmRegister(envmonReadStateFuncT function, svrHandleT *key)
{
    return subscribe(ENVMON_PRIM_READ_STATE_NOTIFY, reinterpret_cast<void *>(function),
                     readStateNotified, key);
}

svrStatusT EnvmonIfaceNotificationsCancel(svrHandleT statusKey, svrHandleT addedKey,
                                          svrHandleT removedKey)
{
    if (envmonSvrIfaceApiPt == nullptr)
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    envmonSvrIfaceApiPt->TransactionStopNotification(statusKey);
    envmonSvrIfaceApiPt->TransactionStopNotification(addedKey);
    return envmonSvrIfaceApiPt->TransactionStopNotification(removedKey);
}

svrStatusT EnvmonIfaceAlarmCancel(svrHandleT key)
{
    if (envmonSvrIfaceApiPt == nullptr)
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    return envmonSvrIfaceApiPt->TransactionStopNotification(key);
}
