// The time service's change notifications: local midnight, a new system
// time and a new UTC offset keep the cached reading and the time of day
// current, reach the trigger module and are logged.
#include "log.h"
#include "shim_rtc_int.h"
#include "trg.h"
#include "utl_calendar.h"

namespace {

constexpr uint32_t TRIGGER_TIME_CHANGE_REASON = 0;
constexpr char TEXT_TIME_CHANGED[] = "Time changed from %T %D to %T %D";
constexpr char TEXT_OFFSET_CHANGED[] = "Utc offset changed from: %s to %s";

svrHandleT dayKey_f = 0;
svrHandleT timeKey_f = 0;
svrHandleT offsetKey_f = 0;

// A notification's system time (UTC) as a local reading.
void localFromUtc_f(const utlCalendarTimeT *utc, int32_t offset, utlDateTimeT *record)
{
    utlCalendarTimeT local = *utc;
    if (offset != 0 &&
        UtlSecondsToCalendarTime(UtlCalendarTimeToSeconds(utc, 0), &local, offset) != 0)
        local = *utc;
    local.hundredths = utc->hundredths;
    utlDateTimeFromClock(&local, record);
}

void dayChanged_f(svrHandleT)
{
    rtcTimeKeptForget();
    if (rtcCacheRefresh())
        rtcTimeOfDaySet(rtcDateTimeCacheGet());
    trgDayChange();
}

void timeChanged_f(svrHandleT, const utlCalendarTimeT *previousTime, const utlCalendarTimeT *newTime)
{
    rtcTimeKeptForget();
    const int32_t offset = rtcUtcOffsetGet();
    utlDateTimeT before{};
    utlDateTimeT after{};
    localFromUtc_f(previousTime, offset, &before);
    localFromUtc_f(newTime, offset, &after);
    rtcCacheStore(&after);
    rtcTimeOfDaySet(&after);
    trgTimeChange(TRIGGER_TIME_CHANGE_REASON);
    logMessageGenerate(RTC_LOG_SOURCE, __LINE__, RTC_MODULE_SYSTEM, RTC_LOG_TYPE_SYSINFO, 0, RTC_LOG_SEVERITY,
                       nullptr, 0, 0, TEXT_TIME_CHANGED, &before, &before, &after, &after);
}

// The service tells of every offset request, also a refused one; only a
// real change is logged.
void offsetChanged_f(svrHandleT, int32_t previousOffset, int32_t newOffset)
{
    logUtcOffsetStore(newOffset);
    rtcTimeKeptForget();
    if (previousOffset == newOffset)
        return;
    char before[RTC_OFFSET_TEXT_SIZE] = "";
    char after[RTC_OFFSET_TEXT_SIZE] = "";
    uint32_t named = 0;
    rtcUtcOffsetFormat(previousOffset, before, &named);
    rtcUtcOffsetFormat(newOffset, after, &named);
    logMessageGenerate(RTC_LOG_SOURCE, __LINE__, RTC_MODULE_SYSTEM, RTC_LOG_TYPE_SYSINFO, 0, RTC_LOG_SEVERITY,
                       nullptr, 0, 0, TEXT_OFFSET_CHANGED, before, after);
}

}  // namespace

BOOL rtcInitialise()
{
    rtcCacheRefresh();
    const bool day = dayKey_f != 0 || TimeIfaceDayChangeNotifyRegister(dayChanged_f, &dayKey_f);
    const bool time = timeKey_f != 0 || TimeIfaceTimeChangeNotifyRegister(timeChanged_f, &timeKey_f);
    const bool offset = offsetKey_f != 0 || TimeIfaceUtcOffsetNotifyRegister(offsetChanged_f, &offsetKey_f);
    return day && time && offset ? TRUE : FALSE;
}
