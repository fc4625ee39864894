// The subscribers of primitives 5 to 8, each list sorted by the client's
// transaction handle (signed) and notified in that order, and the
// notifications sent to them.
#include <algorithm>
#include <array>
#include <vector>

#include "envmon_server_int.h"
#include "utl_wire.h"

namespace {

constexpr uint16_t firstPrimitive_f = ENVMON_PRIM_STATUS_NOTIFY;
std::array<std::vector<svrHandleT>, 4> subscribers_f;

const svrMsgBlockV1T &messages() { return envmonSvrApiPt_g->messages; }

// Subscribers are ordered by their transaction handle read as signed.
bool handleBefore(svrHandleT left, svrHandleT right)
{
    return static_cast<int32_t>(left) < static_cast<int32_t>(right);
}

template <uint16_t primitive>
BOOL subscriberAdd(svrHandleT notificationHandle, svrHandleT request)
{
    messages().MsgClose(request);
    std::vector<svrHandleT> &list = subscribers_f[primitive - firstPrimitive_f];
    const auto place = std::lower_bound(list.begin(), list.end(), notificationHandle,
                                        handleBefore);
    if (place == list.end() || *place != notificationHandle)
        list.insert(place, notificationHandle);
    return TRUE;
}

// One notification per subscriber of the primitive, its element added by
// `fill`. A subscriber that cannot take it (queue full, channel lost) loses
// this one.
template <typename Fill>
void subscribersNotify(uint16_t primitive, Fill fill)
{
    if (envmonSvrApiPt_g == nullptr)
        return;
    const std::vector<svrHandleT> subscribers = subscribers_f[primitive - firstPrimitive_f];
    for (const svrHandleT subscriber : subscribers) {
        const svrHandleT message = EnvmonServerMessageCreate();
        svrHandleT transaction = 0;
        if (fill(message) != SVR_STATUS_SUCCESS ||
            envmonSvrApiPt_g->transactions.TransactionStartNotificationOneWay(
                subscriber, &transaction) != SVR_STATUS_SUCCESS) {
            messages().MsgClose(message);
            continue;
        }
        if (envmonSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
            messages().MsgClose(message);  // in case the send did not take it
        envmonSvrApiPt_g->transactions.TransactionStop(transaction);
    }
}

}  // namespace

BOOL EnvmonServerStatusNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<ENVMON_PRIM_STATUS_NOTIFY>(notificationHandle, request);
}

BOOL EnvmonServerAddedNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<ENVMON_PRIM_ADDED_NOTIFY>(notificationHandle, request);
}

BOOL EnvmonServerRemovedNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<ENVMON_PRIM_REMOVED_NOTIFY>(notificationHandle, request);
}

BOOL EnvmonServerReadStateNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<ENVMON_PRIM_READ_STATE_NOTIFY>(notificationHandle, request);
}

void EnvmonServerSubscribersClear()
{
    for (std::vector<svrHandleT> &list : subscribers_f)
        list.clear();
}

void EnvmonServerNotifyStop(svrHandleT notificationHandle)
{
    for (std::vector<svrHandleT> &list : subscribers_f)
        std::erase(list, notificationHandle);
}

void EnvmonServerStatusReport(const envmonEventT *event)
{
    if (event == nullptr)
        return;
    uint8_t image[ENVMON_EVENT_RECORD_SIZE];
    EnvmonEventEncode(event, image);
    subscribersNotify(ENVMON_PRIM_STATUS_NOTIFY, [&image](svrHandleT message) {
        return messages().MsgAddStructure(message, image, sizeof(image));
    });
}

void EnvmonServerReadStateReport(uint32_t value)
{
    uint8_t image[ENVMON_READ_STATE_RECORD_SIZE];
    UtlWirePutU32(image, value);
    subscribersNotify(ENVMON_PRIM_READ_STATE_NOTIFY, [&image](svrHandleT message) {
        return messages().MsgAddStructure(message, image, sizeof(image));
    });
}

void EnvmonServerAddedNotify(const envmonMonitorT *monitor)
{
    uint8_t image[ENVMON_MONITOR_RECORD_SIZE];
    EnvmonMonitorEncode(monitor, image);
    subscribersNotify(ENVMON_PRIM_ADDED_NOTIFY, [&image](svrHandleT message) {
        return messages().MsgAddStructure(message, image, sizeof(image));
    });
}

void EnvmonServerRemovedNotify(uint32_t id)
{
    subscribersNotify(ENVMON_PRIM_REMOVED_NOTIFY, [id](svrHandleT message) {
        return messages().MsgAddValue(message, id);
    });
}
