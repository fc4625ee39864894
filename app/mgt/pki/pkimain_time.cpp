// The PKI units' clock: certificates and CRLs carry their times in UTC.
#include "pki.h"
#include "sys.h"
#include "utl_calendar.h"

namespace {

constexpr uint32_t CALENDAR_REFUSED_f = 1;

}  // namespace

void pkiNowUtc(utlDateTimeT *now)
{
    rtcDateTimeGet(now);
    if (now->kind != UTL_DATE_TIME_KIND_DATE_TIME)
        return;
    const uint8_t hundredths = now->hundredths;
    utlCalendarTimeT clock{};
    utlDateTimeToClock(now, &clock);
    const uint32_t seconds = UtlCalendarTimeToSeconds(&clock, rtcUtcOffsetGet());
    // A time the calendar cannot hold leaves the local reading.
    if (UtlSecondsToCalendarTime(seconds, &clock, 0) == CALENDAR_REFUSED_f)
        return;
    utlDateTimeFromClock(&clock, now);
    now->hundredths = hundredths;
}
