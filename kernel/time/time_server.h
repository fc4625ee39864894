// The time service's component "TimeService" (kernel image, on the
// framework thread "Time_Service"): the system time (UTC), the UTC offset
// that gives local time, and the subscribers told of time sets, offset set
// requests and local midnights. Midnights come from a framework timer armed
// for the next local midnight, armed again after each day change, each time
// set and each accepted offset change (local midnight moves with both).
//
// The clock is the host's real-time clock plus a correction that setting
// the time stores; the correction and the UTC offset are kept in the board
// directory, so they outlive a restart. The host clock is always set, so
// the service never answers TIME_NOT_SET.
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
