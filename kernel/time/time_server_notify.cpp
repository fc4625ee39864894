// The subscribers of primitives 6, 7 and 8, each list in subscription
// order, and the midnight timer that tells the primitive-8 subscribers of
// every local day change.
#include <array>
#include <vector>

#include "time_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_server_notify";

namespace {

// When the clock cannot be read the timer looks again after a minute.
constexpr uint64_t clockRetryMs_f = 60 * TIME_MS_PER_SECOND;

// Index of a primitive's list.
constexpr uint16_t firstPrimitive_f = TIME_PRIM_TIME_CHANGE_NOTIFY;
std::array<std::vector<svrHandleT>, 3> subscribers_f;

svrHandleT midnightTimer_f = 0;
// The local midnight the timer is armed for, in local milliseconds.
int64_t midnightMs_f = 0;

const svrMsgBlockV2T &messages() { return timeSvrApiPt_g->messages; }

template <uint16_t primitive>
BOOL subscriberAdd(svrHandleT notificationHandle, svrHandleT request)
{
    messages().MsgClose(request);
    subscribers_f[primitive - firstPrimitive_f].push_back(notificationHandle);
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

// The local clock in milliseconds; FALSE when it cannot be read.
BOOL localClockRead(int64_t *milliseconds)
{
    if (!TimeServerClockRead(milliseconds))
        return FALSE;
    *milliseconds += static_cast<int64_t>(TimeServerUtcOffsetGet()) * TIME_MS_PER_SECOND;
    return TRUE;
}

void timerArm(uint64_t milliseconds)
{
    const svrTimerBlockT &timers = timeSvrApiPt_g->timers;
    timers.TimerStop(midnightTimer_f);
    UTL_ASSERT_SVR(timers.TimerPeriodSet(midnightTimer_f, milliseconds));
    UTL_ASSERT_SVR(timers.TimerStart(midnightTimer_f));
}

// Arms the timer for the first local midnight after `nowMs`.
void midnightArm(int64_t nowMs)
{
    const int64_t day = nowMs >= 0 ? nowMs / TIME_MS_PER_DAY : (nowMs + 1) / TIME_MS_PER_DAY - 1;
    midnightMs_f = (day + 1) * TIME_MS_PER_DAY;
    timerArm(static_cast<uint64_t>(midnightMs_f - nowMs));
}

// The timer's expiry: a timer that ran out before the clock reached the
// midnight (the two clocks drift) waits for the rest; at or after it the
// subscribers are told and the next midnight is armed.
void midnightExpired(svrHandleT timerHandle, uintptr_t argument)
{
    int64_t nowMs = 0;
    if (!localClockRead(&nowMs)) {
        timerArm(clockRetryMs_f);
        return;
    }
    if (nowMs < midnightMs_f) {
        timerArm(static_cast<uint64_t>(midnightMs_f - nowMs));
        return;
    }
    subscribersNotify(TIME_PRIM_DAY_CHANGE_NOTIFY, [](svrHandleT) { return TRUE; });
    midnightArm(nowMs);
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
    for (std::vector<svrHandleT> &list : subscribers_f)
        std::erase(list, notificationHandle);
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

svrStatusT TimeServerMidnightTimerStart()
{
    const svrStatusT status = timeSvrApiPt_g->timers.TimerCreate(clockRetryMs_f, FALSE,
                                                                 midnightExpired, 0,
                                                                 &midnightTimer_f);
    if (status == SVR_STATUS_SUCCESS)
        TimeServerMidnightTimerRestart();
    return status;
}

void TimeServerMidnightTimerRestart()
{
    int64_t nowMs = 0;
    if (localClockRead(&nowMs))
        midnightArm(nowMs);
    else
        timerArm(clockRetryMs_f);
}
