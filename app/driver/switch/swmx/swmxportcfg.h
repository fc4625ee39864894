// The chip layer's port settings slots: flow control, largest frame,
// ingress filtering, loopback, link forcing, the rate conversion for QoS,
// and the mirroring slots; filled by number.
#pragma once

#include <cstdint>

#include "swmxint.h"

void swmxPortCfgSlotsFill(switchDriverFuncsT *funcs);

// Slot 3: pause flow control on every port of the instance; 0 or -200 (the
// instance's setting keeps the last value accepted).
int32_t swmxDeviceSetFlowControl(switchInstanceT *instance, uint32_t on);
// Slot 34: the port's largest received frame, rounded up to the next size
// the chip offers; 0, -195 no port, -62 above the largest, -200 refused.
int32_t swmxPortSetMaxFrameSize(switchInstanceT *instance, switchPortT *port, uint32_t size);
// Slot 36: ingress filtering (frames of VLANs the port is not in dropped) of
// the instance's device port; 0, -195 no such port, -200 refused.
int32_t swmxPortSetInFiltering(switchInstanceT *instance, uint32_t devicePort, uint32_t on);
// Slot 40: loopback in the port's PHY.
int32_t swmxPortLoopbackSlot(switchInstanceT *instance, switchPortT *port, uint32_t on);
// Slot 50: the port's link held down (1) or let up (0).
int32_t swmxPortHwUpdate(switchInstanceT *instance, switchPortT *port, uint32_t down);
// Slot 146: the rate clamped to the port's line rate (1000000 for 10, 100
// and 1000 Mbit/s, 10000000 for 10 Gbit/s); 0, or -200 for another speed code.
inline constexpr uint32_t SWMX_RATE_LIMIT_GIG = 1000000;
inline constexpr uint32_t SWMX_RATE_LIMIT_10GIG = 10000000;
int32_t swmxPortRateLimitConvert(const switchPortT *port, uint32_t rate, uint32_t *result);
// Slots 55 and 56: a register (0 to 31) of the port's PHY, written under a
// mask (the bits of the mask take the value's) or read; 0, or -200 when the
// PHY refuses.
int32_t swmxPortPhyWriteReg(switchInstanceT *instance, switchPortT *port, uint32_t reg, uint32_t value, uint32_t mask);
int32_t swmxPortPhyReadReg(switchInstanceT *instance, switchPortT *port, uint32_t reg, uint32_t *value);
