// Setting the clock: the date, the time or both, typed as local time, go to
// the time service as its system time (UTC); a part not given is kept from
// the clock. Stacking hears of every setting written to the service; a
// clock that could not be read is not written and stacking hears nothing.
#include "shim_rtc_int.h"
#include "utl_calendar.h"

namespace {

constexpr uint16_t UNSET_CLOCK_YEAR = 2000;
constexpr uint16_t CLOCK_YEAR_FIRST = 1980;
constexpr uint16_t CLOCK_YEAR_LAST = 2037;

rtcStackTimeSetFuncT stackHook_f = nullptr;

// The structure the parts not given come from: the clock's local time, or
// for a clock never set 00:00:00 on 1 January 2000. Any other failure is
// the caller's answer.
timeStatusT startGet_f(BOOL timeValid, BOOL dateValid, utlCalendarTimeT *clock)
{
    *clock = utlCalendarTimeT{};
    if (timeValid && dateValid)
        return TIME_SUCCESS;
    const timeStatusT status = TimeIfaceLocalTimeGet(clock);
    if (status == TIME_NOT_SET) {
        *clock = utlCalendarTimeT{};
        clock->day = 1;
        clock->month = 1;
        clock->year = UNSET_CLOCK_YEAR;
        return TIME_SUCCESS;
    }
    return status;
}

void timeApply_f(const utlDateTimeT *record, utlCalendarTimeT *clock)
{
    clock->hour = record->hour;
    clock->minute = record->minute;
    clock->second = record->second;
    clock->hundredths = record->hundredths;
}

void dateApply_f(const utlDateTimeT *record, utlCalendarTimeT *clock)
{
    clock->year = static_cast<uint16_t>(rtcFullYear(record->year));
    clock->month = record->month;
    clock->day = record->day;
    clock->dayOfWeek = record->weekday;
}

// The local structure as the service's UTC. With no offset they are the
// same; a year the service's seconds cannot hold goes as it is, for the
// service to refuse.
void utcFromLocal_f(const utlCalendarTimeT *local, utlCalendarTimeT *utc)
{
    *utc = *local;
    const int32_t offset = rtcUtcOffsetGet();
    if (offset == 0 || local->year < CLOCK_YEAR_FIRST || local->year > CLOCK_YEAR_LAST)
        return;
    utlCalendarTimeT shifted{};
    if (UtlSecondsToCalendarTime(UtlCalendarTimeToSeconds(local, offset), &shifted, 0) != 0)
        return;
    shifted.hundredths = local->hundredths;
    *utc = shifted;
}

timeStatusT dateTimeSet_f(const utlDateTimeT *record, BOOL timeValid, BOOL dateValid, uint32_t source)
{
    if (record == nullptr)
        return TIME_NULL_POINTER;
    utlCalendarTimeT local{};
    const timeStatusT status = startGet_f(timeValid, dateValid, &local);
    if (status != TIME_SUCCESS)
        return status;
    if (timeValid) {
        timeApply_f(record, &local);
        rtcTimeOfDaySet(record);
    }
    if (dateValid)
        dateApply_f(record, &local);
    utlCalendarTimeT utc{};
    utcFromLocal_f(&local, &utc);
    const timeStatusT written = TimeIfaceSystemTimeSet(&utc);
    // The log's next record reads the new time, not the kept one.
    rtcTimeKeptForget();
    if (stackHook_f != nullptr)
        stackHook_f(source);
    return written;
}

}  // namespace

timeStatusT rtcDateTimeSet(const utlDateTimeT *record, BOOL timeValid, BOOL dateValid)
{
    return dateTimeSet_f(record, timeValid, dateValid, RTC_SOURCE_LOCAL);
}

timeStatusT rtcDateTimeSetFromStack(const utlDateTimeT *record, BOOL timeValid, BOOL dateValid)
{
    return dateTimeSet_f(record, timeValid, dateValid, RTC_SOURCE_STACK);
}

void rtcStackTimeSetHookSet(rtcStackTimeSetFuncT hook)
{
    stackHook_f = hook;
}
