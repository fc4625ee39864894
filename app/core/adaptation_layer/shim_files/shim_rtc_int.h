// What the clock shim's files share: the cached reading, the time of day,
// the log's source name and the message texts' slots.
#pragma once

#include "shim_rtc.h"

// Source name of the clock's log messages.
inline constexpr char RTC_LOG_SOURCE[] = "shim_rtc";
// Log message type SYSINFO and the severity of the clock's change messages.
inline constexpr uint32_t RTC_LOG_TYPE_SYSINFO = 51;
inline constexpr uint32_t RTC_LOG_SEVERITY = 2;

// Forgets the local time kept between readings: the next kept reading asks
// the service (after every change of the time or the offset).
void rtcTimeKeptForget();
// Reads the local clock into the cache: TRUE when the reading is valid.
BOOL rtcCacheRefresh();
// Puts a reading into the cache.
void rtcCacheStore(const utlDateTimeT *record);
// Sets the time of day from the record's time.
void rtcTimeOfDaySet(const utlDateTimeT *record);
// The two-digit year of a record as a full year: above 79 of the 1900s,
// else of the 2000s.
uint32_t rtcFullYear(uint8_t year);
// A reading that failed: a record whose last byte says it holds no time.
void rtcReadingInvalidate(utlDateTimeT *record);
