// Where the configuration pointer files ("config.ins" and the like) live:
// NVS when the board has it, except on the boards that keep them on flash.
#include <algorithm>
#include <array>

#include "shell_cmd_config.h"
#include "shim_board_info.h"
#include "shim_nvs.h"

namespace {

// The board type codes whose pointer files are on flash: single codes, and
// ranges first to last.
constexpr std::array<uint16_t, 12> FLASH_BOARDS{99, 101, 103, 105, 107, 113, 114, 117, 119, 121, 123, 125};
struct rangeT {
    uint16_t first;
    uint16_t last;
};
constexpr std::array<rangeT, 3> FLASH_BOARD_RANGES{{{127, 132}, {140, 145}, {149, 149}}};

// The unit's own board.
constexpr uint32_t BOARD_BASE = 0;

bool flashBoard_f(uint16_t code)
{
    return std::find(FLASH_BOARDS.begin(), FLASH_BOARDS.end(), code) != FLASH_BOARDS.end() ||
           std::any_of(FLASH_BOARD_RANGES.begin(), FLASH_BOARD_RANGES.end(),
                       [code](const rangeT &range) { return code >= range.first && code <= range.last; });
}

}  // namespace

bool shellConfigNvsUsable()
{
    return !flashBoard_f(boardTypeCodeGet(BOARD_BASE)) && nvsIsPresent();
}
