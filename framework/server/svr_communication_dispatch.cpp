// Server side of channels: requests arriving on a channel and run by the
// registered handlers, and the closing of channels whose client is gone.
#include "svr_communication_int.h"
#include "svr_record_spares.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_event";

namespace {

svrRegistrationT *registrationFind(svrComponentT *component, uint16_t primitive)
{
    if (component == nullptr || component->transactionHandlerTable == nullptr)
        return nullptr;
    const uint32_t key = primitive;
    return static_cast<svrRegistrationT *>(UtlContainerSortedGetByKey(
        component->transactionHandlerTable, &key, UtlMatchFirstWord));
}

// Bad or unexpected data on a channel: reported, dropped, and the channel
// listens again.
void requestDrop(svrThreadContextT *context, svrServerChannelT *channel, svrHandleT messageHandle)
{
    UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    MsgClose(messageHandle);
    SvrCommChannelArm(context, channel);
}

void transactionRun(svrThreadContextT *context, svrServerChannelT *channel,
                    svrRegistrationT *registration, const svrMsgTransHeaderT &header,
                    svrHandleT messageHandle)
{
    utlContainerT *table = SvrCommTable(&context->serverTransactionTable);
    auto *transaction =
        static_cast<svrServerTransactionT *>(SvrRecordTake<sizeof(svrServerTransactionT)>());
    if (table == nullptr || transaction == nullptr) {
        SvrRecordGive<sizeof(svrServerTransactionT)>(transaction);
        requestDrop(context, channel, messageHandle);
        return;
    }
    const svrHandleT handle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_SERVER_TRANSACTION,
                                                table, UtlMatchFirstWord);
    *transaction = {handle, header.clientHandle, 1, 0,
                    header.type == SVR_MSG_TYPE_TWO_WAY_BLOCKING ? TRUE : FALSE,
                    channel, registration, nullptr};
    if (handle == 0 || UtlContainerSortedAdd(table, transaction) != UTL_CONTAINER_STATUS_OK) {
        SvrRecordGive<sizeof(svrServerTransactionT)>(transaction);
        requestDrop(context, channel, messageHandle);
        return;
    }
    // The channel listens again when the server stops the transaction.
    registration->handler(handle, messageHandle);
}

// Opens the notification record, asks the handler and answers with its
// verdict in a type-7 message.
void subscriptionRun(svrThreadContextT *context, svrServerChannelT *channel,
                     svrRegistrationT *registration, const svrMsgTransHeaderT &header,
                     svrHandleT messageHandle)
{
    utlContainerT *table = SvrCommTable(&context->notificationTable);
    auto *notification =
        static_cast<svrNotificationT *>(UtlMallocNoTrap(sizeof(svrNotificationT)));
    svrStatusT verdict = SVR_STATUS_RESOURCE_EXHAUSTED;
    if (table != nullptr && notification != nullptr) {
        const svrHandleT handle =
            SvrHandleAllocate(context, SVR_HANDLE_TYPE_SERVER_NOTIFY, table, UtlMatchFirstWord);
        *notification = {handle, header.clientHandle, registration, channel};
        if (handle != 0 && UtlContainerSortedAdd(table, notification) == UTL_CONTAINER_STATUS_OK) {
            const BOOL accepted = registration->notifyHandler(handle, messageHandle);
            if (accepted) {
                verdict = SVR_STATUS_SUCCESS;
                notification = nullptr;
            } else {
                UtlContainerSortedRemoveByKey(table, &handle, UtlMatchFirstWord);
                verdict = SVR_STATUS_SERVER_SPECIFIC_ERROR;
            }
        } else {
            MsgClose(messageHandle);
        }
    } else {
        MsgClose(messageHandle);
    }
    UtlFree(notification);

    svrHandleT response = 0;
    svrStatusT status = MsgCreate(&response);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrMsgTransHeaderSet(response, SVR_MSG_TYPE_NOTIFY_RESPONSE, 0,
                                      registration->component->handle, registration->primitive);
    if (status == SVR_STATUS_SUCCESS)
        status = MsgAddValue(response, verdict);
    if (status != SVR_STATUS_SUCCESS) {
        MsgClose(response);
        SvrCommChannelMarkLost(context, channel);
        return;
    }
    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        context->pendingMessage = response;
        return;
    }
    osBufferT descriptor = {};
    if (SvrMsgTransmit(response, channel->replyConnection, &descriptor, channel->commMethod,
                       context) != SVR_STATUS_SUCCESS) {
        SvrCommChannelMarkLost(context, channel);
        return;
    }
    SvrCommChannelArm(context, channel);
}

// Open server transactions of a notification no longer point at it.
void notificationDetach(svrThreadContextT *context, svrNotificationT *notification)
{
    if (context->serverTransactionTable == nullptr)
        return;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->serverTransactionTable,
                                     UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        auto *transaction = static_cast<svrServerTransactionT *>(item);
        if (transaction->notification == notification)
            transaction->notification = nullptr;
    }
    UtlContainerSortedIteratorRelease(&iterator);
}

svrNotificationT *notificationOfChannel(svrThreadContextT *context, svrServerChannelT *channel,
                                        svrHandleT subscriptionKey)
{
    if (context->notificationTable == nullptr)
        return nullptr;
    svrNotificationT *found = nullptr;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->notificationTable, UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        auto *notification = static_cast<svrNotificationT *>(item);
        if (notification->channel == channel &&
            (subscriptionKey == 0 || notification->subscriptionKey == subscriptionKey)) {
            found = notification;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return found;
}

// Removes a notification record and runs its stop handler.
void notificationEnd(svrThreadContextT *context, svrNotificationT *notification)
{
    UtlContainerSortedRemoveByKey(context->notificationTable, &notification->handle,
                                  UtlMatchFirstWord);
    notificationDetach(context, notification);
    if (notification->registration->stopHandler != nullptr)
        notification->registration->stopHandler(notification->handle);
    UtlFree(notification);
}

void subscriptionStop(svrThreadContextT *context, svrServerChannelT *channel,
                      const svrMsgTransHeaderT *msgHeaderPt, svrHandleT messageHandle)
{
    UTL_ASSERT_TRUE(SvrGetHandleType( msgHeaderPt->clientHandle ) == SVR_HANDLE_TYPE_CLIENT_NOTIFY);
    MsgClose(messageHandle);
    if (SvrGetHandleType(msgHeaderPt->clientHandle) == SVR_HANDLE_TYPE_CLIENT_NOTIFY) {
        svrNotificationT *notification =
            notificationOfChannel(context, channel, msgHeaderPt->clientHandle);
        if (notification != nullptr)
            notificationEnd(context, notification);
    }
    SvrCommChannelArm(context, channel);
}

svrServerTransactionT *transactionOfChannel(svrThreadContextT *context,
                                            svrServerChannelT *channel)
{
    if (context->serverTransactionTable == nullptr)
        return nullptr;
    svrServerTransactionT *found = nullptr;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->serverTransactionTable,
                                     UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        auto *transaction = static_cast<svrServerTransactionT *>(item);
        if (transaction->channel == channel) {
            found = transaction;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return found;
}

svrServerChannelT *lostChannelFirst(svrThreadContextT *context)
{
    if (context->clientChannelTable == nullptr)
        return nullptr;
    svrServerChannelT *found = nullptr;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->clientChannelTable,
                                     UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        auto *channel = static_cast<svrServerChannelT *>(item);
        if (channel->lost) {
            found = channel;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return found;
}

void disconnectReport(svrServerChannelT *channel)
{
    if (channel->components == nullptr)
        return;
    utlContainerIteratorT iterator;
    UtlContainerListIteratorCreate(&iterator, channel->components, UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerListIteratorNext(&iterator)) {
        auto *component = static_cast<svrComponentT *>(item);
        if (component->requiredInterface->OnClientDisconnect != nullptr)
            component->requiredInterface->OnClientDisconnect(
                component->apiVersion == SVR_API_VERSION_2 ? channel->clientThreadHandle : 0);
    }
    UtlContainerListIteratorRelease(&iterator);
}

void channelClose(svrThreadContextT *context, svrServerChannelT *channel)
{
    UtlContainerSortedRemoveByKey(context->clientChannelTable, &channel->clientThreadHandle,
                                  UtlMatchFirstWord);
    disconnectReport(channel);
    while (svrServerTransactionT *transaction = transactionOfChannel(context, channel)) {
        UtlContainerSortedRemoveByKey(context->serverTransactionTable, &transaction->handle,
                                      UtlMatchFirstWord);
        const svrRequiredInterfaceT *callbacks =
            transaction->registration->component->requiredInterface;
        if (callbacks->OnTransactionAbort != nullptr)
            callbacks->OnTransactionAbort(transaction->handle);
        UtlFree(transaction);
    }
    while (svrNotificationT *notification = notificationOfChannel(context, channel, 0))
        notificationEnd(context, notification);
    if (channel->event != nullptr)
        SvrEventDestroy(context, channel->event);
    SvrMsgReceiveDescriptorRelease(&channel->descriptor, channel->commMethod);
    if (channel->replyConnection != 0)
        OsObjectClose(channel->replyConnection);
    if (channel->interruptConnection != 0)
        OsObjectClose(channel->interruptConnection);
    if (channel->components != nullptr)
        UtlContainerListDestroy(channel->components);
    UtlFree(channel);
}

}  // namespace

void SvrCommDispatch(svrThreadContextT *context, svrServerChannelT *channel,
                     svrHandleT messageHandle)
{
    svrMsgTransHeaderT header = {};
    const svrMsgTransHeaderT *msgHeaderPt = &header;
    if (SvrMsgTransHeaderGet(messageHandle, &header) != SVR_STATUS_SUCCESS || header.type == 0) {
        requestDrop(context, channel, messageHandle);
        return;
    }
    svrRegistrationT *registeredTransactionPt =
        registrationFind(SvrComponentFind(context, header.serverHandle), header.primitive);
    if (registeredTransactionPt == nullptr) {
        requestDrop(context, channel, messageHandle);
        return;
    }
    switch (header.type) {
    case SVR_MSG_TYPE_ONE_WAY:
        UTL_ASSERT_TRUE(registeredTransactionPt->type == SVR_TRANS_TYPE_ONE_WAY);
        if (registeredTransactionPt->type != SVR_TRANS_TYPE_ONE_WAY)
            break;
        transactionRun(context, channel, registeredTransactionPt, header, messageHandle);
        return;
    case SVR_MSG_TYPE_TWO_WAY_BLOCKING:
    case SVR_MSG_TYPE_TWO_WAY_NON_BLOCKING:
        UTL_ASSERT_TRUE(registeredTransactionPt->type == SVR_TRANS_TYPE_TWO_WAY);
        if (registeredTransactionPt->type != SVR_TRANS_TYPE_TWO_WAY)
            break;
        transactionRun(context, channel, registeredTransactionPt, header, messageHandle);
        return;
    case SVR_MSG_TYPE_NOTIFY_REQUEST:
        UTL_ASSERT_TRUE(registeredTransactionPt->type == SVR_TRANS_TYPE_ONE_WAY_NOTIFY);
        if (registeredTransactionPt->type != SVR_TRANS_TYPE_ONE_WAY_NOTIFY)
            break;
        subscriptionRun(context, channel, registeredTransactionPt, header, messageHandle);
        return;
    case SVR_MSG_TYPE_NOTIFY_STOP:
        subscriptionStop(context, channel, msgHeaderPt, messageHandle);
        return;
    default:
        break;
    }
    requestDrop(context, channel, messageHandle);
}

svrStatusT SvrCommChannelEventHandle(svrThreadContextT *context, svrEventT *event)
{
    auto *channel = reinterpret_cast<svrServerChannelT *>(event->userData);
    svrHandleT messageHandle = 0;
    const svrStatusT status = SvrMsgReceiveComplete(context, event->object, event->descriptor,
                                                    channel->commMethod, &messageHandle);
    if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST) {
        SvrCommChannelMarkLost(context, channel);
        return status;
    }
    if (status != SVR_STATUS_SUCCESS) {
        SvrCommChannelArm(context, channel);
        return status;
    }
    SvrCommDispatch(context, channel, messageHandle);
    return SVR_STATUS_SUCCESS;
}

void SvrCommChannelLost(svrThreadContextT *context, svrEventT *event)
{
    auto *channel = reinterpret_cast<svrServerChannelT *>(event->userData);
    // The failed receive keeps nothing: its buffer goes back.
    SvrMsgReceiveDescriptorRelease(event->descriptor, channel->commMethod);
    SvrCommChannelMarkLost(context, channel);
}

void SvrCommChannelMarkLost(svrThreadContextT *context, svrServerChannelT *channel)
{
    channel->lost = TRUE;
    context->channelsToClose = 1;
}

void SvrCommChannelArm(svrThreadContextT *context, svrServerChannelT *channel)
{
    if (channel->event == nullptr || channel->lost)
        return;
    if (SvrMsgReceiveAsynchronous(channel->event, channel->commMethod) != SVR_STATUS_SUCCESS)
        SvrCommChannelMarkLost(context, channel);
}

void SvrCommLostChannelsClose(svrThreadContextT *context)
{
    while (svrServerChannelT *channel = lostChannelFirst(context))
        channelClose(context, channel);
    context->channelsToClose = 0;
}

svrServerChannelT *SvrCommServerChannelFind(svrThreadContextT *context,
                                            uint32_t clientThreadHandle)
{
    if (context->clientChannelTable == nullptr)
        return nullptr;
    return static_cast<svrServerChannelT *>(UtlContainerSortedGetByKey(
        context->clientChannelTable, &clientThreadHandle, UtlMatchFirstWord));
}

utlContainerT *SvrCommTable(utlContainerT **field)
{
    if (*field == nullptr)
        *field = UtlContainerSortedCreate(UtlCompareFirstWord);
    return *field;
}
