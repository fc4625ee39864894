// The block interface of the flash translation layer: geometry, windows,
// erase, the checks of a program request with their texts, and the
// journal in the reserved area.
#include "drflsmtd_test_board.h"

namespace {

using FlashBlocks = FlashTestBoard;

constexpr uint32_t FILE_SYSTEM_LIMIT = FLASH_TEST_DATABASE - FLASH_TEST_BLOCK;

TEST_F(FlashBlocks, NotInitialisedFailsEverything)
{
    Attach();
    flashConfigT config = FlashTestBoardConfig();
    config.configVersion = 0;
    ASSERT_EQ(flashMtdInitialise(&config, FALSE), 1u);
    flashGeometryT geometry {7, 7, 7};
    EXPECT_EQ(mtd_GetGeometry(nullptr, &geometry), -1);
    EXPECT_EQ(geometry.blockCount, 7u) << "record untouched";
    EXPECT_EQ(mtd_MapWindow(nullptr, 0, 0), 0u);
    EXPECT_EQ(mtd_EraseBlock(nullptr, 0), -1);
    const uint8_t byte = 0;
    EXPECT_EQ(mtd_ProgramData(nullptr, BOARD_FLASH_BASE, &byte, 1), -1);
    EXPECT_EQ(flashTestPort().printed, "mtd_ProgramData: flash driver not initialised.\r\n");
}

TEST_F(FlashBlocks, EmptyFileSystemAreaHasNoBlocks)
{
    Start();
    flashGeometryT geometry {};
    ASSERT_EQ(mtd_GetGeometry(nullptr, &geometry), 0);
    EXPECT_EQ(geometry.blockCount, 0u);
    EXPECT_EQ(geometry.blockSize, FLASH_TEST_BLOCK);
    EXPECT_EQ(mtd_MapWindow(nullptr, 0, 0), 0u) << "no block 0 to map";
    EXPECT_EQ(mtd_EraseBlock(nullptr, 0), -1);
}

TEST_F(FlashBlocks, ProgramRequestsInsideTheFileSystemArea)
{
    Start();
    ASSERT_TRUE(flashFallbackResize(0));
    flashGeometryT geometry {};
    ASSERT_EQ(mtd_GetGeometry(nullptr, &geometry), 0);
    EXPECT_EQ(geometry.blockCount, FILE_SYSTEM_LIMIT / FLASH_TEST_BLOCK);
    EXPECT_EQ(geometry.windowSize, BOARD_FLASH_SIZE);
    const uint32_t last = geometry.blockCount - 1;
    const uint32_t address = mtd_MapWindow(nullptr, last, 0);
    ASSERT_EQ(address, BOARD_FLASH_BASE + last * FLASH_TEST_BLOCK);
    const uint32_t end = BOARD_FLASH_BASE + FILE_SYSTEM_LIMIT;
    const std::vector<uint8_t> bytes(16, 0x3C);

    struct {
        uint32_t address;
        uint32_t count;
        int32_t result;
        const char *printed;
    } const cases[] = {
        {end - 16, 16, 0, ""},
        {end - 15, 16, -1, "mtd_ProgramData: destination region end is outside file system area.\r\n"},
        {end - 16, 0, -1, "mtd_ProgramData: zero-length data block from ERTFS.\r\n"},
        {BOARD_FLASH_BASE - 2, 2, -1,
         "mtd_ProgramData: destination region start is outside flash memory.\r\n"},
    };
    for (const auto &test : cases) {
        flashTestPort().printed.clear();
        EXPECT_EQ(mtd_ProgramData(nullptr, test.address, bytes.data(), test.count), test.result)
            << std::hex << test.address;
        EXPECT_EQ(flashTestPort().printed, test.printed);
    }
    EXPECT_EQ(FileBytes(FILE_SYSTEM_LIMIT - 16, 16), bytes);
    EXPECT_EQ(FileBytes(FILE_SYSTEM_LIMIT, 8)[0], 0x46) << "the frame's header stays";

    flashTestPort().printed.clear();
    BoardModelFlashProgramFailSet(0, 1);
    const flashConfigT verifying = FlashTestBoardConfig();
    ASSERT_EQ(flashMtdInitialise(&verifying, TRUE), 0u);
    flashVerifyFailureFatalSwap(FALSE);
    EXPECT_EQ(mtd_ProgramData(nullptr, BOARD_FLASH_BASE, bytes.data(), 2), -1);
    EXPECT_NE(flashTestPort().printed.find("mtd_ProgramData: flashRtnPt->write_bytes() failed.\r\n"),
              std::string::npos);
}

TEST_F(FlashBlocks, EraseBlockErasesAndKicks)
{
    Start();
    ASSERT_TRUE(flashFallbackResize(0));
    FilePut(5 * FLASH_TEST_BLOCK + 9, {0});
    flashTestPort().kicks = 0;
    EXPECT_EQ(mtd_EraseBlock(nullptr, 5), 0);
    EXPECT_EQ(flashTestPort().kicks, 1u);
    EXPECT_EQ(FileBytes(5 * FLASH_TEST_BLOCK + 9, 1), std::vector<uint8_t>(1, 0xFF));
    FilePut(5 * FLASH_TEST_BLOCK, {0});
    BoardModelFlashEraseFailSet(5, BOARD_FLASH_FAULT_ALWAYS);
    EXPECT_EQ(mtd_EraseBlock(nullptr, 5), -1);
    EXPECT_TRUE(flashTestPort().printed.empty());
}

TEST_F(FlashBlocks, TheJournalIsTheReservedAreaAndNothingBeyond)
{
    Attach();
    uint32_t size = 7;
    uint8_t byte = 0;
    flashConfigT config = FlashTestBoardConfig();
    config.configVersion = 0;
    ASSERT_EQ(flashMtdInitialise(&config, FALSE), 1u);
    EXPECT_EQ(mtd_JournalSize(nullptr, &size), -1);
    EXPECT_EQ(mtd_JournalErase(nullptr), -1);
    EXPECT_EQ(mtd_JournalRead(nullptr, 0, &byte, 1), -1);

    Start();
    ASSERT_EQ(mtd_JournalSize(nullptr, &size), 0);
    EXPECT_EQ(size, BOARD_FLASH_SIZE - FLASH_TEST_RESERVED);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    ASSERT_EQ(mtd_JournalErase(nullptr), 0);
    ASSERT_EQ(mtd_JournalProgram(nullptr, size - 4, bytes.data(), 4), 0);
    EXPECT_EQ(FileBytes(BOARD_FLASH_SIZE - 4, 4), bytes);
    std::vector<uint8_t> read(4);
    ASSERT_EQ(mtd_JournalRead(nullptr, size - 4, read.data(), 4), 0);
    EXPECT_EQ(read, bytes);
    // A run past the area's end is refused whole; the database below it is
    // out of reach.
    EXPECT_EQ(mtd_JournalProgram(nullptr, size - 3, bytes.data(), 4), -1);
    EXPECT_EQ(mtd_JournalProgram(nullptr, 0xFFFFFFFF, bytes.data(), 4), -1);
    EXPECT_EQ(mtd_JournalRead(nullptr, size, read.data(), 1), -1);
    EXPECT_EQ(mtd_JournalProgram(nullptr, 0, bytes.data(), 0), -1);
    EXPECT_EQ(FileBytes(FLASH_TEST_RESERVED - 4, 4), std::vector<uint8_t>(4, 0xFF));
}

}  // namespace
