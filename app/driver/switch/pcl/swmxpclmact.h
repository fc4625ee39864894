// The allocator's kit action requests: what the create and update of a
// kit action share.
#pragma once

#include <cstdint>

#include "swmxpclmallocint.h"

// The report of an invalid drop precedence, by the operation that builds.
inline constexpr char SWMX_PCL_CREATE_DP_INVALID[] =
    "swmxPclAllocatorRuleCreatePceActions: (%u) dropPrecedence invalid: %u. Default to Red\r\n";
inline constexpr char SWMX_PCL_UPDATE_DP_INVALID[] =
    "swmxPclAllocatorRuleUpdatePceActions: (%u) dropPrecedence invalid: %u. Default to Red\r\n";

// The kit request of an action record on a device (family-6 devices mark
// with every flag set for the frame-driven marking commands).
void swmxPclActionRequestBuild(uint32_t devNum, const swmxPclActionT &action, const char *invalidFormat,
                               kitActionRequestT *request);
// Whether the action's frames go through its traffic conditioner.
bool swmxPclActionHasTrafficCond(const swmxPclActionT &action);
// Binds (1) or unbinds (0) a traffic conditioner of the device to an action.
GT_STATUS swmxPclActionTrafficCondBind(uint32_t devNum, uint32_t actionId, uint32_t trafficCondId, uint32_t bind);
