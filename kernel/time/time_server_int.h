// Internals of the time service shared by its files. Everything here runs
// on the service's thread.
#pragma once

#include "time_interface.h"
#include "time_server.h"

// The server API object the component got at start-up.
extern const svrApiV2T *timeSvrApiPt_g;

// 1980-01-01 00:00:01: the time of a chip that cannot give one.
inline constexpr uint32_t TIME_EPOCH_SECONDS = 315532801;
inline constexpr uint32_t TIME_SECONDS_PER_DAY = 86400;
inline constexpr uint32_t TIME_HALF_DAY_SECONDS = 43200;

// The service's texts.
inline constexpr char TIME_TEXT_OUT_OF_BOUNDS[] =
    "\r\n [TimeService:Info] Time out of bounds (%u) resetting to epoch.\r\n";
inline constexpr char TIME_TEXT_NOT_SET[] = "\r\n [TimeService:Info] Time not set yet.\r\n";
inline constexpr char TIME_TEXT_DRIVER_ERROR[] = "\r\n [TimeService:Error] Driver error %u.\r\n";
inline constexpr char TIME_TEXT_CONVERSION_ERROR[] =
    "\r\n [TimeService:Error] Time conversion error %u.\r\n";

// ---------------------------------------------------------------- replies

// A new message; a creation failure is an assertion.
svrHandleT TimeServerMessageCreate();
// Sends the reply of a two-way request and stops the transaction.
void TimeServerReply(svrHandleT transaction, svrHandleT reply);

// ---------------------------------------------------------------- the time

// Takes the clocks (the chip's clock and a virtual clock of the system
// clock) and starts the time from the chip: the chip's time, 1980-01-01
// 00:00:01 for a chip time before 1980 (the chip is rewritten with it), or
// for a chip that cannot give one (the status it gave is kept).
void TimeServerClockStart();
// The current system time with the hourly chip check: the status (0, or
// TIME_CLOCK_ERROR / TIME_NOT_SET while the chip has not given a time).
timeStatusT TimeServerSystemTimeGet(uint32_t *seconds);
// Sets the time (a checked date): the system time, the chip, the time
// subscribers (told the old and new date) and the day timer.
void TimeServerSystemTimeSet(uint32_t seconds);
int32_t TimeServerUtcOffsetGet();
void TimeServerUtcOffsetSet(int32_t offset);

// ---------------------------------------------------------------- the day timer

// Milliseconds from `seconds` to 999 ms into the next day: to the end of
// 23:59:59 of its date, a day more when that is less than half a day away
// and `seconds` is less than half a day after the last day tick
// (`dayReference`); a whole day when `seconds` has no date.
uint64_t TimeServerDayRemainingMs(uint32_t seconds, uint32_t dayReference);
// The time of the last day tick, and moving it (a time set shifts it by
// as much as it moves the time).
uint32_t TimeServerDayReferenceGet();
void TimeServerDayReferenceSet(uint32_t dayReference);
// Creates the one-shot day timer for the end of the day of `seconds`.
svrStatusT TimeServerDayTimerStart(uint32_t seconds);
// Arms it again for the end of the day of `seconds`.
void TimeServerDayTimerRestart(uint32_t seconds);

// ---------------------------------------------------------------- requests

void TimeServerSystemTimeGetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerSystemTimeSetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerLocalTimeGetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerUtcOffsetGetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerUtcOffsetSetHandle(svrHandleT transaction, svrHandleT request);

// ---------------------------------------------------------------- subscribers

// Primitives 6, 7 and 8: enter the subscriber in that primitive's set (a
// client in it already is not entered again); the stop handler takes it
// out of any.
BOOL TimeServerTimeChangeNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL TimeServerUtcOffsetNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL TimeServerDayChangeNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void TimeServerNotifyStop(svrHandleT notificationHandle);
// The shutdown empties the time-change and day-tick sets.
void TimeServerSubscribersShutdown();
// Tell the subscribers of primitive 6 (the dates before and after a set),
// of primitive 7 (the offsets before and after a set request) and of
// primitive 8 (a new day).
void TimeServerTimeChangeNotify(const utlCalendarTimeT *previousTime,
                                const utlCalendarTimeT *newTime);
void TimeServerUtcOffsetNotify(int32_t previousOffset, int32_t newOffset);
void TimeServerDayChangeNotify();
