// The interval between two date and time records in minutes and seconds.
#include <array>

#include "utldate.h"

static constexpr uint32_t UTL_DATE_MONTHS = 12;
static constexpr uint32_t UTL_DATE_FEBRUARY = 2;
static constexpr uint32_t UTL_DATE_MINUTES_PER_HOUR = 60;
static constexpr uint32_t UTL_DATE_MINUTES_PER_DAY = 1440;

// Days per month of a common year, entry 0 unused.
static constexpr std::array<uint8_t, UTL_DATE_MONTHS + 1> utlDateDiffMonthDays_f{
    0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Every two-digit year divisible by 4 is a leap year in 1980..2079.
static int32_t utlDateDiffMonthLength_f(uint32_t fullYear, uint32_t month)
{
    if (month == UTL_DATE_FEBRUARY && fullYear % 4 == 0)
        return 29;
    return utlDateDiffMonthDays_f[month];
}

static bool utlDateDiffRecordValid_f(const utlDateTimeT *record)
{
    return record->year <= 99 && record->month >= 1 && record->month <= UTL_DATE_MONTHS &&
           record->day >= 1 && record->day <= 31 && record->hour <= 23 && record->minute <= 59 &&
           record->second <= 59;
}

// Whole days from F's day to T's day, T at least in F's month: within one
// month the difference of the days; otherwise the rest of F's month, every
// month in between and T's day.
static int32_t utlDateDiffDays_f(const utlDateTimeT *from, const utlDateTimeT *to)
{
    uint32_t year = utlDateTimeFullYear(from->year);
    const uint32_t toYear = utlDateTimeFullYear(to->year);
    uint32_t month = from->month;
    if (year == toYear && month == to->month)
        return static_cast<int32_t>(to->day) - from->day;

    int32_t days = utlDateDiffMonthLength_f(year, month) - from->day;
    for (;;) {
        if (++month > UTL_DATE_MONTHS) {
            month = 1;
            year++;
        }
        if (year == toYear && month == to->month)
            break;
        days += utlDateDiffMonthLength_f(year, month);
    }
    return days + to->day;
}

// Borrows run from the smaller unit to the larger, so a `to` earlier than
// `from` by seconds within the same minute gives -1 minutes and positive seconds.
void utlDateTimeDiff(const utlDateTimeT *from, const utlDateTimeT *to, int32_t *minutes,
                     int32_t *seconds)
{
    *minutes = 0;
    *seconds = 0;
    if (!utlDateDiffRecordValid_f(from) || !utlDateDiffRecordValid_f(to))
        return;
    // Year, month, day, hour and minute in order: `to` may not be earlier.
    if (utlDateTimeCompareFields(to, from, UTL_DATE_TIME_CMP_HOUR | UTL_DATE_TIME_CMP_MINUTE) ==
        UTL_DATE_TIME_EARLIER)
        return;

    int32_t borrow = 0;
    int32_t secondPart = static_cast<int32_t>(to->second) - from->second;
    if (secondPart < 0) {
        secondPart += 60;
        borrow = 1;
    }
    int32_t minutePart = static_cast<int32_t>(to->minute) - from->minute - borrow;
    borrow = 0;
    if (minutePart < 0) {
        minutePart += 60;
        borrow = 1;
    }
    int32_t hourPart = static_cast<int32_t>(to->hour) - from->hour - borrow;
    borrow = 0;
    if (hourPart < 0) {
        hourPart += 24;
        borrow = 1;
    }
    const int32_t dayPart = utlDateDiffDays_f(from, to) - borrow;
    *minutes = minutePart + hourPart * static_cast<int32_t>(UTL_DATE_MINUTES_PER_HOUR) +
               dayPart * static_cast<int32_t>(UTL_DATE_MINUTES_PER_DAY);
    *seconds = secondPart;
}
