// The StrataFlash routines as the chips on the model see them: the bus
// trace of programming and erasing on both bus widths, the erase retry,
// the waits and the read-back check.
#include "drflsmtd_test_board.h"

namespace {

using FlashStrata = FlashTestBoard;

constexpr uint32_t BASE = BOARD_FLASH_BASE;
constexpr uint32_t LINE = 32;  // the chips' write buffer

// A write of a trace, as (address, value) for comparing.
struct written {
    uint32_t address;
    uint32_t value;
    bool operator==(const written &) const = default;
};

std::vector<written> Written(const std::vector<boardBusAccessT> &trace)
{
    std::vector<written> writes;
    for (const boardBusAccessT &access : FlashTestWrites(trace))
        writes.push_back({access.address, access.value});
    return writes;
}

void PrintTo(const written &write, std::ostream *out)
{
    *out << std::hex << "{" << write.address << ", " << write.value << "}";
}

BOOL WriteBytes(uint32_t address, const std::vector<uint8_t> &bytes)
{
    return flashRoutinesGet()->write_bytes(flashInstanceGet(), address, bytes.data(),
                                           static_cast<int32_t>(bytes.size()));
}

TEST_F(FlashStrata, OddByteProgramsOneWordKeepingItsNeighbour)
{
    Attach();
    FilePut(0x100, {0x12});
    const flashConfigT config = FlashTestBoardConfig();
    ASSERT_EQ(flashMtdInitialise(&config, TRUE), 0u);
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(WriteBytes(BASE + 0x101, {0x5A}));
    const std::vector<written> expected {
        {BASE + 0x100, 0x40}, {BASE + 0x100, 0x125A}, {BASE, 0xFF}, {BASE, 0xFF}};
    EXPECT_EQ(Written(FlashTestTraceTaken()), expected);
    EXPECT_EQ(FileBytes(0x100, 2), (std::vector<uint8_t> {0x12, 0x5A}));
    EXPECT_TRUE(flashTestPort().printed.empty()) << flashTestPort().printed;

    // And the odd end: the last byte shares its word with the next one.
    FilePut(0x205, {0x34});
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(WriteBytes(BASE + 0x202, {0xA1, 0xA2, 0xA3})) << flashTestPort().printed;
    const std::vector<written> tail {{BASE, 0xE8},          {BASE, 0},
                                     {BASE + 0x202, 0xA1A2}, {BASE, 0xD0},
                                     {BASE + 0x204, 0x40},   {BASE + 0x204, 0xA334},
                                     {BASE, 0xFF},           {BASE, 0xFF}};
    EXPECT_EQ(Written(FlashTestTraceTaken()), tail);
    EXPECT_EQ(FileBytes(0x202, 4), (std::vector<uint8_t> {0xA1, 0xA2, 0xA3, 0x34}));
}

TEST_F(FlashStrata, ChunksFollowThe32ByteLinesAndBlocks)
{
    Start();
    // Two bytes below a line boundary: a first chunk of one word.
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(WriteBytes(BASE + 0x1E, {1, 2, 3, 4, 5, 6}));
    const std::vector<written> line {
        {BASE, 0xE8}, {BASE, 0},          {BASE + 0x1E, 0x0102}, {BASE, 0xD0},
        {BASE, 0xE8}, {BASE, 1},          {BASE + 0x20, 0x0304}, {BASE + 0x22, 0x0506},
        {BASE, 0xD0}, {BASE, 0xFF},       {BASE, 0xFF}};
    EXPECT_EQ(Written(FlashTestTraceTaken()), line);

    // Across a block: the old block gets two read-array commands first.
    const uint32_t next = BASE + FLASH_TEST_BLOCK;
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(WriteBytes(next - 2, {7, 8, 9, 10}));
    const std::vector<written> block {
        {BASE, 0xE8}, {BASE, 0}, {next - 2, 0x0708}, {BASE, 0xD0}, {BASE, 0xFF}, {BASE, 0xFF},
        {next, 0xE8}, {next, 0}, {next, 0x090A},     {next, 0xD0}, {next, 0xFF}, {next, 0xFF}};
    EXPECT_EQ(Written(FlashTestTraceTaken()), block);
    EXPECT_EQ(FileBytes(FLASH_TEST_BLOCK - 2, 4), (std::vector<uint8_t> {7, 8, 9, 10}));

    // A full run lands byte for byte.
    std::vector<uint8_t> run(1000);
    for (size_t index = 0; index < run.size(); index++)
        run[index] = static_cast<uint8_t>(index * 7);
    ASSERT_TRUE(WriteBytes(BASE + 0x4001, run));
    EXPECT_EQ(FileBytes(0x4001, 1000), run);
    EXPECT_TRUE(WriteBytes(BASE + 0x9000, {}));
}

// Untraced, the model takes a run's buffer loads in one call; the flash and
// the answer are those of the traced run's single accesses, a program
// failure injected for the run's first chunk included (that chunk stays
// erased, the rest lands).
TEST_F(FlashStrata, UntracedRunsLandAsTracedOnes)
{
    Start();
    std::vector<uint8_t> run(FLASH_TEST_BLOCK / 2 + 70);
    for (size_t index = 0; index < run.size(); index++)
        run[index] = static_cast<uint8_t>(index * 13 + 1);
    const uint32_t at = FLASH_TEST_BLOCK - 300;  // across into the next block
    struct outcome {
        BOOL written;
        std::vector<uint8_t> flash;
        bool operator==(const outcome &) const = default;
    };
    const auto programme = [&](bool traced, uint32_t failures) {
        EXPECT_TRUE(flashRoutinesGet()->erase_block(flashInstanceGet(), BASE));
        EXPECT_TRUE(flashRoutinesGet()->erase_block(flashInstanceGet(), BASE + FLASH_TEST_BLOCK));
        BoardModelFlashProgramFailSet(0, failures);
        if (traced)
            BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
        const BOOL written = WriteBytes(BASE + at, run);
        BoardBusTraceStop();
        BoardModelFlashFaultsClear();
        return outcome {written, FileBytes(at - 2, static_cast<uint32_t>(run.size()) + 4)};
    };
    for (const uint32_t failures : {0u, 1u}) {
        const outcome traced = programme(true, failures);
        const outcome untraced = programme(false, failures);
        EXPECT_TRUE(untraced == traced) << failures << " failures";
        const std::vector<uint8_t> expected = [&] {
            std::vector<uint8_t> flash(run.size() + 4, 0xFF);
            std::copy(run.begin(), run.end(), flash.begin() + 2);
            if (failures != 0)
                std::fill_n(flash.begin() + 2, LINE - at % LINE, 0xFF);
            return flash;
        }();
        EXPECT_TRUE(untraced.flash == expected) << failures << " failures";
    }
}

TEST_F(FlashStrata, EraseSkipsBlankBlocksAndRetriesOnceAfterAnError)
{
    Start();
    flashInstanceT *instance = flashInstanceGet();
    const uint32_t block = BASE + 3 * FLASH_TEST_BLOCK;
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(flashRoutinesGet()->erase_block(instance, block + 0x40));
    EXPECT_TRUE(FlashTestWrites(FlashTestTraceTaken()).empty()) << "a blank block gets nothing";

    FilePut(3 * FLASH_TEST_BLOCK + 0x40, {0});
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(flashRoutinesGet()->erase_block(instance, block + 0x40));
    EXPECT_EQ(Written(FlashTestTraceTaken()),
              (std::vector<written> {{block, 0x20}, {block, 0xD0}, {block, 0xFF}, {block, 0xFF}}));
    EXPECT_EQ(FileBytes(3 * FLASH_TEST_BLOCK + 0x40, 1), std::vector<uint8_t>(1, 0xFF));

    const std::vector<written> retried {{block, 0x20}, {block, 0xD0}, {block, 0x50},
                                        {block, 0x20}, {block, 0xD0}, {block, 0xFF},
                                        {block, 0xFF}};
    FilePut(3 * FLASH_TEST_BLOCK + 0x40, {0});
    BoardModelFlashEraseFailSet(3, 1);
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    EXPECT_TRUE(flashRoutinesGet()->erase_block(instance, block));
    EXPECT_EQ(Written(FlashTestTraceTaken()), retried);
    EXPECT_EQ(FileBytes(3 * FLASH_TEST_BLOCK + 0x40, 1), std::vector<uint8_t>(1, 0xFF));

    FilePut(3 * FLASH_TEST_BLOCK + 0x40, {0});
    BoardModelFlashEraseFailSet(3, BOARD_FLASH_FAULT_ALWAYS);
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    EXPECT_FALSE(flashRoutinesGet()->erase_block(instance, block));
    EXPECT_EQ(Written(FlashTestTraceTaken()), retried) << "one retry only";
    EXPECT_EQ(FileBytes(3 * FLASH_TEST_BLOCK + 0x40, 1), std::vector<uint8_t>(1, 0));
}

TEST_F(FlashStrata, AClockReadingBackwardsRestartsTheTimeout)
{
    Start();
    struct {
        const char *what;
        std::deque<uint32_t> clock;
        BOOL programmed;
    } const cases[] = {
        // Start 100; 104 busy; 2 restarts from 2; 6 busy (4 since 2); 7 ready.
        {"backwards", {100, 104, 2, 6, 7}, TRUE},
        // Without a restart 106 is more than 5 ticks after 100.
        {"forwards", {100, 104, 106, 107, 108}, FALSE},
    };
    for (const auto &test : cases) {
        flashTestPort().clock = test.clock;
        BoardModelFlashBusySet(3);
        EXPECT_EQ(WriteBytes(BASE + 0x301, {0x00}), test.programmed) << test.what;
        BoardModelFlashFaultsClear();
    }
}

TEST_F(FlashStrata, VerifyMismatchIsPrintedAndAsserted)
{
    Start(TRUE);
    BoardModelFlashProgramFailSet(0, 1);
    EXPECT_FALSE(WriteBytes(BASE + 0x1000, {0x12, 0xFF}));
    EXPECT_EQ(flashTestPort().printed,
              "\r\n [Flash] Write verify error: offset 1000h  read FFh  expected 12h\r\n");
    EXPECT_EQ(flashTestPort().assertions, std::vector<std::string> {"FALSE"});

    // The region write turns the assertion off for its run and back on.
    flashTestPort() = {};
    BoardModelFlashProgramFailSet(0, 1);
    ASSERT_TRUE(flashFallbackResize(0));
    const std::vector<uint8_t> byte {0x01};
    EXPECT_FALSE(flashRegionWrite(0x2000, byte.data(), 1, FALSE));
    EXPECT_NE(flashTestPort().printed.find("offset 2000h  read FFh  expected 01h"),
              std::string::npos);
    EXPECT_NE(flashTestPort().printed.find(" Write failed\r\n"), std::string::npos);
    EXPECT_TRUE(flashTestPort().assertions.empty());
    EXPECT_TRUE(flashVerifyFailureFatalSwap(TRUE));
}

TEST_F(FlashStrata, EightBitBusProgramsBytesThroughTheBuffer)
{
    Attach(1);
    FilePut(FLASH_TEST_BLOCK, {0});
    flashConfigT config = FlashTestBoardConfig();
    config.flashType = FLASH_TYPE_STRATA8;
    ASSERT_EQ(flashMtdInitialise(&config, TRUE), 0u);
    EXPECT_EQ(flashInstanceGet()->chipCount, 2u);
    EXPECT_EQ(flashInstanceGet()->blockSize, FLASH_TEST_BLOCK);

    std::vector<uint8_t> run(40);
    for (size_t index = 0; index < run.size(); index++)
        run[index] = static_cast<uint8_t>(0x80 + index);
    BoardBusTraceStart(BASE, BASE + BOARD_FLASH_SIZE - 1);
    ASSERT_TRUE(WriteBytes(BASE + 0x1D, run));
    std::vector<written> counts;
    for (const boardBusAccessT &access : FlashTestWrites(FlashTestTraceTaken())) {
        EXPECT_EQ(access.width, 1);
        if (access.address == BASE && access.value < 0x20)
            counts.push_back({access.address, access.value});
    }
    // Chunks of 3, 32 and 5 bytes: their counts minus one.
    EXPECT_EQ(counts, (std::vector<written> {{BASE, 2}, {BASE, 31}, {BASE, 4}}));
    EXPECT_EQ(FileBytes(0x1D, 40), run);
    EXPECT_TRUE(flashTestPort().printed.empty()) << flashTestPort().printed;

    ASSERT_TRUE(flashRoutinesGet()->erase_block(flashInstanceGet(), BASE + FLASH_TEST_BLOCK));
    EXPECT_EQ(FileBytes(FLASH_TEST_BLOCK, 1), std::vector<uint8_t>(1, 0xFF));
}

}  // namespace
