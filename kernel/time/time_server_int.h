// Internals of the time service shared by its files. Everything here runs
// on the service's thread.
#pragma once

#include "time_interface.h"
#include "time_server.h"

// The server API object the component got at start-up.
extern const svrApiV2T *timeSvrApiPt_g;

inline constexpr int64_t TIME_MS_PER_SECOND = 1000;
inline constexpr int64_t TIME_MS_PER_DAY = 86400 * TIME_MS_PER_SECOND;

// ---------------------------------------------------------------- replies

// A new message; a creation failure is an assertion.
svrHandleT TimeServerMessageCreate();
// Sends the reply of a two-way request and stops the transaction.
void TimeServerReply(svrHandleT transaction, svrHandleT reply);

// ---------------------------------------------------------------- clock

// Reads the kept correction and offset from the board directory; without a
// state file both are 0. A file that does not read back is reported as bad
// stored data (recoverable trap 3) and left as it is until the next change.
void TimeServerStateLoad();
// The clock now, milliseconds since 1970 UTC; FALSE when the host clock
// cannot be read.
BOOL TimeServerClockRead(int64_t *milliseconds);
// Makes the clock read `milliseconds` now and keeps the new correction;
// FALSE (nothing changed) when the host clock cannot be read or the state
// cannot be kept.
BOOL TimeServerClockSet(int64_t milliseconds);
int32_t TimeServerUtcOffsetGet();
// Stores an offset already checked; FALSE (nothing changed) when the state
// cannot be kept.
BOOL TimeServerUtcOffsetSet(int32_t offset);

// ---------------------------------------------------------------- requests

void TimeServerSystemTimeGetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerSystemTimeSetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerLocalTimeGetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerUtcOffsetGetHandle(svrHandleT transaction, svrHandleT request);
void TimeServerUtcOffsetSetHandle(svrHandleT transaction, svrHandleT request);

// ---------------------------------------------------------------- subscribers

// Primitives 6, 7 and 8: enter the subscriber in that primitive's list; the
// stop handler takes it out of any.
BOOL TimeServerTimeChangeNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL TimeServerUtcOffsetNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL TimeServerDayChangeNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void TimeServerNotifyStop(svrHandleT notificationHandle);
// Tell the subscribers of primitive 6 (the times before and after a set)
// and of primitive 7 (the offsets before and after a set request).
void TimeServerTimeChangeNotify(const utlCalendarTimeT *previousTime,
                                const utlCalendarTimeT *newTime);
void TimeServerUtcOffsetNotify(int32_t previousOffset, int32_t newOffset);
// Creates the midnight timer and arms it for the next local midnight.
svrStatusT TimeServerMidnightTimerStart();
// Arms it again for the next local midnight (after the clock or the offset changed).
void TimeServerMidnightTimerRestart();
