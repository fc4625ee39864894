// Client channels that lost their server, and messages a thread hands to
// itself over a same-thread channel.
#include "svr_communication_int.h"
#include "utl_memory.h"

namespace {

svrIfaceConnectionT *connectionOfChannel(svrThreadContextT *context, svrClientChannelT *channel)
{
    svrIfaceConnectionT *found = nullptr;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->client.interfaceConnectionTable,
                                     UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        auto *connection = static_cast<svrIfaceConnectionT *>(item);
        if (connection->channel == channel) {
            found = connection;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return found;
}

// Transactions and subscriptions on the connection go on without it.
void connectionDetach(svrThreadContextT *context, svrIfaceConnectionT *connection)
{
    utlContainerIteratorT iterator;
    if (context->client.transactionTable != nullptr) {
        UtlContainerSortedIteratorCreate(&iterator, context->client.transactionTable,
                                         UTL_ITERATOR_FORWARD);
        while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
            auto *transaction = static_cast<svrClientTransactionT *>(item);
            if (transaction->connection == connection)
                transaction->connection = nullptr;
        }
        UtlContainerSortedIteratorRelease(&iterator);
    }
    if (context->client.subscriptionTable != nullptr) {
        UtlContainerSortedIteratorCreate(&iterator, context->client.subscriptionTable,
                                         UTL_ITERATOR_FORWARD);
        while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
            auto *subscription = static_cast<svrSubscriptionT *>(item);
            if (subscription->connection == connection)
                subscription->connection = nullptr;
        }
        UtlContainerSortedIteratorRelease(&iterator);
    }
}

}  // namespace

void SvrCommClientChannelDropAll(svrThreadContextT *context, svrClientChannelT *channel)
{
    if (context->client.interfaceConnectionTable != nullptr) {
        while (svrIfaceConnectionT *connection = connectionOfChannel(context, channel)) {
            UtlContainerSortedRemoveByKey(context->client.interfaceConnectionTable,
                                          &connection->interfaceHandle, UtlMatchFirstWord);
            connectionDetach(context, connection);
            if (channel->commMethod != SVR_COMM_METHOD_CALL)
                SvrIfaceManagementConnectionDrop(connection->interfacePt);
            UtlFree(connection);
        }
    }
    UtlContainerSortedRemoveByKey(context->client.channelTable, &channel->serverThreadHandle,
                                  UtlMatchFirstWord);
    if (channel->replyConnection != 0)
        OsObjectClose(channel->replyConnection);
    UtlFree(channel);
}

void SvrCommMessageAsReceived(svrThreadContextT *context, svrHandleT messageHandle)
{
    // Taking a pending message makes it read-only and rewinds it, as a
    // received one is; whatever was pending stays pending.
    const svrHandleT pending = context->pendingMessage;
    context->pendingMessage = messageHandle;
    SvrMsgPendingTake(context);
    context->pendingMessage = pending;
}
