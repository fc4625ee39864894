// The subscribers of primitive 39, each with its class filter (0 every
// class; 23 and above match nothing), in subscription order, and the
// sending of the pending notifications of a kind (primitive 36).
#include "uis_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uis_server_notify";

namespace {

struct uisSubscriberT {
    svrHandleT handle;
    uint32_t filter;
};

std::vector<uisSubscriberT> subscribers_f;

// Filters of this and above are kept as it and match no class.
constexpr uint32_t filterNone_f = UIS_CLASS_LAST + 1;

const svrMsgBlockV2T &messages() { return uisSvrApiPt_g->messages; }

// One notification: class and kind on its own one-way transaction. A
// subscriber that cannot take it loses this one.
void notificationSend(svrHandleT subscriber, uint32_t componentClass, uint32_t kind)
{
    svrHandleT message = 0;
    UTL_ASSERT_SVR(messages().MsgCreate(&message));
    svrHandleT transaction = 0;
    if (messages().MsgAddValue(message, componentClass) != SVR_STATUS_SUCCESS ||
        messages().MsgAddValue(message, kind) != SVR_STATUS_SUCCESS ||
        uisSvrApiPt_g->transactions.TransactionStartNotificationOneWay(subscriber, &transaction) !=
            SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return;
    }
    if (uisSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
        messages().MsgClose(message);  // in case the send did not take it
    uisSvrApiPt_g->transactions.TransactionStop(transaction);
}

}  // namespace

uisAnswerT UisServerNotificationsSend(const uisRequestT &request)
{
    const uint32_t kind = request.value[0];
    if (request.valueCount < 1 || kind < UIS_NOTIFY_ADDED || kind > UIS_NOTIFY_THIRD)
        return UisAnswer(FALSE);
    for (uint32_t componentClass = UIS_CLASS_FIRST; componentClass <= UIS_CLASS_LAST;
         ++componentClass) {
        if (!UisServerClassPendingTake(componentClass, kind))
            continue;
        const std::vector<uisSubscriberT> subscribers = subscribers_f;
        for (const uisSubscriberT &subscriber : subscribers)
            if (subscriber.filter == 0 || subscriber.filter == componentClass)
                notificationSend(subscriber.handle, componentClass, kind);
    }
    return UisAnswer(TRUE);
}

// A request without its filter, or a handle already listed, is refused.
BOOL UisServerNotifyHandle(svrHandleT notificationHandle, svrHandleT message)
{
    valueT filter = 0;
    const BOOL present = messages().MsgRemoveValue(message, &filter) == SVR_STATUS_SUCCESS;
    messages().MsgClose(message);
    if (!present)
        return FALSE;
    for (const uisSubscriberT &subscriber : subscribers_f)
        if (subscriber.handle == notificationHandle)
            return FALSE;
    subscribers_f.push_back({notificationHandle, std::min(filter, filterNone_f)});
    return TRUE;
}

void UisServerNotifyStop(svrHandleT notificationHandle)
{
    std::erase_if(subscribers_f, [notificationHandle](const uisSubscriberT &subscriber) {
        return subscriber.handle == notificationHandle;
    });
}
