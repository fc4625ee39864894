// IPv4 multicast routing and IGMP snooping told that a trunk's master took
// over its members' groups. Neither keeps groups on trunks yet: nothing to move.
#pragma once

#include <cstdint>

#include "swi.h"

void ipMRouteTrunkMasterUpdate(const switchPortMapT *ports, absPortNumT master);
void igmpSnoopTrunkMasterUpdate(uint32_t vid, const switchPortMapT *ports, absPortNumT master);
