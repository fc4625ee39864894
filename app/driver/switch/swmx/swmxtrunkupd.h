// The chip layer's bookkeeping after ports joined (1) or left (0) a trunk:
// the stations learnt on those ports as single ports are forgotten, so that
// they are learnt again on the trunk (or on the port alone).
#pragma once

#include <cstdint>

#include "swi.h"

struct switchTrunkT;
void swmxTrunkPortsUpdate(const switchPortMapT *ports, switchTrunkT *trunk, uint32_t joined);
