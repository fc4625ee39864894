// The memory tests: the pattern generator and comparison, and the NVS test
// on the board's NVS and on a memory with a bad cell.
#include <array>

#include "drnvs_test_board.h"
#include "vek_memtest.h"

namespace {

// A small memory with one cell that always reads the same value, standing
// in for an NVS with a fault.
constexpr uint32_t FAULTY_BASE = 0xE0000000;
constexpr uint32_t FAULTY_SIZE = 4096;
constexpr uint32_t FAULTY_CELL = 0x123;
constexpr uint8_t FAULTY_VALUE = 0x5A;

std::array<uint8_t, FAULTY_SIZE> faultyBytes;

uint32_t FaultyRead(void *, uint32_t offset, uint32_t width)
{
    return width == 1 && offset == FAULTY_CELL ? FAULTY_VALUE : faultyBytes[offset];
}

void FaultyWrite(void *, uint32_t offset, uint32_t, uint32_t value)
{
    faultyBytes[offset] = static_cast<uint8_t>(value);
}

void FaultyMemoryMap()
{
    static bool mapped = false;
    if (mapped)
        return;
    const boardModelDeviceT device {"faulty", FAULTY_BASE, FAULTY_BASE + FAULTY_SIZE - 1,
                                    FaultyRead, FaultyWrite, nullptr};
    ASSERT_TRUE(BoardBusDeviceAdd(&device));
    mapped = true;
}

const char *const NVS_ROW_TEXTS[] = {
    "\r\n  Testing with 00h... ",   "\r\n  Testing with FFh... ",   "\r\n  Testing with 01h... ",
    "\r\n  Testing with 02h... ",   "\r\n  Testing with 04h... ",   "\r\n  Testing with 08h... ",
    "\r\n  Testing with 10h... ",   "\r\n  Testing with 20h... ",   "\r\n  Testing with 40h... ",
    "\r\n  Testing with 80h... ",   "\r\n  Testing with 55AAh... ", "\r\n  Testing with AA55h... ",
    "\r\n  Testing with pseudorandom data... ",
};

using MemoryTest = NvsTestBoard;

TEST(MemoryTestPattern, GeneratorStreamsAndFills)
{
    std::array<uint8_t, 7> buffer {};
    // Seed 1 advanced twice and discarded: the first value is the third's.
    memtestPatternStart(MEMTEST_PATTERN_RANDOM, 1);
    memtestFillPattern(buffer.data(), 6, MEMTEST_PATTERN_RANDOM, 0);
    EXPECT_EQ(buffer, (std::array<uint8_t, 7> {0x04, 0x58, 0xD1, 0xCC, 0x33, 0xC1, 0x00}));

    memtestPatternStart(MEMTEST_PATTERN_COMPLEMENT, 1);
    memtestFillPattern(buffer.data(), 2, MEMTEST_PATTERN_COMPLEMENT, 0);
    EXPECT_EQ(buffer[0], 0xFB);
    EXPECT_EQ(buffer[1], 0xA7);

    // A constant start leaves the stream where it was; an odd last byte and
    // an unknown type fill nothing.
    memtestPatternStart(MEMTEST_PATTERN_RANDOM, 1);
    memtestFillPattern(buffer.data(), 2, MEMTEST_PATTERN_RANDOM, 0);
    memtestPatternStart(MEMTEST_PATTERN_CONSTANT, 1);
    buffer.fill(0xEE);
    memtestFillPattern(buffer.data(), 3, MEMTEST_PATTERN_RANDOM, 0);
    EXPECT_EQ(buffer, (std::array<uint8_t, 7> {0xD1, 0xCC, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    memtestFillPattern(buffer.data(), 7, MEMTEST_PATTERN_CONSTANT, 0x55AA);
    EXPECT_EQ(buffer, (std::array<uint8_t, 7> {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0xEE}));
    memtestFillPattern(buffer.data(), 7, 3, 0x1234);
    EXPECT_EQ(buffer[0], 0x55);
}

TEST_F(MemoryTest, CompareReportsEachDifferingByte)
{
    const std::array<uint8_t, 4> expected {0x00, 0x11, 0x22, 0x33};
    std::array<uint8_t, 4> actual = expected;
    EXPECT_TRUE(memtestCompare(actual.data(), expected.data(), 4, 0x1230));
    EXPECT_EQ(nvsTestConsole().printed, "");
    actual[2] = 0x5A;
    EXPECT_FALSE(memtestCompare(actual.data(), expected.data(), 4, 0x1230));
    EXPECT_EQ(nvsTestConsole().printed,
              "\r\n   Compare error: address 00001232  read 5Ah  expected 22h ");
}

TEST_F(MemoryTest, NvsTestCoversTheWholeNvs)
{
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    EXPECT_TRUE(nvsMemoryTest());
    std::string expected = "\r\n  Testing 512KB of NVS starting at FE000000h:";
    for (const char *row : NVS_ROW_TEXTS)
        expected += std::string(row) + "OK";
    EXPECT_EQ(nvsTestConsole().printed, expected);
    EXPECT_EQ(nvsTestConsole().kicks, std::size(NVS_ROW_TEXTS));
    // The last pass left pseudorandom data everywhere, header included.
    std::array<uint8_t, 2> first {};
    memtestPatternStart(MEMTEST_PATTERN_RANDOM, 1);
    memtestFillPattern(first.data(), 2, MEMTEST_PATTERN_RANDOM, 0);
    EXPECT_EQ(BoardBusRead8(0xFE000000), first[0]);
    nvsTestConsole().driveFlags = 0;
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_WARM_START, nullptr), 0);
    EXPECT_EQ(nvsTestConsole().driveFlags, NVS_DRIVE_VALID | NVS_DRIVE_NEEDS_FORMAT);
}

TEST_F(MemoryTest, BadCellFailsEveryPassThatExpectsAnotherValue)
{
    FaultyMemoryMap();
    const nvsConfig faulty {20, 1, FAULTY_BASE, FAULTY_SIZE, 1};
    ASSERT_EQ(nvsInitialise(&faulty, FALSE), 0);
    EXPECT_FALSE(nvsMemoryTest());
    const std::string &printed = nvsTestConsole().printed;
    const std::string title = "\r\n  Testing 4KB of NVS starting at E0000000h:";
    ASSERT_EQ(printed.compare(0, title.size(), title), 0) << printed;
    // Each pass prints exactly one compare-error line and no "OK".
    size_t position = title.size();
    for (size_t row = 0; row < std::size(NVS_ROW_TEXTS); row++) {
        const std::string text = NVS_ROW_TEXTS[row];
        ASSERT_EQ(printed.compare(position, text.size(), text), 0) << "row " << row;
        position += text.size();
        const size_t next = row + 1 < std::size(NVS_ROW_TEXTS)
                                ? printed.find(NVS_ROW_TEXTS[row + 1], position)
                                : printed.size();
        const std::string output = printed.substr(position, next - position);
        EXPECT_EQ(output.rfind("\r\n   Compare error: address E0000123  read 5Ah  expected ", 0), 0u)
            << "row " << row << ": " << output;
        EXPECT_EQ(output.size(), std::string("\r\n   Compare error: address E0000123  read 5Ah  "
                                             "expected 00h ").size())
            << "row " << row << ": " << output;
        position = next;
    }
}

TEST_F(MemoryTest, NvsTestNeedsTheDriver)
{
    const nvsConfig disabled {20, 1, 0xFE000000, 0x80000, 0};
    ASSERT_EQ(nvsInitialise(&disabled, FALSE), 1);
    EXPECT_FALSE(nvsMemoryTest());
    EXPECT_EQ(nvsTestConsole().printed, "");
}

TEST_F(MemoryTest, NvsOfPartPiecesIsReportedAndTestedOnlyInWholePieces)
{
    const nvsConfig odd {20, 1, 0xFE000000, 1000, 1};
    ASSERT_EQ(nvsInitialise(&odd, FALSE), 0);
    BoardBusWrite8(0xFE000000 + 512, 0x77);
    EXPECT_TRUE(nvsMemoryTest());
    EXPECT_EQ(nvsTestConsole().assertions, 1u);
    EXPECT_EQ(BoardBusRead8(0xFE000000 + 512), 0x77);
}

}  // namespace
