// The spanning-tree module's web GUI page (module table slot 5): the
// objects of each instance, its VLANs, its ports, its counters, its ports
// by board and its rapid machines' states.
#pragma once

#include <cstdint>

// Builds every object of the type (1 to 9) and returns 1; any other type
// builds nothing and returns 0.
uint32_t stpGuiPage(uint8_t type);
