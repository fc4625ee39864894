// Reading the clock: local and UTC date and time from the time service,
// the UTC offset, the cached reading and the time of day. A test may put a
// fixed clock in place of the service's readings.
#include <mutex>

#include "shim_rtc_int.h"

namespace {

constexpr uint32_t MS_PER_HUNDREDTH = 10;
constexpr uint32_t MS_PER_SECOND = 1000;
constexpr uint32_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
constexpr uint32_t MS_PER_HOUR = 60 * MS_PER_MINUTE;
// Two-digit years above this are of the 1900s.
constexpr uint32_t CENTURY_PIVOT = 79;
constexpr uint32_t YEARS_1900 = 1900;
constexpr uint32_t YEARS_2000 = 2000;

std::mutex lock_f;
utlDateTimeT cache_f{};

// A test's fixed clock: while set, the local readings and the offset are its.
struct fixtureT {
    bool active;
    utlDateTimeT local;
    int32_t offset;
};
fixtureT fixture_f{};

// One reading through the time service (local or UTC).
BOOL serviceRead_f(timeStatusT (*read)(utlCalendarTimeT *), utlDateTimeT *record)
{
    utlCalendarTimeT clock{};
    if (read(&clock) != TIME_SUCCESS) {
        rtcReadingInvalidate(record);
        return FALSE;
    }
    utlDateTimeFromClock(&clock, record);
    return TRUE;
}

// The local reading: the fixture's when one is set, else the service's.
BOOL localRead_f(utlDateTimeT *record)
{
    {
        const std::lock_guard<std::mutex> hold(lock_f);
        if (fixture_f.active) {
            *record = fixture_f.local;
            return record->kind != UTL_DATE_TIME_KIND_NONE ? TRUE : FALSE;
        }
    }
    return serviceRead_f(TimeIfaceLocalTimeGet, record);
}

}  // namespace

void rtcReadingInvalidate(utlDateTimeT *record)
{
    *record = utlDateTimeT{};
    record->kind = UTL_DATE_TIME_KIND_NONE;
}

void rtcCacheStore(const utlDateTimeT *record)
{
    const std::lock_guard<std::mutex> hold(lock_f);
    cache_f = *record;
}

const utlDateTimeT *rtcDateTimeCacheGet()
{
    return &cache_f;
}

BOOL rtcCacheRefresh()
{
    utlDateTimeT record{};
    const BOOL valid = localRead_f(&record);
    rtcCacheStore(&record);
    return valid;
}

void rtcDateTimeGet(utlDateTimeT *record)
{
    if (record == nullptr)
        return;
    localRead_f(record);
    rtcCacheStore(record);
}

void rtcTimeGet(utlDateTimeT *record)
{
    rtcDateTimeGet(record);
}

BOOL rtcUtcDateTimeGet(utlDateTimeT *record)
{
    if (record == nullptr)
        return FALSE;
    return serviceRead_f(TimeIfaceSystemTimeGet, record);
}

int32_t rtcUtcOffsetGet()
{
    {
        const std::lock_guard<std::mutex> hold(lock_f);
        if (fixture_f.active)
            return fixture_f.offset;
    }
    int32_t offset = 0;
    return TimeIfaceUtcOffsetGet(&offset) == TIME_SUCCESS ? offset : 0;
}

timeStatusT rtcUtcOffsetSet(int32_t offset)
{
    return TimeIfaceUtcOffsetSet(offset);
}

uint32_t sysTimeOfDayToMs(const utlDateTimeT *record)
{
    if (record == nullptr)
        return 0;
    return record->hundredths * MS_PER_HUNDREDTH + record->second * MS_PER_SECOND +
           record->minute * MS_PER_MINUTE + record->hour * MS_PER_HOUR;
}

void rtcTimeOfDaySet(const utlDateTimeT *record)
{
    sysMsOfDay_g = sysTimeOfDayToMs(record) % SYS_MS_PER_DAY;
}

uint32_t rtcFullYear(uint8_t year)
{
    return year > CENTURY_PIVOT ? YEARS_1900 + year : YEARS_2000 + year;
}

void rtcFixtureSet(const utlDateTimeT *record, int32_t utcOffset)
{
    if (record == nullptr) {
        const std::lock_guard<std::mutex> hold(lock_f);
        fixture_f = fixtureT{};
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(lock_f);
        fixture_f = {true, *record, utcOffset};
    }
    rtcTimeOfDaySet(record);
}

void rtcSummerTimeUpdate() {}

BOOL rtcSummerTimeActive()
{
    return FALSE;
}

int32_t rtcSummerTimeOffsetGet()
{
    return 0;
}
