// The time service's component "TimeService" (kernel image, on the
// framework thread "Time_Service"): the unit's local date and time, the
// UTC offset (seconds added to local time to give UTC, 0 at start), and
// the subscribers told of time sets, offset set requests and the start of
// every new day.
//
// The time counts on a virtual clock of the system clock plus an offset;
// it comes from the battery-backed clock chip (the OS clock
// "VekRealTimeClock") at start-up, is compared with the chip at most once
// an hour, and is written to the chip whenever it is set. A chip that has
// no valid time starts the service at 1980-01-01 00:00:01 and every time
// reading answers TIME_NOT_SET until the time is set.
#pragma once

#include "svr_api.h"

inline constexpr char TIME_SERVICE_THREAD_NAME[] = "Time_Service";

// The component's name "TimeService", its interface version and its
// callbacks, for the component's creation.
const char *TimeGetComponentName();
uint32_t TimeGetVersion();
const svrRequiredInterfaceT *TimeGetRequiredInterface();
// Hands the created component to the service before SvrStartThreads; the
// primitives are registered on it when the thread starts. Once only
// (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards).
svrStatusT TimeComponentHandleSet(svrHandleT component);

// The whole service on a thread of its own with the kernel's parameters
// for it ("Time_Service", 127, 0x1000, 60 s, queue 20, overflow limit 10),
// for hosts that run it without the kernel's start-up; called after
// SvrInitialise and before SvrStartThreads. Once only
// (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards); the framework's status of
// the creation otherwise.
svrStatusT TimeServiceCreate();
