// The clock shim: the application's date, time and UTC offset as the time
// service keeps them, with the time-zone names, the SET DATE / SET TIME and
// SHOW TIME commands, the clock's configuration line and the change
// notifications that keep the cached reading and the time of day current.
//
// rtcDateTimeGet, rtcTimeGet, rtcUtcOffsetGet and rtcFixtureSet are declared
// with the core's words in sys.h; a reading's validity is in the record's
// last byte (UTL_DATE_TIME_KIND_NONE when the service gave no time). While
// a test's fixture is set (rtcFixtureSet) the local readings and the offset
// are the fixture's; rtcFixtureSet(nullptr, 0) gives them back to the service.
#pragma once

#include <cstdint>

#include "sys.h"
#include "time_interface.h"
#include "utlcmd.h"
#include "utldate.h"
#include "utlprint.h"

// The System module's id: the clock's messages and log messages are its own.
inline constexpr uint32_t RTC_MODULE_SYSTEM = 34;

// Module 34's messages of the clock.
inline constexpr uint32_t RTC_MSG_INVALID_DATE = 273;
inline constexpr uint32_t RTC_MSG_INVALID_TIME = 274;
inline constexpr uint32_t RTC_MSG_ILLEGAL_ZONE = 317;
inline constexpr uint32_t RTC_MSG_TIME_IS = 318;
inline constexpr uint32_t RTC_MSG_TIME_NOT_SET = 319;
// Module 34's message while a measurement (such as the CPU load) has no
// data yet.
inline constexpr uint32_t SYS_MSG_NO_DATA = 320;

// Where a clock setting came from, as stacking is told: typed here, or taken
// from another unit of the stack.
inline constexpr uint32_t RTC_SOURCE_LOCAL = 0;
inline constexpr uint32_t RTC_SOURCE_STACK = 1;

// The time-zone table's special offsets, passed on to the time service as
// they are: no offset, and the default offset.
inline constexpr int32_t RTC_OFFSET_NONE = 10000000;
inline constexpr int32_t RTC_OFFSET_DEFAULT = 9999999;

// Room for a formatted offset: a time-zone keyword or "+hh:mm:ss".
inline constexpr uint32_t RTC_OFFSET_TEXT_SIZE = 16;

// ---------------------------------------------------------------- reading

// The UTC date and time into *record: TRUE when the service gave one (then
// the last byte says date and time), FALSE with the last byte
// UTL_DATE_TIME_KIND_NONE. The cached (local) reading is not touched.
BOOL rtcUtcDateTimeGet(utlDateTimeT *record);
// The last local reading (refreshed by every reading, setting and notification).
const utlDateTimeT *rtcDateTimeCacheGet();
// Sets the UTC offset in seconds: the time service's status.
timeStatusT rtcUtcOffsetSet(int32_t offset);
// Milliseconds since midnight of the record's time of day.
uint32_t sysTimeOfDayToMs(const utlDateTimeT *record);

// Summer time: the shim keeps no rule of its own, NTP's questions get the
// answers of a clock without one.
void rtcSummerTimeUpdate();
BOOL rtcSummerTimeActive();
int32_t rtcSummerTimeOffsetGet();

// ---------------------------------------------------------------- setting

// Sets the local date and/or time from the record (its two-digit year above
// 79 is of the 1900s, else of the 2000s); a part not given is kept from the
// clock, or for a clock never set is 00:00:00 or 1 January 2000. Stacking
// is told of every setting written. The time service's status; a failed
// reading of the clock writes nothing and tells stacking nothing.
timeStatusT rtcDateTimeSet(const utlDateTimeT *record, BOOL timeValid, BOOL dateValid);
// The same for a time taken from another unit of the stack.
timeStatusT rtcDateTimeSetFromStack(const utlDateTimeT *record, BOOL timeValid, BOOL dateValid);

// Who hears of every clock setting (stacking's time synchronisation), with
// the setting's source; nullptr for nobody. Until the stacking module is in
// the image nobody is told.
using rtcStackTimeSetFuncT = void (*)(uint32_t source);
void rtcStackTimeSetHookSet(rtcStackTimeSetFuncT hook);

// ---------------------------------------------------------------- time zones

// A time-zone keyword or a signed hh:mm:ss offset (no sign: positive,
// -14:00:00 to +12:00:00) sets the UTC offset: TRUE. Else message 317 to
// the handle, the offset unchanged, FALSE.
BOOL rtcUtcOffsetParse(utlPrintHandleT handle, const char *value);
// The first time-zone keyword with exactly this offset (*named 1), else the
// sign and hh:mm:ss of the offset (*named 0). text holds RTC_OFFSET_TEXT_SIZE.
void rtcUtcOffsetFormat(int32_t offset, char *text, uint32_t *named);

// ---------------------------------------------------------------- display

// Prints the date, time and zone (message 318), or message 319 when the
// clock has no time.
void rtcTimeShow(utlPrintHandleT handle);
// The clock's lines of the System module's configuration: the UTC offset
// when it is not zero; date and time are never written.
void rtcConfigWrite(utlPrintHandleT handle);

// The command records of SET DATE and SET TIME (one record) and of SHOW
// TIME, which the SET and SHOW tables name.
extern const utlCmdRecordT rtcSetDateTimeRecord_g;
extern const utlCmdRecordT rtcShowTimeRecord_g;

// ---------------------------------------------------------------- notifications

// Reads the clock into the cache and subscribes to the time service's day
// changes, time changes and UTC-offset changes: TRUE when all three
// subscriptions were started.
BOOL rtcInitialise();
