// The ping MIB of module Ping: an SNMP manager sets the ping parameters,
// starts and stops one ping under owner 15 and reads its results.
#pragma once

#include <cstdint>

#include "ping.h"
#include "sys_product.h"

// The module's branch of the private enterprise subtree; below it .1 the
// settings table (rows 1 defaults, 2 SNMP ping), .2.0 the control, .3.n.0 the
// results of the latest SNMP ping.
inline constexpr uint32_t PING_MIB_BRANCH[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, PING_MODULE_ID};
inline constexpr uint8_t PING_MIB_BRANCH_LENGTH = sizeof(PING_MIB_BRANCH) / sizeof(PING_MIB_BRANCH[0]);

// The enterprise-specific trap sent when an SNMP ping completes with its trap
// flag set.
inline constexpr uint32_t PING_MIB_TRAP_COMPLETE = 1;

// Registers the objects, creates the SNMP ping row from the defaults and
// clears the trap flags (module start).
void pingMibInit();
