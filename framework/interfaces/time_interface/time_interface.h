// Client library of the time service: the named interface "TimeService"
// (interface version 1, a version-1 interface). The service keeps the
// system time (UTC), the UTC offset that gives local time, and three lists
// of subscribers told about changes. This library fixes the eight
// primitives and their message contents for both sides.
//
// A blocking request whose transaction cannot be started, sent or answered
// is the fatal trap UTL_TRAP_SERVER_CONNECTION_LOST on the calling thread.
#pragma once

#include "svr_api.h"
#include "utl_calendar.h"
#include "utl_types.h"

inline constexpr char TIME_INTERFACE_NAME[] = "TimeService";
inline constexpr uint32_t TIME_INTERFACE_VERSION = 1;

enum : uint16_t {
    TIME_PRIM_SYSTEM_TIME_GET = 1,        // reply: structure 16, value status
    TIME_PRIM_SYSTEM_TIME_SET = 2,        // request: structure 16; reply: value status
    TIME_PRIM_LOCAL_TIME_GET = 3,         // reply: structure 16, value status
    TIME_PRIM_UTC_OFFSET_GET = 4,         // reply: value offset, value status
    TIME_PRIM_UTC_OFFSET_SET = 5,         // request: value offset; reply: value status
    TIME_PRIM_TIME_CHANGE_NOTIFY = 6,     // notification: structure 16 before, structure 16 after
    TIME_PRIM_UTC_OFFSET_NOTIFY = 7,      // notification: value previous, value new
    TIME_PRIM_DAY_CHANGE_NOTIFY = 8,      // notification: empty, at local midnight
};

using timeStatusT = uint32_t;

enum : timeStatusT {
    TIME_SUCCESS = 0,
    TIME_FAILURE = 1,            // client: no interface, or a reply without its status or record
    TIME_NULL_POINTER = 2,       // client: a required out-pointer is NULL
    TIME_OUT_OF_RANGE = 3,       // a UTC offset outside TIME_UTC_OFFSET_MIN..MAX
    TIME_CLOCK_ERROR = 4,        // the clock could not be read
    TIME_CONVERSION_FAILED = 5,  // the clock's seconds give no date-and-time record
    TIME_INVALID_TIME = 6,       // a set request with a bad hour, minute or second
    TIME_INVALID_DATE = 7,       // a set request with a bad year, month or day
    TIME_NOT_SET = 8,            // the clock has never been set
};

// The UTC offset in seconds (local time = UTC + offset), inclusive bounds.
inline constexpr int32_t TIME_UTC_OFFSET_MIN = -50400;
inline constexpr int32_t TIME_UTC_OFFSET_MAX = 43200;

// ---------------------------------------------------------------- the record

// The date-and-time record travels as a 16-byte big-endian structure:
// hundredths, hour, minute, second (a byte each), month (4 bytes), day,
// reserved (a byte each), year (2 bytes), day of the week (4 bytes).
inline constexpr uint32_t TIME_RECORD_SIZE = 16;

void TimeRecordEncode(const utlCalendarTimeT *record, uint8_t (&image)[TIME_RECORD_SIZE]);
void TimeRecordDecode(const uint8_t (&image)[TIME_RECORD_SIZE], utlCalendarTimeT *record);

// ---------------------------------------------------------------- operations

// Registers "TimeService", waiting until the service exists: TIME_SUCCESS,
// or TIME_FAILURE. Called once before any other operation; until then the
// requests give TIME_FAILURE and the registrations FALSE.
timeStatusT TimeInitialise();
// The same registration for the application's start-up: TRUE when
// registered (TimeInitialise gave TIME_SUCCESS).
BOOL TimeInterfaceInitialise();

// The system time (UTC) or the local time into *record: the service's
// status; TIME_NULL_POINTER without any request for a NULL record. The
// record is written only when the reply holds one.
timeStatusT TimeIfaceSystemTimeGet(utlCalendarTimeT *record);
timeStatusT TimeIfaceLocalTimeGet(utlCalendarTimeT *record);
// Sets the system time (UTC): TIME_SUCCESS, TIME_INVALID_TIME, TIME_INVALID_DATE.
timeStatusT TimeIfaceSystemTimeSet(const utlCalendarTimeT *record);
timeStatusT TimeIfaceUtcOffsetGet(int32_t *offset);
// TIME_SUCCESS, or TIME_OUT_OF_RANGE with the offset left as it was.
timeStatusT TimeIfaceUtcOffsetSet(int32_t offset);

// Subscribers' functions, called on the registering thread from its event
// loop with the subscription key first; the records are valid only during
// the call.
using timeChangeFuncT = void (*)(svrHandleT subscriptionKey, const utlCalendarTimeT *previousTime,
                                 const utlCalendarTimeT *newTime);
using timeUtcOffsetFuncT = void (*)(svrHandleT subscriptionKey, int32_t previousOffset,
                                    int32_t newOffset);
using timeDayChangeFuncT = void (*)(svrHandleT subscriptionKey);

// Subscriptions, kept by the service until cancelled: every set of the
// system time; every UTC-offset set request, also a refused one (then both
// offsets are equal); every local midnight. TRUE when the subscription was
// started; the key goes to *subscriptionKey.
BOOL TimeIfaceTimeChangeNotifyRegister(timeChangeFuncT function, svrHandleT *subscriptionKey);
BOOL TimeIfaceUtcOffsetNotifyRegister(timeUtcOffsetFuncT function, svrHandleT *subscriptionKey);
BOOL TimeIfaceDayChangeNotifyRegister(timeDayChangeFuncT function, svrHandleT *subscriptionKey);
// Ends a subscription: the framework's status of the stop.
svrStatusT TimeIfaceNotifyCancel(svrHandleT subscriptionKey);
