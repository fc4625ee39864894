// The chip layer's bookkeeping after ports joined (1) or left (0) a trunk:
// the stations learnt on those ports as single ports are forgotten, so that
// they are learnt again on the trunk (or on the port alone).
#pragma once

#include <cstdint>

#include "swi.h"

struct switchTrunkT;
void swmxTrunkPortsUpdate(const switchPortMapT *ports, switchTrunkT *trunk, uint32_t joined);
// Ports that joined a trunk with their link up changed the spanning-tree
// topology: the trunk's learnt stations are forgotten, to be learnt again
// where they are now.
void swmxTrunkAddPortsChangeStpTopology(switchTrunkT *trunk, const switchPortMapT *ports);
