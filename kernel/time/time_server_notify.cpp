// The subscribers of primitives 6, 7 and 8, each set in subscription
// order, and the notifications they are sent.
#include <algorithm>
#include <array>
#include <vector>

#include "time_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_server_notify";

namespace {

// Index of a primitive's set.
constexpr uint16_t firstPrimitive_f = TIME_PRIM_TIME_CHANGE_NOTIFY;
std::array<std::vector<svrHandleT>, 3> subscribers_f;

const svrMsgBlockV2T &messages() { return timeSvrApiPt_g->messages; }

template <uint16_t primitive>
BOOL subscriberAdd(svrHandleT notificationHandle, svrHandleT request)
{
    messages().MsgClose(request);
    std::vector<svrHandleT> &set = subscribers_f[primitive - firstPrimitive_f];
    if (std::find(set.begin(), set.end(), notificationHandle) == set.end())
        set.push_back(notificationHandle);
    return TRUE;
}

// One notification per subscriber of the primitive, its elements added by
// `fill`. A subscriber that cannot take it (queue full, channel lost) loses
// this one.
template <typename Fill>
void subscribersNotify(uint16_t primitive, Fill fill)
{
    const std::vector<svrHandleT> subscribers = subscribers_f[primitive - firstPrimitive_f];
    for (const svrHandleT subscriber : subscribers) {
        const svrHandleT message = TimeServerMessageCreate();
        svrHandleT transaction = 0;
        if (!fill(message) || timeSvrApiPt_g->transactions.TransactionStartNotificationOneWay(
                                  subscriber, &transaction) != SVR_STATUS_SUCCESS) {
            messages().MsgClose(message);
            continue;
        }
        if (timeSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
            messages().MsgClose(message);  // in case the send did not take it
        timeSvrApiPt_g->transactions.TransactionStop(transaction);
    }
}

BOOL recordAdd(svrHandleT message, const utlCalendarTimeT *record)
{
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(record, image);
    return messages().MsgAddStructure(message, image, sizeof(image)) == SVR_STATUS_SUCCESS;
}

}  // namespace

BOOL TimeServerTimeChangeNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<TIME_PRIM_TIME_CHANGE_NOTIFY>(notificationHandle, request);
}

BOOL TimeServerUtcOffsetNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<TIME_PRIM_UTC_OFFSET_NOTIFY>(notificationHandle, request);
}

BOOL TimeServerDayChangeNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd<TIME_PRIM_DAY_CHANGE_NOTIFY>(notificationHandle, request);
}

void TimeServerNotifyStop(svrHandleT notificationHandle)
{
    for (std::vector<svrHandleT> &set : subscribers_f)
        std::erase(set, notificationHandle);
}

void TimeServerTimeChangeNotify(const utlCalendarTimeT *previousTime,
                                const utlCalendarTimeT *newTime)
{
    subscribersNotify(TIME_PRIM_TIME_CHANGE_NOTIFY, [&](svrHandleT message) {
        return recordAdd(message, previousTime) && recordAdd(message, newTime) ? TRUE : FALSE;
    });
}

void TimeServerUtcOffsetNotify(int32_t previousOffset, int32_t newOffset)
{
    subscribersNotify(TIME_PRIM_UTC_OFFSET_NOTIFY, [&](svrHandleT message) {
        return messages().MsgAddValue(message, static_cast<valueT>(previousOffset)) ==
                           SVR_STATUS_SUCCESS &&
                       messages().MsgAddValue(message, static_cast<valueT>(newOffset)) ==
                           SVR_STATUS_SUCCESS
                   ? TRUE
                   : FALSE;
    });
}

void TimeServerDayChangeNotify()
{
    subscribersNotify(TIME_PRIM_DAY_CHANGE_NOTIFY, [](svrHandleT) { return TRUE; });
}

// The UTC-offset set is kept.
void TimeServerSubscribersShutdown()
{
    subscribers_f[TIME_PRIM_TIME_CHANGE_NOTIFY - firstPrimitive_f].clear();
    subscribers_f[TIME_PRIM_DAY_CHANGE_NOTIFY - firstPrimitive_f].clear();
}
