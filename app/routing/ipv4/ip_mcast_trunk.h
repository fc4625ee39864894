// IGMP snooping told that a trunk's master took over its members' groups.
// It keeps no groups on trunks yet: nothing to move.
#pragma once

#include <cstdint>

#include "swi.h"

void igmpSnoopTrunkMasterUpdate(uint32_t vid, const switchPortMapT *ports, absPortNumT master);
