// The hardware MAC table walked entry by entry, as the VLAN MIB reads it.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWMX_FDB_LEARNED = 3;  // a dynamic entry
inline constexpr uint32_t SWMX_FDB_STATIC = 5;   // an entry management made

struct swmxFdbEntryT {
    uint32_t vid;
    uint8_t mac[6];
    absPortNumT port;  // SWITCH_PORT_NONE for a trunk, a group or the CPU
    uint32_t status;   // SWMX_FDB_LEARNED or SWMX_FDB_STATIC
};
// Calls fn(entry) for every entry of the table, VLAN by VLAN in VID order,
// while it answers true.
using swmxFdbVisitT = bool (*)(const swmxFdbEntryT &entry, void *data);
void swmxVlanFdbWalk(swmxFdbVisitT fn, void *data);
