// BGP as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t bgpWork_g;
void bgpService();
