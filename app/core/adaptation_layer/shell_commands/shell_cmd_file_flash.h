// CLEAR FLASH TOTALLY: erases the whole flash device after the operator
// confirms it. It belongs to the Flash memory module, which owns its
// messages.
#pragma once

#include <cstdint>

#include "utlcmd.h"

inline constexpr uint32_t FLASH_MODULE_ID = 31;
// "Invalid parameter combination. The correct command should be:\r\n%s"
inline constexpr uint32_t FLASH_MSG_BAD_COMBINATION = 259;
// Ticks of the 100 ms tick queue between the answer and the erase.
inline constexpr uint32_t FLASH_CLEAR_DELAY_TICKS = 6;

// CLEAR FLASH TOTALLY.
extern const utlCmdRecordT fileFlashClearRecord_g;
