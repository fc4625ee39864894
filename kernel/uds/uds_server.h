// The unit discovery service's component "UdsServer" (kernel image, on the
// framework thread "Unit_Discovery_Service"). At start-up it identifies the
// main board from the boot information, resets its switch chips, records
// its components, bays and unit record (with the personality from the
// hardware database) in the unit information service and checks its bays;
// it publishes the start-up phases 1, 2 and 3 as each stage is done.
// Afterwards the environment monitor's module hooks drive the bay checks.
#pragma once

#include "svr_api.h"

#include <cstdint>

inline constexpr char UDS_SERVER_THREAD_NAME[] = "Unit_Discovery_Service";

// The component's getters: its name "UdsServer", its interface version and
// its callbacks (for SvrComponentCreateV2).
const char *UdsGetComponentName();
uint32_t UdsGetComponentVersion();
const svrRequiredInterfaceT *UdsGetRequiredInterface();

// The checks of a bay: a full check (a board may have been inserted or
// removed), an insertion check (nothing is done while the bay holds a
// board) and a removal check (nothing is done while it is empty).
inline constexpr uint32_t UDS_BAY_CHECK_FULL = 1;
inline constexpr uint32_t UDS_BAY_CHECK_INSERTION = 2;
inline constexpr uint32_t UDS_BAY_CHECK_REMOVAL = 3;
inline constexpr uint32_t UDS_BAY_STATUS_SUCCESS = 0;
inline constexpr uint32_t UDS_BAY_STATUS_INVALID = 1;   // bay above 3 or an unknown check
inline constexpr uint32_t UDS_BAY_STATUS_NO_RECORD = 2; // the bay record could not be read

// Checks bay 0 to 3 of board `unit` (the main board is 0): detects the
// board in it, configures an inserted one, deconfigures a removed one and
// updates the bay record. UDS_BAY_STATUS_*; a board that fails its
// configuration is still recorded (state 4) and the check succeeds.
uint32_t UdsBayCheck(uint32_t unit, uint32_t bay, uint32_t check);
