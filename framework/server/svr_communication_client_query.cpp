// What a server may ask about the clients of its calling thread: which
// client a transaction came from, and whether that client is still there
// (so that what it held can be released when it went away).
#include "svr_communication.h"
#include "svr_context.h"

BOOL SvrTransactionClientGet(svrHandleT transactionHandle, uint32_t *clientThreadHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->serverTransactionTable == nullptr)
        return FALSE;
    const auto *found = static_cast<const svrServerTransactionT *>(UtlContainerSortedGetByKey(
        context->serverTransactionTable, &transactionHandle, UtlMatchFirstWord));
    if (found == nullptr || found->channel == nullptr)
        return FALSE;
    *clientThreadHandle = found->channel->clientThreadHandle;
    return TRUE;
}

BOOL SvrClientChannelExists(uint32_t clientThreadHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    return context != nullptr && context->clientChannelTable != nullptr &&
                   UtlContainerSortedGetByKey(context->clientChannelTable, &clientThreadHandle,
                                              UtlMatchFirstWord) != nullptr
               ? TRUE
               : FALSE;
}
