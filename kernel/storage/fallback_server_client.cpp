// The client that holds the open image: the thread whose transaction
// opened it, found through the channel the framework keeps for each client
// thread. When that channel closes (the client's AddressSpace or thread
// ended, its transactions aborted), the image is released, so a client that
// dies with the image open does not block the area until the next restart.
#include "fallback_server_int.h"
#include "svr_communication.h"
#include "svr_context.h"

BOOL FallbackClientOf(svrHandleT transaction, uint32_t *client)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->serverTransactionTable == nullptr)
        return FALSE;
    const auto *found = static_cast<const svrServerTransactionT *>(UtlContainerSortedGetByKey(
        context->serverTransactionTable, &transaction, UtlMatchFirstWord));
    if (found == nullptr || found->channel == nullptr)
        return FALSE;
    *client = found->channel->clientThreadHandle;
    return TRUE;
}

void FallbackClientGoneCheck()
{
    fallbackOpenImageT &image = fallbackOpenImage_g;
    // Thread handles are never 0: 0 is an opener that could not be told.
    if (!image.open || image.client == 0)
        return;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return;
    if (context->clientChannelTable != nullptr &&
        UtlContainerSortedGetByKey(context->clientChannelTable, &image.client,
                                   UtlMatchFirstWord) != nullptr)
        return;
    // An image being written keeps its header without size and CRC, so it
    // reads as an unfinished write until the area is resized.
    image.open = FALSE;
}
