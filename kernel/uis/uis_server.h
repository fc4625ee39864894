// The unit information service's component "UisServer" (kernel image, on
// the framework thread "Unit_Information_Service"): the inventory of units,
// their bays and every component by class and instance, kept as opaque
// records; the start-up phases the other services wait for; and the
// subscribers told when components of a class were added or removed. The
// discovery service fills it at every boot; nothing is kept across boots.
#pragma once

#include "svr_api.h"

inline constexpr char UIS_SERVER_THREAD_NAME[] = "Unit_Information_Service";

// Creates the service's thread and component; called after SvrInitialise
// and before SvrStartThreads. Once only (FUNCTION_CAN_ONLY_BE_CALLED_ONCE
// afterwards); the framework's status of the creation otherwise.
svrStatusT UisServerCreate();

// The component's getters: its name "UisServer", its interface version and
// its callbacks (for SvrComponentCreateV2).
const char *UisGetComponentName();
uint32_t UisGetVersion();
const svrRequiredInterfaceT *UisGetRequiredInterface();
