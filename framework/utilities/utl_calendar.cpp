// Calendar conversions between seconds since 1970 and utlCalendarTimeT.
#include "utl_calendar.h"

#include <array>

static constexpr uint32_t UTL_CALENDAR_EPOCH_YEAR = 1970;
static constexpr uint32_t UTL_CALENDAR_YEAR_MIN = 1980;
static constexpr uint32_t UTL_CALENDAR_YEAR_END = 2038;  // first year refused after its 18th
static constexpr uint32_t UTL_CALENDAR_LAST_DAY_OF_END = 18;
static constexpr uint32_t UTL_SECONDS_PER_DAY = 86400;
static constexpr uint32_t UTL_SECONDS_PER_HOUR = 3600;
static constexpr uint32_t UTL_SECONDS_PER_MINUTE = 60;
static constexpr uint32_t UTL_SECONDS_COMMON_YEAR = 31536000;
static constexpr uint32_t UTL_SECONDS_LEAP_YEAR = 31622400;
static constexpr uint32_t UTL_MONTHS = 12;
static constexpr uint32_t UTL_FEBRUARY = 2;
static constexpr uint32_t UTL_DECEMBER = 12;
static constexpr uint32_t UTL_DAYS_IN_WEEK = 7;

// Days per month, entry 0 unused: common years, then leap years.
static constexpr std::array<std::array<uint8_t, UTL_MONTHS + 1>, 2> utlMonthDays_f{{
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
}};

// Days before each month in a common year.
static constexpr std::array<uint16_t, UTL_MONTHS> utlCommonDaysBefore_f{
    0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Check codes.
static constexpr uint32_t UTL_CALENDAR_VALID = 0;
static constexpr uint32_t UTL_CALENDAR_OUT_OF_RANGE = 1;
static constexpr uint32_t UTL_CALENDAR_BAD_YEAR = 2;
static constexpr uint32_t UTL_CALENDAR_BAD_MONTH = 3;
static constexpr uint32_t UTL_CALENDAR_BAD_DAY = 4;
static constexpr uint32_t UTL_CALENDAR_BAD_HOUR = 6;
static constexpr uint32_t UTL_CALENDAR_BAD_MINUTE = 7;
static constexpr uint32_t UTL_CALENDAR_BAD_SECOND = 8;
static constexpr uint32_t UTL_CALENDAR_BAD_LEAP_DAY = 9;

static bool utlLeapYear_f(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static bool utlMonthValid_f(uint32_t month)
{
    return month >= 1 && month <= UTL_MONTHS;
}

// ---------------------------------------------------------------- check

// The first failed test, in the order the codes are documented. Within the
// range the leap rule is divisibility by 4; 29 February of another year has
// its own code, every other day past the month's end is a bad day.
static uint32_t utlCalendarCheckCode_f(const utlCalendarTimeT *record)
{
    const uint32_t year = record->year;
    if (year < UTL_CALENDAR_YEAR_MIN ||
        (year >= UTL_CALENDAR_YEAR_END && record->day > UTL_CALENDAR_LAST_DAY_OF_END))
        return UTL_CALENDAR_BAD_YEAR;
    if (!utlMonthValid_f(record->month))
        return UTL_CALENDAR_BAD_MONTH;
    const bool leapByFour = year % 4 == 0;
    const uint32_t monthEnd = record->month == UTL_FEBRUARY ? utlMonthDays_f[1][UTL_FEBRUARY]
                                                            : utlMonthDays_f[0][record->month];
    if (record->day < 1 || record->day > monthEnd)
        return UTL_CALENDAR_BAD_DAY;
    if (record->month == UTL_FEBRUARY && record->day == monthEnd && !leapByFour)
        return UTL_CALENDAR_BAD_LEAP_DAY;
    if (record->hour > 23)
        return UTL_CALENDAR_BAD_HOUR;
    if (record->minute > 59)
        return UTL_CALENDAR_BAD_MINUTE;
    if (record->second > 59)
        return UTL_CALENDAR_BAD_SECOND;
    return UTL_CALENDAR_VALID;
}

BOOL UtlCalendarTimeCheck(const utlCalendarTimeT *record, uint32_t *code)
{
    const uint32_t result = utlCalendarCheckCode_f(record);
    if (code != nullptr)
        *code = result;
    return result == UTL_CALENDAR_VALID ? TRUE : FALSE;
}

// ---------------------------------------------------------------- tables

uint32_t UtlYearSeconds(uint32_t year)
{
    return utlLeapYear_f(year) ? UTL_SECONDS_LEAP_YEAR : UTL_SECONDS_COMMON_YEAR;
}

// 0 for a month outside 1..12.
uint32_t UtlMonthDays(uint32_t year, uint32_t month)
{
    if (!utlMonthValid_f(month))
        return 0;
    return utlMonthDays_f[utlLeapYear_f(year) ? 1 : 0][month];
}

// Days of the year before the month begins; a month outside 1..12 counts none.
static uint32_t utlDaysBeforeMonth_f(uint32_t year, uint32_t month)
{
    if (!utlMonthValid_f(month))
        return 0;
    return utlCommonDaysBefore_f[month - 1] + (month > UTL_FEBRUARY && utlLeapYear_f(year) ? 1 : 0);
}

// The Gregorian day of the week of any date (0 for a month outside 1..12).
// Counting January and February as months of the year before puts the leap
// day at the end of that year, so one offset per month does the rest.
uint32_t UtlDateDayOfWeek(uint32_t year, uint32_t month, uint32_t day)
{
    static constexpr std::array<uint8_t, UTL_MONTHS> monthOffset{0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (!utlMonthValid_f(month))
        return 0;
    const int64_t y = static_cast<int64_t>(year) - (month <= UTL_FEBRUARY ? 1 : 0);
    const int64_t count = y + y / 4 - y / 100 + y / 400 + monthOffset[month - 1] + day;
    return static_cast<uint32_t>(((count % UTL_DAYS_IN_WEEK) + UTL_DAYS_IN_WEEK) % UTL_DAYS_IN_WEEK);
}

// ---------------------------------------------------------------- conversions

uint32_t UtlSecondsToCalendarTime(uint32_t seconds, utlCalendarTimeT *record, int32_t offset)
{
    if (seconds < UTL_CALENDAR_SECONDS_MIN || seconds > UTL_CALENDAR_SECONDS_MAX)
        return UTL_CALENDAR_OUT_OF_RANGE;
    // An offset that reaches back before 1970 cannot be expressed.
    const int64_t adjusted = int64_t{seconds} + offset;
    if (adjusted < 0)
        return UTL_CALENDAR_OUT_OF_RANGE;

    // One day added makes the day count 1-based.
    uint64_t t = static_cast<uint64_t>(adjusted) + UTL_SECONDS_PER_DAY;
    uint32_t year = UTL_CALENDAR_EPOCH_YEAR;
    while (t > UtlYearSeconds(year)) {
        t -= UtlYearSeconds(year);
        ++year;
    }
    uint32_t days = static_cast<uint32_t>(t / UTL_SECONDS_PER_DAY);
    t %= UTL_SECONDS_PER_DAY;
    uint32_t month = 1;
    while (month < UTL_DECEMBER && days > UtlMonthDays(year, month)) {
        days -= UtlMonthDays(year, month);
        ++month;
    }
    if (days == 0) {
        // Midnight has not yet been reached on the first day of the year:
        // it is still 31 December of the year before.
        --year;
        month = UTL_DECEMBER;
        days = UtlMonthDays(year, month);
    }

    record->hundredths = 0;
    record->hour = static_cast<uint8_t>(t / UTL_SECONDS_PER_HOUR);
    record->minute = static_cast<uint8_t>(t % UTL_SECONDS_PER_HOUR / UTL_SECONDS_PER_MINUTE);
    record->second = static_cast<uint8_t>(t % UTL_SECONDS_PER_MINUTE);
    record->month = month;
    record->day = static_cast<uint8_t>(days);
    record->reserved = 0;
    record->year = static_cast<uint16_t>(year);
    record->dayOfWeek = UtlDateDayOfWeek(year, month, days);

    uint32_t code = UTL_CALENDAR_VALID;
    UtlCalendarTimeCheck(record, &code);
    return code;
}

uint32_t UtlCalendarTimeToSeconds(const utlCalendarTimeT *record, int32_t offset)
{
    uint32_t seconds = 0;
    for (uint32_t year = UTL_CALENDAR_EPOCH_YEAR; year < record->year; ++year)
        seconds += UtlYearSeconds(year);
    const uint32_t days = utlDaysBeforeMonth_f(record->year, record->month) + record->day;
    seconds += days * UTL_SECONDS_PER_DAY;
    seconds += record->hour * UTL_SECONDS_PER_HOUR + record->minute * UTL_SECONDS_PER_MINUTE +
               record->second;
    return seconds - UTL_SECONDS_PER_DAY - static_cast<uint32_t>(offset);
}

uint32_t UtlTimeToCalendarTime(const uint32_t *seconds, utlCalendarTimeT *record)
{
    return UtlSecondsToCalendarTime(*seconds, record, 0);
}

uint32_t UtlCalendarTimeToTime(const utlCalendarTimeT *record, uint32_t time[2])
{
    time[0] = UtlCalendarTimeToSeconds(record, 0);
    time[1] = 0;
    return time[0];
}

uint32_t UtlCalendarTimeCompare(const utlCalendarTimeT *a, const utlCalendarTimeT *b)
{
    static constexpr uint32_t UTL_EARLIER = 1;
    static constexpr uint32_t UTL_LATER = 2;
    static constexpr uint32_t UTL_SAME = 0;
    const std::array<uint32_t, 7> left{a->year, a->month, a->day, a->hour,
                                       a->minute, a->second, a->hundredths};
    const std::array<uint32_t, 7> right{b->year, b->month, b->day, b->hour,
                                        b->minute, b->second, b->hundredths};
    for (size_t index = 0; index < left.size(); ++index) {
        if (left[index] != right[index])
            return left[index] < right[index] ? UTL_EARLIER : UTL_LATER;
    }
    return UTL_SAME;
}
