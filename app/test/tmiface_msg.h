// The messages of the loopback tests (module 18).
#pragma once

#include <cstdint>

inline constexpr uint32_t TM_MSG_ACTIVE_LAN = 273;    // "Test on %s%P halted; active LAN detected"
inline constexpr uint32_t TM_MSG_LOSS_WARNING = 274;  // "Warning test on %s%P; data signal failure or ..."
