// Shared by the board services' files: the PLL ratio the platform clock and
// the console's baud divisor are derived from.
#pragma once

#include <cstdint>

// The platform PLL ratio from the POR PLL status register (bits 1-5).
uint32_t boardPllRatioRead();
