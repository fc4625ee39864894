// The TCP module as the main loop and the tick drive it: its work word and service.
#pragma once

#include <cstdint>

extern volatile uint32_t tcpWork_g;
void tcpService();
