// QoS storm protection as the chip layer's displays ask it.
#pragma once

#include <cstdint>

#include "swi.h"

// Non-zero when storm protection has disabled the port (in the VLAN).
// Storm protection disables nothing yet: 0.
uint32_t swmxQspPortIsDisabled(absPortNumT port);
uint32_t swmxQspPortIsDisabledByVlan(absPortNumT port, uint32_t vid);

// The storm-protection state of a port cleared (port, enabled, 0), and the
// queue-profile state of a port joining or leaving a trunk: storm
// protection keeps no state yet, so each is done at once. 1 done.
uint32_t swmxQspStateClearState(absPortNumT port, uint32_t enabled, uint32_t flag);
uint32_t swmxQspTrunkPortAdd(absPortNumT port, const switchPortMapT *members);
uint32_t swmxQspTrunkPortDelete(absPortNumT port, const switchPortMapT *members);
