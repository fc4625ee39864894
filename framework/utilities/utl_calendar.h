// Calendar conversions between seconds since 1970 and a date-and-time record,
// for the years 1980 to 2037.
#pragma once

#include "utl_types.h"

// The 16-byte date-and-time record (also carried by the time service).
struct utlCalendarTimeT {
    uint8_t hundredths;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint32_t month;      // 1..12
    uint8_t day;         // 1..31
    uint8_t reserved;
    uint16_t year;
    uint32_t dayOfWeek;  // 0 Sunday .. 6 Saturday
};
static_assert(sizeof(utlCalendarTimeT) == 16);

inline constexpr uint32_t UTL_CALENDAR_SECONDS_MIN = 315532800;  // 1980-01-01 00:00:00
inline constexpr uint32_t UTL_CALENDAR_SECONDS_MAX = 0x7FFFFFFF;

// TRUE when valid; code (optional) 0, or the first failed test: 2 year,
// 3 month, 4 day (1..31 and within the month; February has 29 days in
// every year divisible by 4), 9 29 February of another year, 6 hour,
// 7 minute, 8 second.
BOOL UtlCalendarTimeCheck(const utlCalendarTimeT *record, uint32_t *code);
uint32_t UtlYearSeconds(uint32_t year);
// Days of the month (0 for a month outside 1..12).
uint32_t UtlMonthDays(uint32_t year, uint32_t month);
// 0 Sunday .. 6 Saturday, Gregorian (0 for a month outside 1..12).
uint32_t UtlDateDayOfWeek(uint32_t year, uint32_t month, uint32_t day);
// Fills the record from seconds + offset. 1 (record untouched) for seconds
// outside UTL_CALENDAR_SECONDS_MIN..MAX or an offset reaching before 1970;
// else the check code of the result.
uint32_t UtlSecondsToCalendarTime(uint32_t seconds, utlCalendarTimeT *record, int32_t offset);
// Seconds of the record minus offset; the record is not checked.
uint32_t UtlCalendarTimeToSeconds(const utlCalendarTimeT *record, int32_t offset);
uint32_t UtlTimeToCalendarTime(const uint32_t *seconds, utlCalendarTimeT *record);
// Writes {seconds, 0} and returns the seconds.
uint32_t UtlCalendarTimeToTime(const utlCalendarTimeT *record, uint32_t time[2]);
// 1 when a is earlier, 2 when later, 0 when equal.
uint32_t UtlCalendarTimeCompare(const utlCalendarTimeT *a, const utlCalendarTimeT *b);
