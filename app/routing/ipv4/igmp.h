// IGMP as application start reaches it.
#pragma once

#include <cstdint>

// The start-up step of IGMP, run once at the end of application start.
void igmpStartupTimerStart();

struct switchPktT;
// 1 when IGMP snooping filters the software flood of the frame: snooping
// is enabled, kind 2 or more, not IGMP and not the exempt destination.
// IGMP snooping does not run yet, so 0.
uint32_t igmpSnoopFloodFilterApplies(const switchPktT *packet, uint32_t kind);
