// MLD snooping told that a trunk's master took over its members' groups;
// it keeps no groups on trunks yet.
#pragma once

#include <cstdint>

#include "swi.h"

void mldSnoopTrunkMasterUpdate(uint32_t vid, const switchPortMapT *ports, absPortNumT master);
