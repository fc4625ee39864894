// The kit's IP-table library start and its traffic conditioner's rate
// words: the per-device IP-table initialisation (with the three
// configuration bytes the kit keeps per device), the binding of the
// library's operations, and the minimum and maximum rate words the rate
// calculations are bounded by.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

GT_STATUS coreIpTablesDevInit(uint8_t device, const std::array<uint8_t, 3> &config);
GT_STATUS coreIpTablesBind();
// The configuration bytes of a device's IP tables (zeros until set).
std::array<uint8_t, 3> SwitchKitIpTablesConfigGet(uint8_t device);
void SwitchKitIpTablesConfigSet(uint8_t device, const std::array<uint8_t, 3> &config);
// The traffic conditioner's rate bounds, set by its initialisation.
void coreTcRateLimitsGet(uint32_t *minimum, uint32_t *maximum);
