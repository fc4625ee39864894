// Subscriptions to the time service: time sets, UTC-offset set requests and
// day changes. Each notification arrives on the registering thread; the
// handlers pass its elements to the caller's function, then close the
// message and stop the notification's transaction.
#include "time_interface_int.h"

// Closes the notification and stops its transaction, whatever it held.
static void timeNotificationEnd_f(svrHandleT notificationTransaction, svrHandleT messageHandle)
{
    timeSvrIfaceApiPt_f->messages.MsgClose(messageHandle);
    timeSvrIfaceApiPt_f->TransactionStop(notificationTransaction);
}

static void TimeIfaceTimeChangeNotifyReply(svrHandleT notificationTransaction,
                                           svrHandleT subscriptionKey, svrHandleT messageHandle,
                                           void *argument1)
{
    const svrMsgBlockV1T &msg = timeSvrIfaceApiPt_f->messages;
    uint8_t previousImage[TIME_RECORD_SIZE] = {};
    uint8_t newImage[TIME_RECORD_SIZE] = {};
    if (msg.MsgRemoveStructure(messageHandle, previousImage, sizeof(previousImage)) ==
            SVR_STATUS_SUCCESS &&
        msg.MsgRemoveStructure(messageHandle, newImage, sizeof(newImage)) == SVR_STATUS_SUCCESS) {
        utlCalendarTimeT previousTime{};
        utlCalendarTimeT newTime{};
        TimeRecordDecode(previousImage, &previousTime);
        TimeRecordDecode(newImage, &newTime);
        reinterpret_cast<timeChangeFuncT>(argument1)(subscriptionKey, &previousTime, &newTime);
    }
    timeNotificationEnd_f(notificationTransaction, messageHandle);
}

static void TimeIfaceUtcOffsetNotifyReply(svrHandleT notificationTransaction,
                                          svrHandleT subscriptionKey, svrHandleT messageHandle,
                                          void *argument1)
{
    const svrMsgBlockV1T &msg = timeSvrIfaceApiPt_f->messages;
    valueT previousOffset = 0;
    valueT newOffset = 0;
    if (msg.MsgRemoveValue(messageHandle, &previousOffset) == SVR_STATUS_SUCCESS &&
        msg.MsgRemoveValue(messageHandle, &newOffset) == SVR_STATUS_SUCCESS)
        reinterpret_cast<timeUtcOffsetFuncT>(argument1)(subscriptionKey,
                                                        static_cast<int32_t>(previousOffset),
                                                        static_cast<int32_t>(newOffset));
    timeNotificationEnd_f(notificationTransaction, messageHandle);
}

static void TimeIfaceDayChangeNotifyReply(svrHandleT notificationTransaction,
                                          svrHandleT subscriptionKey, svrHandleT messageHandle,
                                          void *argument1)
{
    reinterpret_cast<timeDayChangeFuncT>(argument1)(subscriptionKey);
    timeNotificationEnd_f(notificationTransaction, messageHandle);
}

// Starts a subscription with an empty request (closed in every case).
static BOOL timeSubscribe_f(uint16_t primitive, void *function, svrNotifyCallbackV1T handler,
                            svrHandleT *subscriptionKey)
{
    if (timeSvrIfaceApiPt_f == nullptr || function == nullptr || subscriptionKey == nullptr)
        return FALSE;
    const svrHandleT request = TimeRequestCreate();
    const svrStatusT status = timeSvrIfaceApiPt_f->SvrIfaceTransactionStartTwoWayCallback(
        primitive, timeSvrIfaceHandle_f, request, function, handler, subscriptionKey);
    timeSvrIfaceApiPt_f->messages.MsgClose(request);
    return status == SVR_STATUS_SUCCESS ? TRUE : FALSE;
}

BOOL TimeIfaceTimeChangeNotifyRegister(timeChangeFuncT function, svrHandleT *subscriptionKey)
{
    return timeSubscribe_f(TIME_PRIM_TIME_CHANGE_NOTIFY, reinterpret_cast<void *>(function),
                           TimeIfaceTimeChangeNotifyReply, subscriptionKey);
}

BOOL TimeIfaceUtcOffsetNotifyRegister(timeUtcOffsetFuncT function, svrHandleT *subscriptionKey)
{
    return timeSubscribe_f(TIME_PRIM_UTC_OFFSET_NOTIFY, reinterpret_cast<void *>(function),
                           TimeIfaceUtcOffsetNotifyReply, subscriptionKey);
}

BOOL TimeIfaceDayChangeNotifyRegister(timeDayChangeFuncT function, svrHandleT *subscriptionKey)
{
    return timeSubscribe_f(TIME_PRIM_DAY_CHANGE_NOTIFY, reinterpret_cast<void *>(function),
                           TimeIfaceDayChangeNotifyReply, subscriptionKey);
}

svrStatusT TimeIfaceNotifyCancel(svrHandleT subscriptionKey)
{
    if (timeSvrIfaceApiPt_f == nullptr)
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    return timeSvrIfaceApiPt_f->TransactionStopNotification(subscriptionKey);
}
