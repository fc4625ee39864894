// The bus: dispatch to device models by address, unmapped addresses,
// overlap refusal, and the trace's window and bound.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "board_model.h"

namespace {

// A test device: four 32-bit registers kept as written, big-endian lanes.
constexpr uint32_t TEST_FIRST = 0x40000000;
constexpr uint32_t TEST_LAST = TEST_FIRST + 0xF;

std::array<uint8_t, 16> testBytes;

uint32_t TestRead(void *, uint32_t offset, uint32_t width)
{
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; index++)
        value = (value << 8) | testBytes[offset + index];
    return value;
}

void TestWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    for (uint32_t index = 0; index < width; index++)
        testBytes[offset + index] = static_cast<uint8_t>(value >> (8 * (width - 1 - index)));
}

void TestDeviceMapOnce()
{
    static const bool mapped = [] {
        const boardModelDeviceT device {"test", TEST_FIRST, TEST_LAST, TestRead, TestWrite,
                                        nullptr};
        return BoardBusDeviceAdd(&device) == TRUE;
    }();
    ASSERT_TRUE(mapped);
}

class BoardBus : public testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        TestDeviceMapOnce();
    }
    void TearDown() override { BoardBusTraceStop(); }
};

TEST_F(BoardBus, DispatchesByAddressInBusOrder)
{
    BoardBusWrite32(TEST_FIRST + 4, 0x11223344);
    EXPECT_EQ(BoardBusRead32(TEST_FIRST + 4), 0x11223344u);
    EXPECT_EQ(BoardBusRead8(TEST_FIRST + 4), 0x11u);
    EXPECT_EQ(BoardBusRead16(TEST_FIRST + 6), 0x3344u);
    BoardBusWrite16(TEST_FIRST + 12, 0xBEEF);
    EXPECT_EQ(BoardBusRead16(TEST_FIRST + 12), 0xBEEFu);
}

TEST_F(BoardBus, UnmappedReadsAllOnesAndDropsWrites)
{
    constexpr uint32_t nowhere = 0x50000000;
    BoardBusWrite32(nowhere, 0);
    EXPECT_EQ(BoardBusRead32(nowhere), 0xFFFFFFFFu);
    EXPECT_EQ(BoardBusRead16(nowhere), 0xFFFFu);
    EXPECT_EQ(BoardBusRead8(nowhere), 0xFFu);
    // An access that runs past the device's end, or is misaligned, is unmapped too.
    EXPECT_EQ(BoardBusRead32(TEST_LAST - 1), 0xFFFFFFFFu);
    BoardBusWrite32(TEST_FIRST, 0);
    EXPECT_EQ(BoardBusRead32(TEST_FIRST + 2), 0xFFFFFFFFu);
}

TEST_F(BoardBus, RefusesOverlapsAndEmptyRanges)
{
    struct {
        uint32_t first;
        uint32_t last;
    } const refused[] = {
        {TEST_FIRST, TEST_FIRST},           {TEST_LAST, TEST_LAST + 0x10},
        {TEST_FIRST - 0x10, TEST_FIRST},    {TEST_FIRST - 0x10, TEST_LAST + 0x10},
        {TEST_FIRST + 8, TEST_FIRST + 4},   {BOARD_DUART0_BASE, BOARD_DUART0_BASE},
        {BOARD_RAM_LAST, BOARD_RAM_LAST + 4},
    };
    for (const auto &range : refused) {
        const boardModelDeviceT device {"overlap", range.first, range.last, TestRead, TestWrite,
                                        nullptr};
        EXPECT_FALSE(BoardBusDeviceAdd(&device)) << std::hex << range.first << ".." << range.last;
    }
    EXPECT_FALSE(BoardBusDeviceAdd(nullptr));
}

TEST_F(BoardBus, TraceKeepsTheWindowOnly)
{
    BoardBusTraceStart(TEST_FIRST, TEST_FIRST + 7);
    BoardBusWrite32(TEST_FIRST, 0xCAFEF00D);
    BoardBusRead16(TEST_FIRST + 2);
    BoardBusWrite32(TEST_FIRST + 8, 1);  // outside the window
    BoardBusTraceStop();
    BoardBusWrite32(TEST_FIRST, 2);  // after the stop
    std::array<boardBusAccessT, 8> kept {};
    ASSERT_EQ(BoardBusTraceGet(kept.data(), kept.size()), 2u);
    EXPECT_EQ(kept[0].address, TEST_FIRST);
    EXPECT_EQ(kept[0].value, 0xCAFEF00Du);
    EXPECT_EQ(kept[0].width, 4);
    EXPECT_TRUE(kept[0].write);
    EXPECT_EQ(kept[1].address, TEST_FIRST + 2);
    EXPECT_EQ(kept[1].value, 0xF00Du);
    EXPECT_EQ(kept[1].width, 2);
    EXPECT_FALSE(kept[1].write);
    EXPECT_EQ(BoardBusTraceGet(kept.data(), 1), 1u) << "capacity bounds the copy";
    EXPECT_EQ(BoardBusTraceGet(nullptr, 8), 0u);
}

TEST_F(BoardBus, TraceDropsTheOldestBeyondItsBound)
{
    BoardBusTraceStart(0x50000000, 0x5FFFFFFF);
    constexpr uint32_t accesses = 5000;
    for (uint32_t index = 0; index < accesses; index++)
        BoardBusWrite32(0x50000000 + index * 4, index);
    std::vector<boardBusAccessT> kept(accesses);
    const uint32_t count = BoardBusTraceGet(kept.data(), accesses);
    ASSERT_GT(count, 0u);
    ASSERT_LT(count, accesses);
    EXPECT_EQ(kept[0].value, accesses - count);
    EXPECT_EQ(kept[count - 1].value, accesses - 1);
    // A new start empties it.
    BoardBusTraceStart(0x50000000, 0x5FFFFFFF);
    EXPECT_EQ(BoardBusTraceGet(kept.data(), accesses), 0u);
}

TEST_F(BoardBus, RamReadsZeroAndFlushesAreTraced)
{
    BoardBusTraceStart(BOARD_RAM_FIRST, BOARD_RAM_LAST);
    BoardBusWrite32(0x1000, 0x12345678);
    EXPECT_EQ(BoardBusRead32(0x1000), 0u);
    BoardModelCacheLineFlush(0x2000);
    std::array<boardBusAccessT, 4> kept {};
    ASSERT_EQ(BoardBusTraceGet(kept.data(), kept.size()), 3u);
    EXPECT_EQ(kept[2].address, 0x2000u);
    EXPECT_EQ(kept[2].width, 0);
    EXPECT_TRUE(kept[2].write);
}

}  // namespace
