// Reading the clock: local and UTC date and time from the time service,
// the UTC offset, the cached reading, the local time kept between readings
// and the time of day. A test may put a fixed clock in place of the
// service's readings.
#include <mutex>

#include "os.h"
#include "utl_calendar.h"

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

// The local time kept between readings of the service: the service's local
// seconds less this process's system clock's whole seconds at one reading.
// The service keeps whole seconds of its own system clock, and both system
// clocks start at the host's time of day and run on the host's monotonic
// clock, so the difference gives the service's reading to the second
// without a request. A change notification or a setting made here forgets
// it (`generation` counts the forgetting, so a reading that a change
// overtook is not kept); it is read again after KEPT_SECONDS in any case,
// since the service takes the clock chip's time once an hour unannounced.
// While a boot configuration runs, a clock never set is kept the same way
// (the service answers "not set" until a setting, which notifies every
// client or is this one's own), so that the run's thousands of log records
// cost no request each.
constexpr int64_t KEPT_SECONDS = 10;
struct keptT {
    bool valid;
    bool notSet;  // the service's clock has never been set: no reading
    int64_t difference;
    int64_t readAt;  // the system clock's seconds at the reading
    uint64_t generation;
};
keptT kept_f{};
bool notSetKept_f = false;
osObjectT systemClock_f = 0;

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

// This process's system clock's whole seconds (under lock_f).
bool systemSeconds_f(int64_t *seconds)
{
    if (systemClock_f == 0 && OsSystemClockGet(&systemClock_f) != Success) {
        systemClock_f = 0;
        return false;
    }
    osTimeT now{};
    if (OsClockTimeGet(systemClock_f, &now) != Success)
        return false;
    *seconds = now.seconds;
    return true;
}

// The fixture's reading or the kept time's; false when the service is to
// be asked. Takes the generation the kept time has.
bool keptRead_f(utlDateTimeT *record, uint64_t *generation, int64_t *now)
{
    const std::lock_guard<std::mutex> hold(lock_f);
    *generation = kept_f.generation;
    if (fixture_f.active) {
        *record = fixture_f.local;
        return true;
    }
    if (!systemSeconds_f(now) || !kept_f.valid || *now < kept_f.readAt ||
        *now - kept_f.readAt >= KEPT_SECONDS)
        return false;
    if (kept_f.notSet) {
        rtcReadingInvalidate(record);
        return true;
    }
    const int64_t local = *now + kept_f.difference;
    utlCalendarTimeT clock{};
    if (local < 0 || local > UINT32_MAX ||
        UtlSecondsToCalendarTime(static_cast<uint32_t>(local), &clock, 0) != 0)
        return false;
    utlDateTimeFromClock(&clock, record);
    return true;
}

// Keeps a valid reading of the service (nullptr: its clock is not set)
// taken within one second `before` of the system clock, unless the kept
// time was forgotten meanwhile.
void keptStore_f(const utlCalendarTimeT *clock, int64_t before, uint64_t generation)
{
    const std::lock_guard<std::mutex> hold(lock_f);
    int64_t after = 0;
    if (generation != kept_f.generation || (clock == nullptr && !notSetKept_f) ||
        !systemSeconds_f(&after) || after != before)
        return;
    const int64_t difference = clock != nullptr ? int64_t{UtlCalendarTimeToSeconds(clock, 0)} - before : 0;
    kept_f = {true, clock == nullptr, difference, before, generation};
}

}  // namespace

void rtcTimeKeptGet(utlDateTimeT *record)
{
    if (record == nullptr)
        return;
    uint64_t generation = 0;
    int64_t before = 0;
    if (!keptRead_f(record, &generation, &before)) {
        utlCalendarTimeT clock{};
        const timeStatusT status = TimeIfaceLocalTimeGet(&clock);
        if (status == TIME_SUCCESS) {
            utlDateTimeFromClock(&clock, record);
            keptStore_f(&clock, before, generation);
        } else {
            rtcReadingInvalidate(record);
            if (status == TIME_NOT_SET)
                keptStore_f(nullptr, before, generation);
        }
    }
    rtcCacheStore(record);
}

void rtcTimeKeptForget()
{
    const std::lock_guard<std::mutex> hold(lock_f);
    kept_f.valid = false;
    ++kept_f.generation;
}

void rtcNotSetKeepBegin()
{
    const std::lock_guard<std::mutex> hold(lock_f);
    notSetKept_f = true;
}

void rtcNotSetKeepEnd()
{
    {
        const std::lock_guard<std::mutex> hold(lock_f);
        notSetKept_f = false;
    }
    rtcTimeKeptForget();
}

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
    const timeStatusT status = TimeIfaceUtcOffsetSet(offset);
    rtcTimeKeptForget();
    return status;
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
    rtcTimeKeptForget();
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
