// The learning control a packet processor's data path obeys: the bridge's
// L2 ingress control register (held by the data path, so each frame sees the
// last write), the port's learning bit and the kit's controlled learning.
#pragma once

#include <cstdint>

// Bit 1 of the L2 ingress control register switches a device's learning on;
// the chip comes out of reset with it set.
constexpr uint32_t SWITCHKIT_L2_LEARN_ENABLE = 0x2;
constexpr uint32_t SWITCHKIT_L2_INGRESS_RESET = SWITCHKIT_L2_LEARN_ENABLE;

// The register as the data path holds it; false for a device the data path
// has not made (the caller keeps the word itself).
bool SwitchKitPathL2ControlRead(uint8_t device, uint32_t *value);
bool SwitchKitPathL2ControlWrite(uint8_t device, uint32_t value);
