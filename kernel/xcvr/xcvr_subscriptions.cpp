// Primitives 16 and 17: subscriptions the service holds open, one list
// each, every transaction once, until the framework ends it. Nothing is
// sent on them.
#include <mutex>

#include "utl_container.h"
#include "utl_memory.h"
#include "xcvr_server_int.h"

namespace {

std::mutex subscriptionsLock_f;
utlContainerT *subscriptions_f[XCVR_SUBSCRIPTION_LISTS] = {};

BOOL subscribe(uint32_t list, svrHandleT notificationHandle, svrHandleT request)
{
    xcvrSvrApiPt_g->messages.MsgClose(request);
    std::lock_guard guard(subscriptionsLock_f);
    utlContainerT *entries = subscriptions_f[list];
    if (UtlContainerSortedGetByKey(entries, &notificationHandle, UtlMatchFirstWord) != nullptr)
        return TRUE;
    auto *entry = static_cast<svrHandleT *>(UtlMalloc(sizeof(svrHandleT)));
    *entry = notificationHandle;
    if (UtlContainerSortedAdd(entries, entry) != UTL_CONTAINER_STATUS_OK) {
        UtlFree(entry);
        return FALSE;
    }
    return TRUE;
}

void subscriptionEnd(uint32_t list, svrHandleT notificationHandle)
{
    std::lock_guard guard(subscriptionsLock_f);
    UtlFree(UtlContainerSortedRemoveByKey(subscriptions_f[list], &notificationHandle,
                                          UtlMatchFirstWord));
}

}  // namespace

BOOL XcvrSubscriptionListsCreate()
{
    std::lock_guard guard(subscriptionsLock_f);
    for (utlContainerT *&entries : subscriptions_f) {
        entries = UtlContainerSortedCreate(UtlCompareFirstWord);
        if (entries == nullptr)
            return FALSE;
    }
    return TRUE;
}

BOOL XcvrSubscribe16(svrHandleT notificationHandle, svrHandleT request)
{
    return subscribe(XCVR_SUBSCRIPTIONS_16, notificationHandle, request);
}

BOOL XcvrSubscribe17(svrHandleT notificationHandle, svrHandleT request)
{
    return subscribe(XCVR_SUBSCRIPTIONS_17, notificationHandle, request);
}

void XcvrSubscriptionEnd16(svrHandleT notificationHandle)
{
    subscriptionEnd(XCVR_SUBSCRIPTIONS_16, notificationHandle);
}

void XcvrSubscriptionEnd17(svrHandleT notificationHandle)
{
    subscriptionEnd(XCVR_SUBSCRIPTIONS_17, notificationHandle);
}

uint32_t XcvrSubscriptionCount(uint32_t list)
{
    std::lock_guard guard(subscriptionsLock_f);
    return list < XCVR_SUBSCRIPTION_LISTS && subscriptions_f[list] != nullptr
               ? UtlContainerSortedCount(subscriptions_f[list])
               : 0;
}
