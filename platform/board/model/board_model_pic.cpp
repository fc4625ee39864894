// The interrupt controller's per-vector registers: vector/priority (mask
// bit, priority field and the rest kept as written; masked from reset)
// and, 0x10 further, the destination register.
#include <array>
#include <atomic>

#include "board_model_int.h"

constexpr uint32_t BOARD_PIC_PRIORITY_SHIFT = 16;

struct boardPicVectorT {
    std::atomic<uint32_t> vectorPriority {BOARD_PIC_MASK};
    std::atomic<uint32_t> destination {0};
};

static std::array<boardPicVectorT, BOARD_PIC_VECTOR_COUNT> boardPic_s;

// The register at offset from the first vector's; null for the words
// between a vector's registers.
static std::atomic<uint32_t> *boardPicRegister_f(uint32_t offset)
{
    boardPicVectorT &vector = boardPic_s[offset / BOARD_PIC_VECTOR_STRIDE];
    switch (offset % BOARD_PIC_VECTOR_STRIDE) {
    case 0:
        return &vector.vectorPriority;
    case BOARD_PIC_DESTINATION_OFFSET:
        return &vector.destination;
    default:
        return nullptr;
    }
}

static uint32_t boardPicRead_f(void *, uint32_t offset, uint32_t width)
{
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    return boardModelLaneLoad(boardPicRegister_f(lane.word), lane);
}

static void boardPicWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    boardModelLaneStore(boardPicRegister_f(lane.word), lane, value);
    boardModelInterruptMaskChanged(lane.word / BOARD_PIC_VECTOR_STRIDE);
}

BOOL BoardModelPicVectorGet(uint32_t vector, BOOL *masked, uint32_t *priority)
{
    if (vector >= BOARD_PIC_VECTOR_COUNT || masked == nullptr || priority == nullptr)
        return FALSE;
    const uint32_t value = boardPic_s[vector].vectorPriority.load();
    *masked = (value & BOARD_PIC_MASK) != 0 ? TRUE : FALSE;
    *priority = (value & BOARD_PIC_PRIORITY_MASK) >> BOARD_PIC_PRIORITY_SHIFT;
    return TRUE;
}

BOOL boardModelPicMap()
{
    const boardModelDeviceT device {
        "pic", BOARD_PIC_VECTOR_BASE,
        BOARD_PIC_VECTOR_BASE + BOARD_PIC_VECTOR_COUNT * BOARD_PIC_VECTOR_STRIDE - 1,
        boardPicRead_f, boardPicWrite_f, nullptr};
    return BoardBusDeviceAdd(&device);
}
