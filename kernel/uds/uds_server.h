// The unit discovery service's component "UdsServer" (kernel image, on the
// framework thread "Unit_Discovery_Service"). At start-up it enters the main
// board's components, bays and unit record into the unit information service
// from the board description in the board directory, and publishes the
// start-up phases 1, 2 and 3 in that order as each stage is entered.
#pragma once

#include "svr_api.h"

#include <cstdint>

inline constexpr char UDS_SERVER_THREAD_NAME[] = "Unit_Discovery_Service";

// The component's getters: its name "UdsServer", its interface version and
// its callbacks (for SvrComponentCreateV2).
const char *UdsGetComponentName();
uint32_t UdsGetComponentVersion();
const svrRequiredInterfaceT *UdsGetRequiredInterface();
