// Date and time records: conversions, seconds counts, adding days, comparisons.
#include "utldate.h"

#include <array>
#include <cstdlib>

#include "sys.h"

static constexpr uint32_t UTL_DATE_PIVOT = 80;  // two-digit years 80..99 are 19xx, 0..79 20xx
static constexpr uint32_t UTL_DATE_CENTURY = 100;
static constexpr uint32_t UTL_DATE_BASE_YEAR = 1989;  // utlDateTimeToSeconds counts from its start
static constexpr uint32_t UTL_DATE_MONTHS = 12;
static constexpr uint32_t UTL_DATE_FEBRUARY = 2;
static constexpr uint32_t UTL_DATE_DAYS_IN_WEEK = 7;
static constexpr uint32_t UTL_DATE_SUBSECOND_PER_HUNDREDTH = 10;
static constexpr uint32_t UTL_DATE_FIRST_LATE_YEAR = 38;  // first two-digit year past 32-bit seconds
static constexpr uint32_t UTL_DATE_LAST_DAY_OF_38 = 17;
static constexpr uint32_t UTL_DATE_DAYS_PER_400_YEARS = 146097;

// Days per month, entry 0 unused: common years, then leap years.
static constexpr std::array<std::array<uint8_t, UTL_DATE_MONTHS + 1>, 2> utlDateMonthDays_f{{
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
}};

// Days before each month of a common year, index 0 for January.
static constexpr std::array<uint16_t, UTL_DATE_MONTHS> utlDateDaysBefore_f{
    0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

static bool utlDateLeapYear_f(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static uint32_t utlDateYearDays_f(uint32_t year)
{
    return utlDateLeapYear_f(year) ? 366 : 365;
}

static uint32_t utlDateMonthLength_f(uint32_t year, uint32_t month)
{
    return utlDateMonthDays_f[utlDateLeapYear_f(year) ? 1 : 0][month];
}

uint32_t utlDateTimeFullYear(uint8_t year)
{
    const uint32_t twoDigits = year % UTL_DATE_CENTURY;
    return twoDigits >= UTL_DATE_PIVOT ? 1900 + twoDigits : 2000 + twoDigits;
}

// ---------------------------------------------------------------- clock and epoch

void utlDateTimeFromClock(const utlCalendarTimeT *clock, utlDateTimeT *record)
{
    record->hundredths = static_cast<uint8_t>(clock->hundredths / UTL_DATE_SUBSECOND_PER_HUNDREDTH);
    record->hour = clock->hour;
    record->minute = clock->minute;
    record->second = clock->second;
    record->month = static_cast<uint8_t>(clock->month);
    record->day = clock->day;
    record->year = static_cast<uint8_t>(clock->year % UTL_DATE_CENTURY);
    record->weekday = static_cast<uint8_t>(clock->dayOfWeek);
    record->kind = UTL_DATE_TIME_KIND_DATE_TIME;
}

void utlDateTimeToClock(const utlDateTimeT *record, utlCalendarTimeT *clock)
{
    *clock = utlCalendarTimeT{};
    clock->hundredths = static_cast<uint8_t>(record->hundredths * UTL_DATE_SUBSECOND_PER_HUNDREDTH);
    clock->hour = record->hour;
    clock->minute = record->minute;
    clock->second = record->second;
    clock->month = record->month;
    clock->day = record->day;
    clock->year = static_cast<uint16_t>(utlDateTimeFullYear(record->year));
    clock->dayOfWeek = record->weekday;
}

uint32_t utlDateTimeFromEpoch(uint32_t seconds, utlDateTimeT *record)
{
    static constexpr uint32_t UTL_CALENDAR_REFUSED = 1;
    utlCalendarTimeT clock{};
    if (UtlSecondsToCalendarTime(seconds, &clock, rtcUtcOffsetGet()) == UTL_CALENDAR_REFUSED)
        return 0;
    utlDateTimeFromClock(&clock, record);
    return 1;
}

// The offset comes from the clock shim of the application core, which the
// time service feeds.
uint32_t utlDateTimeToEpoch(const utlDateTimeT *record)
{
    utlCalendarTimeT clock{};
    utlDateTimeToClock(record, &clock);
    return UtlCalendarTimeToSeconds(&clock, rtcUtcOffsetGet());
}

// ---------------------------------------------------------------- seconds

uint32_t utlDateTimeFromSeconds(int32_t seconds, utlDateTimeT *record)
{
    const int64_t magnitude = std::llabs(static_cast<int64_t>(seconds));
    record->hour = static_cast<uint8_t>(magnitude / 3600);
    record->minute = static_cast<uint8_t>(magnitude % 3600 / 60);
    record->second = static_cast<uint8_t>(magnitude % 60);
    record->month = 0;
    record->day = 0;
    record->year = 0;
    record->weekday = 0;
    record->kind = UTL_DATE_TIME_KIND_TIME;
    return seconds < 0 ? 1 : 0;
}

// Years before 1989 give negative day counts (whole years rounded down), so
// the count wraps as an unsigned word.
uint32_t utlDateTimeToSeconds(const utlDateTimeT *record)
{
    if (record->kind == UTL_DATE_TIME_KIND_NONE)
        return 0;
    const uint32_t fullYear = utlDateTimeFullYear(record->year);
    const int64_t y = static_cast<int64_t>(fullYear) - UTL_DATE_BASE_YEAR;
    const int64_t leapDays = y >= 0 ? y / 4 : -((-y + 3) / 4);
    int64_t days = static_cast<int64_t>(record->day) - 1 + leapDays + 365 * y;
    if (record->month >= 1 && record->month <= UTL_DATE_MONTHS)
        days += utlDateDaysBefore_f[record->month - 1];
    if (record->month > UTL_DATE_FEBRUARY && utlDateLeapYear_f(fullYear))
        days += 1;
    const int64_t total = ((days * 24 + record->hour) * 60 + record->minute) * 60 + record->second;
    return static_cast<uint32_t>(total);
}

uint32_t utlDateTimeHundredthsOfDay(const utlDateTimeT *record)
{
    return record->hour * 360000u + record->minute * 6000u + record->second * 100u + record->hundredths;
}

// ---------------------------------------------------------------- adding days

void utlDateTimeDaysAdd(utlDateTimeT *record, uint32_t days)
{
    if (record->month < 1 || record->month > UTL_DATE_MONTHS)
        return;
    uint32_t year = utlDateTimeFullYear(record->year);
    if (record->day < 1 || record->day > utlDateMonthLength_f(year, record->month))
        return;

    uint64_t dayOfYear = static_cast<uint64_t>(utlDateDaysBefore_f[record->month - 1]) + record->day +
                         (record->month > UTL_DATE_FEBRUARY && utlDateLeapYear_f(year) ? 1 : 0) + days;
    // Whole 400-year cycles change neither the leap years nor the year modulo
    // 100, so a huge count costs no more than 400 steps.
    if (dayOfYear > UTL_DATE_DAYS_PER_400_YEARS)
        dayOfYear -= (dayOfYear - 1) / UTL_DATE_DAYS_PER_400_YEARS * UTL_DATE_DAYS_PER_400_YEARS;
    while (dayOfYear > utlDateYearDays_f(year)) {
        dayOfYear -= utlDateYearDays_f(year);
        year++;
    }
    uint32_t month = 1;
    while (dayOfYear > utlDateMonthLength_f(year, month)) {
        dayOfYear -= utlDateMonthLength_f(year, month);
        month++;
    }
    record->month = static_cast<uint8_t>(month);
    record->day = static_cast<uint8_t>(dayOfYear);
    record->year = static_cast<uint8_t>(year % UTL_DATE_CENTURY);
    const uint64_t weekday = static_cast<uint64_t>(record->weekday) + days;
    record->weekday = static_cast<uint8_t>(weekday % UTL_DATE_DAYS_IN_WEEK);
}

// ---------------------------------------------------------------- comparisons

static uint32_t utlDateOrder_f(uint32_t a, uint32_t b)
{
    if (a < b)
        return UTL_DATE_TIME_EARLIER;
    if (a > b)
        return UTL_DATE_TIME_LATER;
    return UTL_DATE_TIME_EQUAL;
}

// Both years are widened by the record's own rule before they are compared,
// so a date after 2049 never sorts before one of the last century.
uint32_t utlDateTimeCompareFields(const utlDateTimeT *a, const utlDateTimeT *b, uint32_t flags)
{
    struct fieldT {
        uint32_t flag;
        uint32_t a;
        uint32_t b;
    };
    const std::array<fieldT, 7> fields{{
        {UTL_DATE_TIME_CMP_DATE, utlDateTimeFullYear(a->year), utlDateTimeFullYear(b->year)},
        {UTL_DATE_TIME_CMP_DATE, a->month, b->month},
        {UTL_DATE_TIME_CMP_DATE, a->day, b->day},
        {UTL_DATE_TIME_CMP_HOUR, a->hour, b->hour},
        {UTL_DATE_TIME_CMP_MINUTE, a->minute, b->minute},
        {UTL_DATE_TIME_CMP_SECOND, a->second, b->second},
        {UTL_DATE_TIME_CMP_HUNDREDTHS, a->hundredths, b->hundredths},
    }};
    for (const fieldT &field : fields) {
        if (field.flag != UTL_DATE_TIME_CMP_DATE && (flags & field.flag) == 0)
            continue;
        const uint32_t order = utlDateOrder_f(field.a, field.b);
        if (order != UTL_DATE_TIME_EQUAL)
            return order;
    }
    return UTL_DATE_TIME_EQUAL;
}

uint32_t utlDateCompare(const utlDateTimeT *a, const utlDateTimeT *b)
{
    return utlDateTimeCompareFields(a, b, UTL_DATE_TIME_CMP_DATE);
}

uint32_t utlDateTimeCompare(const utlDateTimeT *a, const utlDateTimeT *b)
{
    return utlDateTimeCompareFields(a, b, UTL_DATE_TIME_CMP_ALL);
}

uint32_t utlDateTimeInRange(const utlDateTimeT *record)
{
    if (record->year < UTL_DATE_FIRST_LATE_YEAR || record->year >= UTL_DATE_PIVOT)
        return 1;
    if (record->year == UTL_DATE_FIRST_LATE_YEAR && record->day <= UTL_DATE_LAST_DAY_OF_38)
        return 1;
    return 0;
}

void utlDateTimeDefault(utlDateTimeT *record)
{
    *record = utlDateTimeT{.hundredths = 0,
                           .hour = 1,
                           .minute = 1,
                           .second = 0,
                           .month = 1,
                           .day = 1,
                           .year = 80,
                           .weekday = 1,
                           .kind = UTL_DATE_TIME_KIND_DATE_TIME};
}
