// The day timer: a one-shot framework timer armed for 999 ms into the next
// day of the system time (23:59:30 gives 30.999 s), which tells the
// day-tick subscribers and arms itself again. A timer that runs out a
// little early (the framework timer and the system time drift apart) does
// not tick the same day twice: within half a day after a tick the end of
// the day lies a day further.
#include "time_server_int.h"
#include "utl_calendar.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_server_day";

namespace {

constexpr uint64_t msPerSecond_f = 1000;
// The timer fires this far into the new day.
constexpr uint64_t tailMs_f = 999;
constexpr uint8_t lastHour_f = 23;
constexpr uint8_t lastMinute_f = 59;
constexpr uint8_t lastSecond_f = 59;

svrHandleT dayTimer_f = 0;
uint32_t dayReference_f = 0;

void dayTimerExpired(svrHandleT, uintptr_t)
{
    TimeServerDayChangeNotify();
    uint32_t now = 0;
    TimeServerSystemTimeGet(&now);
    dayReference_f = now;
    TimeServerDayTimerRestart(now);
}

}  // namespace

uint64_t TimeServerDayRemainingMs(uint32_t seconds, uint32_t dayReference)
{
    utlCalendarTimeT date{};
    if (UtlSecondsToCalendarTime(seconds, &date, 0) != 0)
        return TIME_SECONDS_PER_DAY * msPerSecond_f;
    date.hour = lastHour_f;
    date.minute = lastMinute_f;
    date.second = lastSecond_f;
    // Seconds to the day's last second: from noon on it is under half a day.
    uint64_t toLastSecond = UtlCalendarTimeToSeconds(&date, 0) - seconds;
    if (seconds < static_cast<uint64_t>(dayReference) + TIME_HALF_DAY_SECONDS &&
        toLastSecond < TIME_HALF_DAY_SECONDS)
        toLastSecond += TIME_SECONDS_PER_DAY;
    // Past the last second into the next day.
    return (toLastSecond + 1) * msPerSecond_f + tailMs_f;
}

uint32_t TimeServerDayReferenceGet() { return dayReference_f; }

void TimeServerDayReferenceSet(uint32_t dayReference) { dayReference_f = dayReference; }

svrStatusT TimeServerDayTimerStart(uint32_t seconds)
{
    const svrStatusT status =
        timeSvrApiPt_g->timers.TimerCreate(TimeServerDayRemainingMs(seconds, dayReference_f),
                                           FALSE, dayTimerExpired, 0, &dayTimer_f);
    return status == SVR_STATUS_SUCCESS ? timeSvrApiPt_g->timers.TimerStart(dayTimer_f) : status;
}

void TimeServerDayTimerRestart(uint32_t seconds)
{
    const svrTimerBlockT &timers = timeSvrApiPt_g->timers;
    timers.TimerStop(dayTimer_f);
    UTL_ASSERT_SVR(
        timers.TimerPeriodSet(dayTimer_f, TimeServerDayRemainingMs(seconds, dayReference_f)));
    UTL_ASSERT_SVR(timers.TimerStart(dayTimer_f));
}
