// Server operations of the API object: registering handlers, answering,
// further rounds and ending a transaction, opening a notification.
#include "svr_communication_int.h"
#include "svr_record_spares.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_communication";

namespace {

svrServerTransactionT *transactionFind(svrThreadContextT *context, svrHandleT handle)
{
    if (context == nullptr || context->serverTransactionTable == nullptr)
        return nullptr;
    return static_cast<svrServerTransactionT *>(
        UtlContainerSortedGetByKey(context->serverTransactionTable, &handle, UtlMatchFirstWord));
}

svrStatusT registrationAdd(svrHandleT componentHandle, uint16_t primitive, uint32_t type,
                           svrRequestHandlerT handler, svrNotifyHandlerT notifyHandler,
                           svrNotifyStopHandlerT stopHandler)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrComponentT *component =
        context == nullptr ? nullptr : SvrComponentFind(context, componentHandle);
    if (component == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    utlContainerT *table = SvrCommTable(&component->transactionHandlerTable);
    auto *registration =
        static_cast<svrRegistrationT *>(UtlMallocNoTrap(sizeof(svrRegistrationT)));
    if (table == nullptr || registration == nullptr) {
        UtlFree(registration);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *registration = {primitive, type, component, handler, notifyHandler, stopHandler};
    // A primitive registered again takes the new handler.
    const uint32_t key = primitive;
    UtlFree(UtlContainerSortedRemoveByKey(table, &key, UtlMatchFirstWord));
    const svrStatusT status = SvrContainerStatusConvert(UtlContainerSortedAdd(table, registration));
    if (status != SVR_STATUS_SUCCESS)
        UtlFree(registration);
    return status;
}

BOOL isNotification(const svrServerTransactionT *transaction)
{
    return transaction->registration->type == SVR_TRANS_TYPE_ONE_WAY_NOTIFY;
}

uint32_t replyType(const svrServerTransactionT *transaction)
{
    if (transaction->sent != 0)
        return SVR_MSG_TYPE_FURTHER;
    if (isNotification(transaction))
        return SVR_MSG_TYPE_NOTIFICATION;
    return transaction->blocking ? SVR_MSG_TYPE_FURTHER : SVR_MSG_TYPE_FIRST_REPLY;
}

// Sends one message of the transaction to the client.
svrStatusT replySend(svrThreadContextT *context, svrServerTransactionT *transaction,
                     svrHandleT messageHandle)
{
    svrServerChannelT *channel = transaction->channel;
    const svrRegistrationT *registration = transaction->registration;
    svrStatusT status =
        SvrMsgTransHeaderSet(messageHandle, replyType(transaction), transaction->clientHandle,
                             registration->component->handle, registration->primitive);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        if (transaction->sent != 0)
            return SVR_STATUS_INTRA_THREAD_TX_NOT_ALLOWED;
        if (transaction->blocking) {
            if (context->pendingMessage != 0)
                return SVR_STATUS_FRAMEWORK_ERROR;
            context->pendingMessage = messageHandle;
        } else {
            // Nothing on this thread waits for it.
            MsgClose(messageHandle);
        }
        transaction->sent += 1;
        return SVR_STATUS_SUCCESS;
    }

    osObjectT connection = channel->replyConnection;
    if (!transaction->blocking) {
        connection = channel->interruptConnection;
        if (connection == 0) {
            UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
            return SVR_STATUS_FRAMEWORK_ERROR;
        }
    }
    osBufferT descriptor = {};
    status = SvrMsgTransmit(messageHandle, connection, &descriptor, channel->commMethod, context);
    if (status == SVR_STATUS_SUCCESS || status == SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL)
        transaction->sent += 1;
    else if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST)
        SvrCommChannelMarkLost(context, channel);
    return status;
}

// A client still waiting for an answer the server will not give gets an
// empty one, so that it does not wait for ever.
void emptyReplySend(svrThreadContextT *context, svrServerTransactionT *transaction)
{
    svrHandleT reply = 0;
    if (MsgCreate(&reply) != SVR_STATUS_SUCCESS)
        return;
    if (replySend(context, transaction, reply) != SVR_STATUS_SUCCESS &&
        transaction->channel->commMethod == SVR_COMM_METHOD_CALL)
        MsgClose(reply);
}

}  // namespace

svrStatusT SvrTransactionRegisterOneWay(svrHandleT componentHandle, uint16_t primitive,
                                        svrRequestHandlerT handler)
{
    if (handler == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return registrationAdd(componentHandle, primitive, SVR_TRANS_TYPE_ONE_WAY, handler, nullptr,
                           nullptr);
}

svrStatusT SvrTransactionRegisterTwoWay(svrHandleT componentHandle, uint16_t primitive,
                                        svrRequestHandlerT handler)
{
    if (handler == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return registrationAdd(componentHandle, primitive, SVR_TRANS_TYPE_TWO_WAY, handler, nullptr,
                           nullptr);
}

svrStatusT SvrTransactionRegisterNotification(svrHandleT componentHandle, uint16_t primitive,
                                              svrNotifyHandlerT handler,
                                              svrNotifyStopHandlerT stopHandler)
{
    if (handler == nullptr || stopHandler == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return registrationAdd(componentHandle, primitive, SVR_TRANS_TYPE_ONE_WAY_NOTIFY, nullptr,
                           handler, stopHandler);
}

svrStatusT SvrServerMsgSend(svrHandleT transactionHandle, svrHandleT messageHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrServerTransactionT *transaction = transactionFind(context, transactionHandle);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (transaction->registration->type == SVR_TRANS_TYPE_ONE_WAY)
        return SVR_STATUS_INVALID_TRANSACTION_TYPE;
    if (transaction->channel->lost)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    return replySend(context, transaction, messageHandle);
}

svrStatusT SvrServerMsgReceive(svrHandleT transactionHandle, svrHandleT *messageHandle)
{
    if (messageHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    svrServerTransactionT *transaction = transactionFind(context, transactionHandle);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    svrServerChannelT *channel = transaction->channel;
    if (channel->lost)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    if (channel->commMethod == SVR_COMM_METHOD_CALL)
        return SVR_STATUS_INTRA_THREAD_RX_NOT_ALLOWED;
    osBufferT descriptor = {};
    const svrStatusT status = SvrMsgReceiveSynchronous(context, channel->replyConnection,
                                                       &descriptor, channel->commMethod,
                                                       messageHandle);
    if (status == SVR_STATUS_SUCCESS)
        transaction->received += 1;
    else if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST)
        SvrCommChannelMarkLost(context, channel);
    return status;
}

svrStatusT SvrTransactionStop(svrHandleT transactionHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrServerTransactionT *transaction = transactionFind(context, transactionHandle);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    svrServerChannelT *channel = transaction->channel;
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (!channel->lost) {
        if (isNotification(transaction)) {
            if (transaction->sent != 1)
                status = SVR_STATUS_INVALID_TRANSACTION_STATE;
        } else if (transaction->registration->type == SVR_TRANS_TYPE_TWO_WAY &&
                   transaction->sent == 0) {
            status = SVR_STATUS_INVALID_TRANSACTION_STATE;
            emptyReplySend(context, transaction);
        }
        // The request came off the channel's receive: it listens again.
        if (!isNotification(transaction))
            SvrCommChannelArm(context, channel);
    }
    UtlContainerSortedRemoveByKey(context->serverTransactionTable, &transactionHandle,
                                  UtlMatchFirstWord);
    SvrRecordGive<sizeof(svrServerTransactionT)>(transaction);
    return status;
}

svrStatusT SvrTransactionStartNotificationOneWay(svrHandleT notificationHandle,
                                                 svrHandleT *transactionHandle)
{
    if (transactionHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->notificationTable == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    auto *notification = static_cast<svrNotificationT *>(UtlContainerSortedGetByKey(
        context->notificationTable, &notificationHandle, UtlMatchFirstWord));
    if (notification == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (notification->channel->lost)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    utlContainerT *table = SvrCommTable(&context->serverTransactionTable);
    auto *transaction =
        static_cast<svrServerTransactionT *>(UtlMallocNoTrap(sizeof(svrServerTransactionT)));
    if (table == nullptr || transaction == nullptr) {
        UtlFree(transaction);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    const svrHandleT handle =
        SvrHandleAllocate(context, SVR_HANDLE_TYPE_SERVER_TRANSACTION, table, UtlMatchFirstWord);
    *transaction = {handle, notification->subscriptionKey, 0, 0, FALSE,
                    notification->channel, notification->registration, notification};
    const svrStatusT status = SvrContainerStatusConvert(UtlContainerSortedAdd(table, transaction));
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(transaction);
        return status;
    }
    *transactionHandle = handle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrCommServerReplyConnectionGet(svrHandleT serverTransaction, osObjectT *connection)
{
    if (connection == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrServerTransactionT *transaction =
        transactionFind(SvrThreadContextGet(), serverTransaction);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (transaction->registration->type == SVR_TRANS_TYPE_ONE_WAY)
        return SVR_STATUS_INVALID_TRANSACTION_TYPE;
    if (transaction->channel->lost)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    if (transaction->channel->commMethod == SVR_COMM_METHOD_CALL)
        return SVR_STATUS_INTRA_THREAD_TX_NOT_ALLOWED;
    if (!transaction->blocking)
        return SVR_STATUS_INVALID_TRANSACTION_TYPE;
    *connection = transaction->channel->replyConnection;
    return SVR_STATUS_SUCCESS;
}

void SvrCommServerChannelLostMark(svrHandleT serverTransaction)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrServerTransactionT *transaction = transactionFind(context, serverTransaction);
    if (transaction != nullptr)
        SvrCommChannelMarkLost(context, transaction->channel);
}
