// What the switch layer's hooks share: the ports sharing a port's QoS
// settings with the hooks' error line, and the records that cover a port.
#pragma once

#include <cstdint>

#include "swiprim.h"
#include "swmxqspint.h"

// swmxQspSharedPortsGet, with "<who>: (line)\r\n  Failed to get aggregate
// port map for port %P\r\n" printed when the lookup fails (false).
bool swmxQspHookSharedPorts(absPortNumT port, const char *who, uint32_t line, uint32_t *shared, switchPortMapT *map);

// A record covers a port when its own port shares the port's settings or
// the port left its trunk during the action, unless another agent took
// the port over.
bool swmxQspRecordCovers(const swmxQspConfigT *record, const switchPortMapT *shared, absPortNumT port);
