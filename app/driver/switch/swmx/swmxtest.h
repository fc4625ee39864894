// The chip layer's factory test operations: the driver slots behind the
// self test, PCI and DMA stress and CPU queue counters (switest.h), and the
// fabric and packet-processor self test.
#pragma once

#include <cstdint>

#include "swi.h"

// The fabric self test's choices.
inline constexpr uint32_t SWMX_FABRIC_FRONT = 0;
inline constexpr uint32_t SWMX_FABRIC_LEFT = 1;
inline constexpr uint32_t SWMX_FABRIC_RIGHT = 2;
inline constexpr uint32_t SWMX_FABRIC_BOTH = 3;

// Runs the fabric and packet-processor self test over the chosen side:
// 0 when it passes, non-zero when it fails or the choice is not 0 to 3.
int32_t vekAppFabricSelfTest(uint32_t choice);

// Fills the factory test slots.
void swmxTestSlotsFill(switchDriverFuncsT *funcs);
