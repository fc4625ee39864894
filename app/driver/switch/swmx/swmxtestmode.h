// The chip's test mode behind the driver slots of the test-mode start and
// stop: 0, or a negative result when the chip refused a port.
#pragma once

#include <cstdint>

#include "swi.h"

int32_t swmxTestModeStart(switchInstanceT *instance);
int32_t swmxTestModeStop(switchInstanceT *instance);
