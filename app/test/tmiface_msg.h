// The messages of the loopback tests (module 18) and the one that is not a
// halt or completion message: the loss warning goes to the row's terminal
// whatever the terminal's kind.
#pragma once

#include <cstdint>

inline constexpr uint32_t TM_MSG_ACTIVE_LAN = 273;    // "Test on %s%P halted; active LAN detected"
inline constexpr uint32_t TM_MSG_LOSS_WARNING = 274;  // "Warning test on %s%P; data signal failure or ..."

// Prints the row's message (Info, "%s%P": type name, display number) to the row's handle.
void tmIfaceMessage(uint32_t rowNumber, uint32_t message);
