// The real-time clock as the application reads it: until the time service is
// connected, a date, time and UTC offset that tests (or start-up) set.
#include <mutex>

#include "sys.h"
#include "utldate.h"

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;
constexpr uint32_t MS_PER_HUNDREDTH = 10;

std::mutex fixtureLock_f;
// 1 January 1980 01:01:00, a Tuesday: the date a unit without a clock shows.
utlDateTimeT fixture_f{0, 1, 1, 0, 1, 1, 80, 1, UTL_DATE_TIME_KIND_DATE_TIME};
int32_t utcOffset_f = 0;

}  // namespace

void rtcDateTimeGet(utlDateTimeT *record)
{
    if (record == nullptr)
        return;
    const std::lock_guard<std::mutex> hold(fixtureLock_f);
    *record = fixture_f;
}

void rtcTimeGet(utlDateTimeT *record)
{
    rtcDateTimeGet(record);
}

int32_t rtcUtcOffsetGet()
{
    const std::lock_guard<std::mutex> hold(fixtureLock_f);
    return utcOffset_f;
}

void rtcFixtureSet(const utlDateTimeT *record, int32_t utcOffset)
{
    if (record == nullptr)
        return;
    const std::lock_guard<std::mutex> hold(fixtureLock_f);
    fixture_f = *record;
    utcOffset_f = utcOffset;
    sysMsOfDay_g = (((record->hour * 60u + record->minute) * 60u + record->second) * MS_PER_SECOND +
                   record->hundredths * MS_PER_HUNDREDTH) % SYS_MS_PER_DAY;
}
