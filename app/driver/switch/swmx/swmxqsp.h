// QoS storm protection as the chip layer's displays ask it.
#pragma once

#include <cstdint>

#include "swi.h"

// Non-zero when storm protection has disabled the port (in the VLAN).
// Storm protection disables nothing yet: 0.
uint32_t swmxQspPortIsDisabled(absPortNumT port);
uint32_t swmxQspPortIsDisabledByVlan(absPortNumT port, uint32_t vid);
