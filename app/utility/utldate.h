// The application's compact date and time record and its arithmetic.
#pragma once

#include <cstdint>

#include "utl_calendar.h"

// Nine bytes; the year is kept modulo 100 and widened with the pivot 80
// (80..99 are 1980..1999, 0..79 are 2000..2079) wherever a full year is needed,
// comparisons included.
struct utlDateTimeT {
    uint8_t hundredths;  // 0..99
    uint8_t hour;        // 0..23
    uint8_t minute;      // 0..59
    uint8_t second;      // 0..59
    uint8_t month;       // 1..12
    uint8_t day;         // 1..31
    uint8_t year;        // year modulo 100
    uint8_t weekday;     // as the clock gives it
    uint8_t kind;        // UTL_DATE_TIME_KIND_*
};
static_assert(sizeof(utlDateTimeT) == 9);

inline constexpr uint8_t UTL_DATE_TIME_KIND_NONE = 0;       // not set
inline constexpr uint8_t UTL_DATE_TIME_KIND_TIME = 1;       // time of day or duration only
inline constexpr uint8_t UTL_DATE_TIME_KIND_DATE_TIME = 2;  // date and time

// Fields compared by utlDateTimeCompareFields besides year, month and day.
inline constexpr uint32_t UTL_DATE_TIME_CMP_DATE = 0x07;
inline constexpr uint32_t UTL_DATE_TIME_CMP_HOUR = 0x08;
inline constexpr uint32_t UTL_DATE_TIME_CMP_MINUTE = 0x10;
inline constexpr uint32_t UTL_DATE_TIME_CMP_SECOND = 0x20;
inline constexpr uint32_t UTL_DATE_TIME_CMP_HUNDREDTHS = 0x40;
inline constexpr uint32_t UTL_DATE_TIME_CMP_ALL = 0x7F;

// Results of the comparisons.
inline constexpr uint32_t UTL_DATE_TIME_EQUAL = 0;
inline constexpr uint32_t UTL_DATE_TIME_EARLIER = 1;
inline constexpr uint32_t UTL_DATE_TIME_LATER = 2;

// The full year of a two-digit year (pivot 80).
uint32_t utlDateTimeFullYear(uint8_t year);

// Fills the record from the framework's calendar record (year modulo 100,
// hundredths = sub-second byte / 10), kind 2.
void utlDateTimeFromClock(const utlCalendarTimeT *clock, utlDateTimeT *record);
// Fills the calendar record (full year by the pivot 80, sub-second byte = hundredths x 10).
void utlDateTimeToClock(const utlDateTimeT *record, utlCalendarTimeT *clock);
// Local date and time of seconds since 1970 (UTC); 1 on success, 0 for a
// time before 1980 (record untouched).
uint32_t utlDateTimeFromEpoch(uint32_t seconds, utlDateTimeT *record);
// Seconds since 1970 (UTC) of a local date and time.
uint32_t utlDateTimeToEpoch(const utlDateTimeT *record);

// A duration as hours (modulo 256), minutes and seconds, kind 1; 1 when the
// count was negative, else 0.
uint32_t utlDateTimeFromSeconds(int32_t seconds, utlDateTimeT *record);
// Seconds since 1 January 1989 00:00:00 (hundredths ignored); 0 for kind 0.
uint32_t utlDateTimeToSeconds(const utlDateTimeT *record);
uint32_t utlDateTimeHundredthsOfDay(const utlDateTimeT *record);

// Moves a valid date forward by `days` (weekday too); an invalid date is left alone.
void utlDateTimeDaysAdd(utlDateTimeT *record, uint32_t days);
// The interval from `from` to `to` as signed minutes and seconds 0..59;
// both 0 when the records are invalid or `to` is earlier by more than seconds.
void utlDateTimeDiff(const utlDateTimeT *from, const utlDateTimeT *to, int32_t *minutes,
                     int32_t *seconds);

// UTL_DATE_TIME_EARLIER when a is earlier, _LATER when later, _EQUAL when
// equal: year, month and day always, the other fields by flag.
uint32_t utlDateTimeCompareFields(const utlDateTimeT *a, const utlDateTimeT *b, uint32_t flags);
uint32_t utlDateCompare(const utlDateTimeT *a, const utlDateTimeT *b);      // date only
uint32_t utlDateTimeCompare(const utlDateTimeT *a, const utlDateTimeT *b);  // every field
// 0 for the two-digit years 38..79 (past what seconds since 1970 can hold),
// except 38 with a day of 17 or less; else 1.
uint32_t utlDateTimeInRange(const utlDateTimeT *record);
// 1 January 1980 01:01:00.00, weekday 1, kind 2.
void utlDateTimeDefault(utlDateTimeT *record);
