// The encryption engine as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t encoWork_g;
void encoService();
