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
// A 10-gigabit PHY's registers by MMD device (1 to 31) and 16-bit address,
// read with the management interface's two further words (1, 0 for the
// port's own PHY). GT_BAD_PARAM for a device not created, a port it lacks
// or an MMD device outside 1 to 31.
GT_STATUS corePhy10GRegWrite(uint8_t device, uint8_t port, uint32_t mmd, uint16_t reg, uint16_t value);
GT_STATUS corePhy10GRegRead(uint8_t device, uint8_t port, uint32_t first, uint32_t second, uint16_t reg,
                            uint32_t mmd, uint16_t *value);
