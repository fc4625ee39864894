// POR PLL status: the platform clock's ratio to the 33.333 MHz system
// clock, as the reset configuration set it. Read-only.
#include <array>

#include "board_model_int.h"

constexpr uint32_t BOARD_SYSTEM_CLOCK_HZ = 33333000;
// The ratios the board's PLL can be strapped to.
constexpr std::array<uint32_t, 10> BOARD_PLL_RATIOS {2, 3, 4, 5, 6, 8, 9, 10, 12, 16};

static uint32_t boardPllRatio_s;

uint32_t boardModelPlatformClockOf(uint32_t ratio)
{
    for (const uint32_t known : BOARD_PLL_RATIOS)
        if (known == ratio)
            return ratio * BOARD_SYSTEM_CLOCK_HZ;
    return 0;
}

static uint32_t boardPllRead_f(void *, uint32_t offset, uint32_t width)
{
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    return ((boardPllRatio_s << 1) & lane.mask) >> lane.shift;
}

static void boardPllWrite_f(void *, uint32_t, uint32_t, uint32_t) {}

BOOL boardModelPllMap(uint32_t ratio)
{
    boardPllRatio_s = ratio;
    const boardModelDeviceT device {"pll", BOARD_PLL_STATUS, BOARD_PLL_STATUS + 3,
                                    boardPllRead_f, boardPllWrite_f, nullptr};
    return BoardBusDeviceAdd(&device);
}
