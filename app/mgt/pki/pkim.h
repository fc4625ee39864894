// PKI management as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t pkimWork_g;
void pkimService();
