// MSTP's web GUI page (module table slot 5): the bridge, the CIST, each
// port in the CIST, each MSTI, each port in each MSTI and each port's BPDU
// counters.
#pragma once

#include <cstdint>

// Builds every object of the type (1 to 6) and returns 1; any other type
// builds nothing and returns 0.
uint32_t mstpGuiPage(uint8_t type);
