// The boot-script runner's flag read by the print gate.
#pragma once

#include <cstdint>

// Set while the boot configuration script is chosen and run; opens the
// print gate like cmdInProgress_g.
extern volatile uint32_t scrBootScriptActive_g;
