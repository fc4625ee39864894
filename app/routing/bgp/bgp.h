// BGP as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t bgpWork_g;
void bgpService();
// BGP has no peers or protocol engine in this image: it is never enabled.
// 1 when BGP is enabled, else 0.
uint32_t bgpEnabledGet();
