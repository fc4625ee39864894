// The dot3 and bridge statistics of a port from its accumulated MAC counters.
#pragma once

#include "swidot3.h"
#include "swimib.h"

// Brings the port's MAC counters up to date from the chip and fills dot3;
// 0, or -195 when the instance has no chip data of this driver or the port
// is not on its device.
int32_t swmxPortDot3CountersGet(switchInstanceT *instance, const switchPortT *port, switchPortDot3T *dot3);
// The same for the bridge MIB's port counters.
int32_t swmxPortBridgeCountersGet(switchInstanceT *instance, const switchPortT *port,
                                  switchPortBridgeCountersT *counters);
