// Client operations of the API object: starting, sending, receiving and
// stopping transactions and subscriptions, and the delivery of replies and
// notifications that arrive through the thread's interrupt receive queue.
#include "svr_communication_int.h"
#include "svr_record_spares.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_communication";

namespace {

svrClientTransactionT *transactionFind(svrThreadContextT *context, svrHandleT handle)
{
    if (context == nullptr || context->client.transactionTable == nullptr)
        return nullptr;
    return static_cast<svrClientTransactionT *>(
        UtlContainerSortedGetByKey(context->client.transactionTable, &handle, UtlMatchFirstWord));
}

svrSubscriptionT *subscriptionFind(svrThreadContextT *context, svrHandleT key)
{
    if (context == nullptr || context->client.subscriptionTable == nullptr)
        return nullptr;
    return static_cast<svrSubscriptionT *>(
        UtlContainerSortedGetByKey(context->client.subscriptionTable, &key, UtlMatchFirstWord));
}

BOOL occupiesChannel(const svrClientTransactionT *transaction)
{
    return transaction->kind == SVR_CLIENT_KIND_ONE_WAY ||
           (transaction->kind == SVR_CLIENT_KIND_TWO_WAY && transaction->blocking);
}

// Connects if needed and checks that the channel can take a transaction.
svrStatusT startCommon(svrThreadContextT **contextOut, svrHandleT interfaceHandle,
                       svrIfaceConnectionT **connection)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    const svrStatusT status = SvrCommConnect(context, interfaceHandle, connection);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    if (!(*connection)->channel->free)
        return SVR_STATUS_TRANSACTION_ALREADY_IN_PROGRESS;
    *contextOut = context;
    return SVR_STATUS_SUCCESS;
}

svrStatusT transactionStart(uint32_t kind, BOOL blocking, uint16_t primitive,
                            svrHandleT interfaceHandle, svrClientTransactionT **made)
{
    svrThreadContextT *context = nullptr;
    svrIfaceConnectionT *connection = nullptr;
    svrStatusT status = startCommon(&context, interfaceHandle, &connection);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    utlContainerT *table = SvrCommTable(&context->client.transactionTable);
    auto *transaction =
        static_cast<svrClientTransactionT *>(SvrRecordTake<sizeof(svrClientTransactionT)>());
    if (table == nullptr || transaction == nullptr) {
        SvrRecordGive<sizeof(svrClientTransactionT)>(transaction);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    const svrHandleT handle =
        SvrHandleAllocate(context, SVR_HANDLE_TYPE_CLIENT_TRANSACTION, table, UtlMatchFirstWord);
    *transaction = {handle, connection, nullptr, primitive, kind, blocking, 0, 0,
                    nullptr, nullptr, nullptr, nullptr};
    status = SvrContainerStatusConvert(UtlContainerSortedAdd(table, transaction));
    if (status != SVR_STATUS_SUCCESS) {
        SvrRecordGive<sizeof(svrClientTransactionT)>(transaction);
        return status;
    }
    if (occupiesChannel(transaction))
        connection->channel->free = FALSE;
    *made = transaction;
    return SVR_STATUS_SUCCESS;
}

svrStatusT twoWayStart(uint16_t primitive, svrHandleT interfaceHandle, void *argument1,
                       void *argument2, svrReplyCallbackT replyCallback,
                       svrReplyCallbackV1T replyCallbackV1, svrHandleT *transactionHandle)
{
    if (transactionHandle == nullptr || argument1 == nullptr ||
        (replyCallback == nullptr && replyCallbackV1 == nullptr))
        return SVR_STATUS_NULL_POINTER;
    *transactionHandle = 0;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    if (context->interruptRxQueue.slotCount == 0)
        return SVR_STATUS_TWO_WAY_NON_BLK_NOT_SUPPORTED;
    svrClientTransactionT *transaction = nullptr;
    const svrStatusT status = transactionStart(SVR_CLIENT_KIND_TWO_WAY, FALSE, primitive,
                                               interfaceHandle, &transaction);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    transaction->replyCallback = replyCallback;
    transaction->replyCallbackV1 = replyCallbackV1;
    transaction->argument1 = argument1;
    transaction->argument2 = argument2;
    *transactionHandle = transaction->handle;
    return SVR_STATUS_SUCCESS;
}

void subscriptionDelete(svrThreadContextT *context, svrSubscriptionT *subscription)
{
    UtlContainerSortedRemoveByKey(context->client.subscriptionTable, &subscription->key,
                                  UtlMatchFirstWord);
    UtlFree(subscription);
}

// Sends a type-6 or type-8 message of a subscription. For a same-thread
// channel the server runs in the call and its answer is the pending message.
svrStatusT subscriptionMessageSend(svrThreadContextT *context, svrSubscriptionT *subscription,
                                   uint32_t type, svrHandleT messageHandle)
{
    svrIfaceConnectionT *connection = subscription->connection;
    svrStatusT status = SvrMsgTransHeaderSet(messageHandle, type, subscription->key,
                                             connection->componentHandle, subscription->primitive);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    svrClientChannelT *channel = connection->channel;
    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        svrServerChannelT *own = SvrCommOwnServerChannel(context);
        if (own == nullptr) {
            MsgClose(messageHandle);
            return SVR_STATUS_FRAMEWORK_ERROR;
        }
        SvrCommMessageAsReceived(context, messageHandle);
        SvrCommDispatch(context, own, messageHandle);
        return SVR_STATUS_SUCCESS;
    }
    osBufferT descriptor = {};
    status = SvrMsgTransmit(messageHandle, channel->replyConnection, &descriptor,
                            channel->commMethod, context);
    if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST)
        SvrCommClientChannelDropAll(context, channel);
    return status;
}

// The server's verdict on a subscription: the value of its type-7 answer.
svrStatusT subscriptionVerdict(svrThreadContextT *context, svrSubscriptionT *subscription)
{
    svrClientChannelT *channel = subscription->connection->channel;
    svrHandleT response = 0;
    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        response = SvrMsgPendingTake(context);
        if (response == 0)
            return SVR_STATUS_NO_MESSAGE;
    } else {
        osBufferT descriptor = {};
        const svrStatusT status = SvrMsgReceiveSynchronous(
            context, channel->replyConnection, &descriptor, channel->commMethod, &response);
        if (status != SVR_STATUS_SUCCESS) {
            if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST)
                SvrCommClientChannelDropAll(context, channel);
            return status;
        }
    }
    svrMsgTransHeaderT header = {};
    valueT verdict = SVR_STATUS_FRAMEWORK_ERROR;
    svrStatusT status = SvrMsgTransHeaderGet(response, &header);
    if (status == SVR_STATUS_SUCCESS && header.type == SVR_MSG_TYPE_NOTIFY_RESPONSE)
        status = MsgRemoveValue(response, &verdict);
    else
        status = SVR_STATUS_FRAMEWORK_ERROR;
    MsgClose(response);
    if (status != SVR_STATUS_SUCCESS) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    return static_cast<svrStatusT>(verdict);
}

svrStatusT subscribe(uint16_t primitive, svrHandleT interfaceHandle, svrHandleT requestMessage,
                     void *argument1, void *argument2, svrNotifyCallbackT notifyCallback,
                     svrNotifyCallbackV1T notifyCallbackV1, svrHandleT *subscriptionKey)
{
    if (subscriptionKey == nullptr || argument1 == nullptr ||
        (notifyCallback == nullptr && notifyCallbackV1 == nullptr))
        return SVR_STATUS_INVALID_HANDLE;
    *subscriptionKey = 0;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    if (context->interruptRxQueue.slotCount == 0)
        return SVR_STATUS_NOTIFICATIONS_NOT_SUPPORTED;
    svrIfaceConnectionT *connection = nullptr;
    svrStatusT status = startCommon(&context, interfaceHandle, &connection);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    utlContainerT *table = SvrCommTable(&context->client.subscriptionTable);
    auto *subscription = static_cast<svrSubscriptionT *>(UtlMallocNoTrap(sizeof(svrSubscriptionT)));
    if (table == nullptr || subscription == nullptr) {
        UtlFree(subscription);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    const svrHandleT key =
        SvrHandleAllocate(context, SVR_HANDLE_TYPE_CLIENT_NOTIFY, table, UtlMatchFirstWord);
    *subscription = {key,       connection, primitive, notifyCallback, notifyCallbackV1,
                     argument1, argument2,  0,         FALSE};
    status = SvrContainerStatusConvert(UtlContainerSortedAdd(table, subscription));
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(subscription);
        return status;
    }
    status = subscriptionMessageSend(context, subscription, SVR_MSG_TYPE_NOTIFY_REQUEST,
                                     requestMessage);
    if (status == SVR_STATUS_SUCCESS)
        status = subscriptionVerdict(context, subscription);
    if (status != SVR_STATUS_SUCCESS) {
        subscriptionDelete(context, subscription);
        return status;
    }
    *subscriptionKey = key;
    return SVR_STATUS_SUCCESS;
}

uint32_t requestType(const svrClientTransactionT *transaction)
{
    if (transaction->sent != 0)
        return SVR_MSG_TYPE_FURTHER;
    if (transaction->kind == SVR_CLIENT_KIND_ONE_WAY)
        return SVR_MSG_TYPE_ONE_WAY;
    return transaction->blocking ? SVR_MSG_TYPE_TWO_WAY_BLOCKING
                                 : SVR_MSG_TYPE_TWO_WAY_NON_BLOCKING;
}

BOOL stopAllowed(const svrClientTransactionT *transaction)
{
    switch (transaction->kind) {
    case SVR_CLIENT_KIND_ONE_WAY:
        return transaction->sent != 0;
    case SVR_CLIENT_KIND_TWO_WAY:
        return transaction->sent != 0 && transaction->received != 0;
    default:
        return transaction->received != 0;
    }
}

void replyDeliver(svrThreadContextT *context, const svrMsgTransHeaderT &header,
                  svrHandleT messageHandle)
{
    svrClientTransactionT *transaction = transactionFind(context, header.clientHandle);
    if (transaction == nullptr || transaction->kind != SVR_CLIENT_KIND_TWO_WAY ||
        transaction->blocking) {
        MsgClose(messageHandle);
        return;
    }
    transaction->received += 1;
    if (transaction->replyCallbackV1 != nullptr)
        transaction->replyCallbackV1(transaction->handle, messageHandle, transaction->argument1);
    else
        transaction->replyCallback(transaction->handle, messageHandle, transaction->argument1,
                                   transaction->argument2);
}

void notificationDeliver(svrThreadContextT *context, const svrMsgTransHeaderT &header,
                         svrHandleT messageHandle)
{
    svrSubscriptionT *subscription = subscriptionFind(context, header.clientHandle);
    utlContainerT *table = SvrCommTable(&context->client.transactionTable);
    auto *transaction =
        subscription == nullptr || table == nullptr
            ? nullptr
            : static_cast<svrClientTransactionT *>(UtlMallocNoTrap(sizeof(svrClientTransactionT)));
    if (transaction == nullptr) {
        MsgClose(messageHandle);
        return;
    }
    const svrHandleT handle =
        SvrHandleAllocate(context, SVR_HANDLE_TYPE_CLIENT_TRANSACTION, table, UtlMatchFirstWord);
    *transaction = {handle, subscription->connection, subscription, subscription->primitive,
                    SVR_CLIENT_KIND_NOTIFICATION, FALSE, 1, 0, nullptr, nullptr,
                    subscription->argument1, subscription->argument2};
    if (handle == 0 || UtlContainerSortedAdd(table, transaction) != UTL_CONTAINER_STATUS_OK) {
        UtlFree(transaction);
        MsgClose(messageHandle);
        return;
    }
    subscription->openNotifications += 1;
    if (subscription->notifyCallbackV1 != nullptr)
        subscription->notifyCallbackV1(handle, subscription->key, messageHandle,
                                       subscription->argument1);
    else
        subscription->notifyCallback(handle, subscription->key, messageHandle,
                                     subscription->argument1, subscription->argument2);
}

}  // namespace

namespace {

// The starts that occupy the channel until the transaction is stopped.
svrStatusT occupyingStart(uint32_t kind, BOOL blocking, uint16_t primitive,
                          svrHandleT interfaceHandle, svrHandleT *transactionHandle)
{
    if (transactionHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    *transactionHandle = 0;
    svrClientTransactionT *transaction = nullptr;
    const svrStatusT status =
        transactionStart(kind, blocking, primitive, interfaceHandle, &transaction);
    if (status == SVR_STATUS_SUCCESS)
        *transactionHandle = transaction->handle;
    return status;
}

}  // namespace

svrStatusT SvrIfaceTransactionStartOneWay(uint16_t primitive, svrHandleT interfaceHandle,
                                          svrHandleT *transactionHandle)
{
    return occupyingStart(SVR_CLIENT_KIND_ONE_WAY, FALSE, primitive, interfaceHandle,
                          transactionHandle);
}

svrStatusT SvrIfaceTransactionStartTwoWayBlocking(uint16_t primitive, svrHandleT interfaceHandle,
                                                  svrHandleT *transactionHandle)
{
    return occupyingStart(SVR_CLIENT_KIND_TWO_WAY, TRUE, primitive, interfaceHandle,
                          transactionHandle);
}

svrStatusT SvrIfaceTransactionStartTwoWay(uint16_t primitive, svrHandleT interfaceHandle,
                                          void *argument1, void *argument2,
                                          svrReplyCallbackT replyCallback,
                                          svrHandleT *transactionHandle)
{
    return twoWayStart(primitive, interfaceHandle, argument1, argument2, replyCallback, nullptr,
                       transactionHandle);
}

svrStatusT SvrIfaceTransactionStartTwoWayV1(uint16_t primitive, svrHandleT interfaceHandle,
                                            void *argument1, svrReplyCallbackV1T replyCallback,
                                            svrHandleT *transactionHandle)
{
    return twoWayStart(primitive, interfaceHandle, argument1, nullptr, nullptr, replyCallback,
                       transactionHandle);
}

svrStatusT SvrIfaceTransactionStartTwoWayCallback(uint16_t primitive, svrHandleT interfaceHandle,
                                                  svrHandleT requestMessage, void *argument1,
                                                  void *argument2,
                                                  svrNotifyCallbackT notifyCallback,
                                                  svrHandleT *subscriptionKey)
{
    return subscribe(primitive, interfaceHandle, requestMessage, argument1, argument2,
                     notifyCallback, nullptr, subscriptionKey);
}

svrStatusT SvrIfaceTransactionStartTwoWayCallbackV1(uint16_t primitive,
                                                    svrHandleT interfaceHandle,
                                                    svrHandleT requestMessage, void *argument1,
                                                    svrNotifyCallbackV1T notifyCallback,
                                                    svrHandleT *subscriptionKey)
{
    return subscribe(primitive, interfaceHandle, requestMessage, argument1, nullptr, nullptr,
                     notifyCallback, subscriptionKey);
}

svrStatusT SvrIfaceMsgSend(svrHandleT transactionHandle, svrHandleT messageHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    svrClientTransactionT *transaction = transactionFind(context, transactionHandle);
    if (transaction == nullptr) {
        return subscriptionFind(context, transactionHandle) != nullptr
                   ? SVR_STATUS_INVALID_TRANSACTION_TYPE
                   : SVR_STATUS_INVALID_HANDLE;
    }
    if (transaction->kind == SVR_CLIENT_KIND_NOTIFICATION)
        return SVR_STATUS_INVALID_TRANSACTION_TYPE;
    if (transaction->kind == SVR_CLIENT_KIND_TWO_WAY && !transaction->blocking) {
        if (transaction->sent != 0)
            return SVR_STATUS_INVALID_TRANSACTION_STATE;
        if (context->interruptRxQueue.slotCount == 0)
            return SVR_STATUS_TWO_WAY_NON_BLK_NOT_SUPPORTED;
    }
    svrIfaceConnectionT *connection = transaction->connection;
    if (connection == nullptr)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    svrClientChannelT *channel = connection->channel;
    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        if (context->initialised == 0)
            return SVR_STATUS_THREAD_NOT_INITIALISED;
        if (transaction->sent != 0)
            return SVR_STATUS_INTRA_THREAD_TX_NOT_ALLOWED;
    }
    svrStatusT status = SvrMsgTransHeaderSet(messageHandle, requestType(transaction),
                                             transaction->handle, connection->componentHandle,
                                             transaction->primitive);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        svrServerChannelT *own = SvrCommOwnServerChannel(context);
        if (own == nullptr)
            return SVR_STATUS_FRAMEWORK_ERROR;
        transaction->sent += 1;
        SvrCommMessageAsReceived(context, messageHandle);
        SvrCommDispatch(context, own, messageHandle);
        return SVR_STATUS_SUCCESS;
    }
    osBufferT descriptor = {};
    status = transaction->kind == SVR_CLIENT_KIND_TWO_WAY && transaction->blocking
                 ? SvrMsgTransmitAwaitingReply(messageHandle, channel->replyConnection,
                                               &descriptor, channel->commMethod, context)
                 : SvrMsgTransmit(messageHandle, channel->replyConnection, &descriptor,
                                  channel->commMethod, context);
    if (status == SVR_STATUS_SUCCESS)
        transaction->sent += 1;
    else if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST)
        SvrCommClientChannelDropAll(context, channel);
    return status;
}

svrStatusT SvrIfaceMsgReceive(svrHandleT transactionHandle, svrHandleT *messageHandle)
{
    if (messageHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    svrClientTransactionT *transaction = transactionFind(context, transactionHandle);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (transaction->kind != SVR_CLIENT_KIND_TWO_WAY || !transaction->blocking)
        return SVR_STATUS_INVALID_TRANSACTION_TYPE;
    if (transaction->connection == nullptr)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    svrClientChannelT *channel = transaction->connection->channel;
    if (channel->commMethod == SVR_COMM_METHOD_CALL) {
        if (transaction->received != 0)
            return SVR_STATUS_INTRA_THREAD_RX_NOT_ALLOWED;
        *messageHandle = SvrMsgPendingTake(context);
        if (*messageHandle == 0)
            return SVR_STATUS_NO_MESSAGE;
        transaction->received += 1;
        return SVR_STATUS_SUCCESS;
    }
    osBufferT descriptor = {};
    const svrStatusT status = SvrMsgReceiveSynchronous(context, channel->replyConnection,
                                                       &descriptor, channel->commMethod,
                                                       messageHandle);
    if (status == SVR_STATUS_SUCCESS)
        transaction->received += 1;
    else if (status == SVR_STATUS_COMMUNICATION_CHANNEL_LOST)
        SvrCommClientChannelDropAll(context, channel);
    return status;
}

svrStatusT SvrIfaceTransactionStop(svrHandleT transactionHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrClientTransactionT *transaction = transactionFind(context, transactionHandle);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (transaction->connection != nullptr) {
        // A transaction that has not finished keeps its channel occupied, so
        // that its late reply cannot be read by the next one.
        if (!stopAllowed(transaction))
            return SVR_STATUS_INVALID_TRANSACTION_STATE;
        if (occupiesChannel(transaction))
            transaction->connection->channel->free = TRUE;
    }
    UtlContainerSortedRemoveByKey(context->client.transactionTable, &transactionHandle,
                                  UtlMatchFirstWord);
    if (svrSubscriptionT *subscription = transaction->subscription) {
        subscription->openNotifications -= 1;
        if (subscription->stopped && subscription->openNotifications == 0)
            subscriptionDelete(context, subscription);
    }
    SvrRecordGive<sizeof(svrClientTransactionT)>(transaction);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrIfaceTransactionStopNotification(svrHandleT subscriptionKey)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrSubscriptionT *subscription = subscriptionFind(context, subscriptionKey);
    if (subscription == nullptr || subscription->stopped)
        return SVR_STATUS_INVALID_HANDLE;
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (subscription->connection != nullptr) {
        svrHandleT stopMessage = 0;
        status = MsgCreate(&stopMessage);
        if (status == SVR_STATUS_SUCCESS)
            status = subscriptionMessageSend(context, subscription, SVR_MSG_TYPE_NOTIFY_STOP,
                                             stopMessage);
    }
    if (subscription->openNotifications != 0)
        subscription->stopped = TRUE;
    else
        subscriptionDelete(context, subscription);
    return status;
}

void SvrCommQueueMessageDeliver(svrThreadContextT *context, svrHandleT messageHandle)
{
    svrMsgTransHeaderT header = {};
    if (SvrMsgTransHeaderGet(messageHandle, &header) != SVR_STATUS_SUCCESS) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        MsgClose(messageHandle);
        return;
    }
    switch (header.type) {
    case SVR_MSG_TYPE_FIRST_REPLY:
        replyDeliver(context, header, messageHandle);
        return;
    case SVR_MSG_TYPE_NOTIFICATION:
        notificationDeliver(context, header, messageHandle);
        return;
    default:
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        MsgClose(messageHandle);
        return;
    }
}

svrStatusT SvrCommClientReplyConnectionGet(svrHandleT clientTransaction, osObjectT *connection)
{
    if (connection == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrClientTransactionT *transaction =
        transactionFind(SvrThreadContextGet(), clientTransaction);
    if (transaction == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (transaction->kind != SVR_CLIENT_KIND_TWO_WAY || !transaction->blocking)
        return SVR_STATUS_INVALID_TRANSACTION_TYPE;
    if (transaction->connection == nullptr)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    svrClientChannelT *channel = transaction->connection->channel;
    if (channel->commMethod == SVR_COMM_METHOD_CALL)
        return SVR_STATUS_INTRA_THREAD_RX_NOT_ALLOWED;
    *connection = channel->replyConnection;
    return SVR_STATUS_SUCCESS;
}

void SvrCommClientChannelDrop(svrHandleT clientTransaction)
{
    svrThreadContextT *context = SvrThreadContextGet();
    svrClientTransactionT *transaction = transactionFind(context, clientTransaction);
    if (transaction != nullptr && transaction->connection != nullptr)
        SvrCommClientChannelDropAll(context, transaction->connection->channel);
}
