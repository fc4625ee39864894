// The L2 cache's error registers: detect, attribute and address, as an
// injected error sets them. Detect and attribute clear the bits written
// as 1; the address keeps what was written.
#include <atomic>

#include "board_model_int.h"

constexpr uint32_t BOARD_L2_DETECT = 0x00;
constexpr uint32_t BOARD_L2_ATTRIBUTE = BOARD_L2_ERROR_ATTRIBUTE - BOARD_L2_ERROR_DETECT;
constexpr uint32_t BOARD_L2_ADDRESS = BOARD_L2_ERROR_ADDRESS - BOARD_L2_ERROR_DETECT;

struct boardL2T {
    std::atomic<uint32_t> detect;
    std::atomic<uint32_t> attribute;
    std::atomic<uint32_t> address;
};

static boardL2T boardL2_s;

// The register at a word offset; null for the gaps between them.
static std::atomic<uint32_t> *boardL2Register_f(uint32_t word)
{
    switch (word) {
    case BOARD_L2_DETECT:
        return &boardL2_s.detect;
    case BOARD_L2_ATTRIBUTE:
        return &boardL2_s.attribute;
    case BOARD_L2_ADDRESS:
        return &boardL2_s.address;
    default:
        return nullptr;
    }
}

static uint32_t boardL2Read_f(void *, uint32_t offset, uint32_t width)
{
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    return boardModelLaneLoad(boardL2Register_f(lane.word), lane);
}

static void boardL2Write_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    std::atomic<uint32_t> *reg = boardL2Register_f(lane.word);
    if (reg == nullptr)
        return;
    if (lane.word == BOARD_L2_ADDRESS)
        boardModelLaneStore(reg, lane, value);
    else
        reg->fetch_and(~((value << lane.shift) & lane.mask));
}

void BoardModelL2ErrorInject(uint32_t detect, uint32_t attribute, uint32_t address)
{
    boardL2_s.address.store(address);
    boardL2_s.attribute.store(attribute);
    boardL2_s.detect.store(detect);
}

BOOL boardModelL2Map()
{
    const boardModelDeviceT device {"l2-errors", BOARD_L2_ERROR_DETECT,
                                    BOARD_L2_ERROR_ADDRESS + 3, boardL2Read_f, boardL2Write_f,
                                    nullptr};
    return BoardBusDeviceAdd(&device);
}
