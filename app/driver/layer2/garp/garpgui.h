// GARP's web GUI page, module table slot 5 of module 91.
#pragma once

#include <cstdint>

// Pages 1 to 5 build their objects and return 1; any other page returns 0.
uint32_t garpGuiPage(uint8_t page);
