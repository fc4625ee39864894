// The PHY registers behind a packet processor's ports, which the kit
// writes over the device's management interface: kept per device, port and
// register (IEEE 802.3 clause 22 registers 0 to 31).
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// GT_BAD_PARAM for a device not created, a port the device lacks or a
// register above 31.
GT_STATUS corePhyRegWrite(uint8_t device, uint8_t port, uint8_t reg, uint16_t value);
GT_STATUS corePhyRegRead(uint8_t device, uint8_t port, uint8_t reg, uint16_t *value);
