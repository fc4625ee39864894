// The flash layout on the board's record: the areas, the fallback frame,
// resizing, the bounds of the fallback and database areas, the region
// write, and the start on a flash whose frame is damaged.
#include "drflsmtd_test_board.h"

#include "utl_wire.h"

namespace {

using FlashLayout = FlashTestBoard;

constexpr uint32_t FLASH_TEST_SPACE = FLASH_TEST_DATABASE;  // room below the database

std::vector<uint8_t> Frame(uint32_t first, uint32_t second)
{
    std::vector<uint8_t> bytes(8);
    UtlWirePutU32(bytes.data(), first);
    UtlWirePutU32(bytes.data() + 4, second);
    return bytes;
}

TEST_F(FlashLayout, BlankFlashOnTheBoardRecord)
{
    Start();
    const flashInstanceT &instance = *flashInstanceGet();
    EXPECT_EQ(instance.chipCount, 2u);
    EXPECT_EQ(instance.chipSize, 0x01000000u);
    EXPECT_EQ(instance.blockSize, FLASH_TEST_BLOCK);
    EXPECT_EQ(instance.reservedStartOffset, FLASH_TEST_RESERVED);
    EXPECT_EQ(instance.reservedLimitOffset, BOARD_FLASH_SIZE);
    EXPECT_EQ(instance.databaseStartOffset, FLASH_TEST_DATABASE);
    EXPECT_EQ(instance.databaseLimitOffset, FLASH_TEST_RESERVED);
    // No frame: empty fallback and file-system areas.
    EXPECT_EQ(instance.fallbackSize, 0u);
    EXPECT_EQ(instance.fallbackLimitOffset, FLASH_TEST_DATABASE);
    EXPECT_EQ(instance.filesystemSize, 0u);
    uint32_t size = 1;
    EXPECT_FALSE(flashFallbackDataSizeGet(&size));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(flashDatabaseSizeGet(&size));
    EXPECT_EQ(size, 0x20000u);
}

TEST_F(FlashLayout, ResizeBelowOneBlockGivesOneBlockFramedAtTheDatabase)
{
    Start();
    for (uint32_t request : {0u, 1u, FLASH_TEST_BLOCK - 1}) {
        ASSERT_TRUE(flashFallbackResize(request)) << request;
        const flashInstanceT &instance = *flashInstanceGet();
        EXPECT_EQ(instance.fallbackSize, FLASH_TEST_BLOCK);
        EXPECT_EQ(instance.fallbackStartOffset, FLASH_TEST_DATABASE - FLASH_TEST_BLOCK);
        EXPECT_EQ(instance.fallbackLimitOffset, FLASH_TEST_DATABASE);
        EXPECT_EQ(instance.filesystemStartOffset, 0u);
        EXPECT_EQ(instance.filesystemLimitOffset, instance.fallbackStartOffset);
    }
    const uint32_t start = FLASH_TEST_DATABASE - FLASH_TEST_BLOCK;
    EXPECT_EQ(FileBytes(start, 8), Frame(0x46424153, FLASH_TEST_BLOCK));
    EXPECT_EQ(FileBytes(FLASH_TEST_DATABASE - 8, 8), Frame(FLASH_TEST_BLOCK, 0x45414246));

    // A later start finds the frame.
    const flashConfigT config = FlashTestBoardConfig();
    ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u);
    EXPECT_EQ(flashInstanceGet()->fallbackSize, FLASH_TEST_BLOCK);
    EXPECT_EQ(flashInstanceGet()->filesystemSize, start);
    flashGeometryT geometry {};
    ASSERT_EQ(mtd_GetGeometry(nullptr, &geometry), 0);
    EXPECT_EQ(geometry.blockCount, start / FLASH_TEST_BLOCK);
}

TEST_F(FlashLayout, ResizeThatLeavesUnderTwoFileSystemBlocksChangesNothing)
{
    Start();
    ASSERT_TRUE(flashFallbackResize(0));
    const flashInstanceT before = *flashInstanceGet();
    const uint32_t twoBlocksLeft = FLASH_TEST_SPACE - 2 * FLASH_TEST_BLOCK;
    BOOL unchanged = TRUE;
    EXPECT_TRUE(flashFallbackResizeCheck(twoBlocksLeft, &unchanged));
    EXPECT_FALSE(unchanged);
    for (uint32_t request : {twoBlocksLeft + 1, FLASH_TEST_SPACE, 0xFFFFFFFFu}) {
        EXPECT_FALSE(flashFallbackResizeCheck(request, &unchanged)) << request;
        EXPECT_FALSE(flashFallbackResize(request)) << request;
        EXPECT_EQ(flashInstanceGet()->fallbackSize, before.fallbackSize);
        EXPECT_EQ(flashInstanceGet()->filesystemSize, before.filesystemSize);
        EXPECT_EQ(flashInstanceGet()->fallbackStartOffset, before.fallbackStartOffset);
    }
    EXPECT_EQ(FileBytes(before.fallbackStartOffset, 8), Frame(0x46424153, FLASH_TEST_BLOCK));
}

TEST_F(FlashLayout, ResizeKeepingTheFileSystemSizeErasesOnlyTheFallbackArea)
{
    Start();
    ASSERT_TRUE(flashFallbackResize(0));
    const std::vector<uint8_t> files {0x46, 0x41, 0x54, 0x31};
    const std::vector<uint8_t> image {1, 2, 3, 4};
    ASSERT_TRUE(flashRegionWrite(0x100, files.data(), 4, FALSE));
    ASSERT_TRUE(flashFallbackWrite(0, image.data(), 4));
    BOOL unchanged = FALSE;
    ASSERT_TRUE(flashFallbackResizeCheck(5, &unchanged));
    EXPECT_TRUE(unchanged);
    flashTestPort().kicks = 0;
    ASSERT_TRUE(flashFallbackResize(5));
    EXPECT_EQ(flashTestPort().kicks, 1u) << "one block erased, one kick";
    EXPECT_EQ(FileBytes(0x100, 4), files);
    const uint32_t data = FLASH_TEST_DATABASE - FLASH_TEST_BLOCK + 8;
    EXPECT_EQ(FileBytes(data, 4), std::vector<uint8_t>(4, 0xFF));
    EXPECT_EQ(FileBytes(data - 8, 8), Frame(0x46424153, FLASH_TEST_BLOCK));

    // A resize that moves the boundary erases the file system too.
    ASSERT_TRUE(flashFallbackResize(2 * FLASH_TEST_BLOCK));
    EXPECT_EQ(flashInstanceGet()->filesystemSize, FLASH_TEST_SPACE - 2 * FLASH_TEST_BLOCK);
    EXPECT_EQ(FileBytes(0x100, 4), std::vector<uint8_t>(4, 0xFF));
}

TEST_F(FlashLayout, FallbackAndDatabaseBounds)
{
    Start();
    ASSERT_TRUE(flashFallbackResize(0));
    uint32_t usable = 0;
    ASSERT_TRUE(flashFallbackDataSizeGet(&usable));
    EXPECT_EQ(usable, FLASH_TEST_BLOCK - 16);
    const std::vector<uint8_t> one {0x5A};
    uint8_t read = 0;
    EXPECT_FALSE(flashFallbackWrite(usable, one.data(), 0)) << "at fallbackSize - 16, even empty";
    EXPECT_FALSE(flashFallbackRead(usable, &read, 0));
    EXPECT_FALSE(flashFallbackWrite(usable - 1, one.data(), 2));
    ASSERT_TRUE(flashFallbackWrite(usable - 1, one.data(), 1));
    ASSERT_TRUE(flashFallbackRead(usable - 1, &read, 1));
    EXPECT_EQ(read, 0x5A);
    EXPECT_EQ(FileBytes(FLASH_TEST_DATABASE - 9, 1), one) << "the byte before the trailer";

    const std::vector<uint8_t> tail(8, 0x33);
    uint32_t size = 0;
    ASSERT_TRUE(flashDatabaseSizeGet(&size));
    EXPECT_TRUE(flashDatabaseWrite(size - 8, tail.data(), 8)) << "ends at the area's end";
    EXPECT_FALSE(flashDatabaseWrite(size - 7, tail.data(), 8)) << "one byte beyond";
    EXPECT_FALSE(flashDatabaseWrite(size, tail.data(), 0));
    EXPECT_EQ(FileBytes(FLASH_TEST_RESERVED - 8, 8), tail);
    EXPECT_EQ(FileBytes(FLASH_TEST_RESERVED, 1), std::vector<uint8_t>(1, 0xFF));
    ASSERT_TRUE(flashDatabaseErase());
    EXPECT_EQ(FileBytes(FLASH_TEST_RESERVED - 8, 8), std::vector<uint8_t>(8, 0xFF));
}

TEST_F(FlashLayout, WritesAreReadBackWithoutVerifyWrites)
{
    Start(FALSE);
    ASSERT_TRUE(flashFallbackResize(0));
    // The chips report no program error; only the read-back sees the loss.
    BoardModelFlashProgramFailSet(FLASH_TEST_DATABASE / FLASH_TEST_BLOCK, 1);
    const std::vector<uint8_t> value {0xA5, 0x5A};
    EXPECT_FALSE(flashDatabaseWrite(0, value.data(), 2));
    BoardModelFlashProgramFailSet((FLASH_TEST_DATABASE - FLASH_TEST_BLOCK) / FLASH_TEST_BLOCK, 1);
    EXPECT_FALSE(flashFallbackWrite(0, value.data(), 2));
    EXPECT_TRUE(flashTestPort().printed.empty()) << flashTestPort().printed;
    EXPECT_TRUE(flashDatabaseWrite(0, value.data(), 2));
}

TEST_F(FlashLayout, NotInitialisedAndRefusedRecords)
{
    Attach();
    flashConfigT config = FlashTestBoardConfig();
    struct {
        const char *what;
        void (*spoil)(flashConfigT &);
    } const cases[] = {
        {"short record", [](flashConfigT &c) { c.configSize = FLASH_CONFIG_BYTES - 1; }},
        {"version 2", [](flashConfigT &c) { c.configVersion = 2; }},
        {"no flash", [](flashConfigT &c) { c.flashType = FLASH_TYPE_NONE; }},
        {"type 3", [](flashConfigT &c) { c.flashType = 3; }},
        {"no areas", [](flashConfigT &c) { c.areasFromEndOffset = FLASH_AREAS_NOT_HERE; }},
        {"areas too big", [](flashConfigT &c) { c.reservedAreaSize = BOARD_FLASH_SIZE; }},
        {"no chip", [](flashConfigT &c) { c.flashStartAddress = 0xF0000000; }},
    };
    for (const auto &test : cases) {
        flashConfigT spoilt = config;
        test.spoil(spoilt);
        EXPECT_EQ(flashMtdInitialise(&spoilt, FALSE), 1u) << test.what;
        EXPECT_EQ(flashRoutinesGet(), nullptr) << test.what;
    }
    EXPECT_EQ(flashMtdInitialise(nullptr, FALSE), 1u);
    uint8_t byte = 0;
    uint32_t size = 7;
    EXPECT_FALSE(flashDatabaseSizeGet(&size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(flashFallbackDataSizeGet(&size));
    EXPECT_FALSE(flashDatabaseRead(0, &byte, 1));
    EXPECT_FALSE(flashDatabaseWrite(0, &byte, 1));
    EXPECT_FALSE(flashDatabaseErase());
    EXPECT_FALSE(flashFallbackResize(0));
    EXPECT_FALSE(flashRegionWrite(0, &byte, 1, FALSE));
}

TEST_F(FlashLayout, DecodesTheRecordOfTheUnitInformation)
{
    std::vector<uint8_t> bytes(FLASH_CONFIG_BYTES);
    for (uint32_t word = 0; word < FLASH_CONFIG_WORDS; word++)
        UtlWirePutU32(bytes.data() + 4 * word, 0x01010101u * word);
    flashConfigT config {};
    EXPECT_FALSE(flashConfigDecode(bytes.data(), FLASH_CONFIG_BYTES - 1, &config));
    ASSERT_TRUE(flashConfigDecode(bytes.data(), FLASH_CONFIG_BYTES, &config));
    EXPECT_EQ(config.flashStartAddress, 0x02020202u);
    EXPECT_EQ(config.unused8[4], 0x0C0C0C0Cu);
    EXPECT_EQ(config.flashType, 0x0D0D0D0Du);
    EXPECT_EQ(config.databaseAreaSize, 0x11111111u);
    EXPECT_EQ(config.unused18, 0x12121212u);
}

// ---------------------------------------------------------------- damaged frame

// A FAT boot sector of `sectors` 512-byte sectors (16-bit count).
std::vector<uint8_t> BootSector(uint16_t sectors)
{
    std::vector<uint8_t> sector(512, 0);
    sector[0] = 0xEB, sector[1] = 0x3C, sector[2] = 0x90;
    sector[11] = 0x00, sector[12] = 0x02;  // 512 bytes per sector
    sector[13] = 4;                        // sectors per cluster
    sector[14] = 1;                        // reserved sectors
    sector[16] = 2;                        // FATs
    sector[19] = static_cast<uint8_t>(sectors), sector[20] = static_cast<uint8_t>(sectors >> 8);
    sector[510] = 0x55, sector[511] = 0xAA;
    return sector;
}

TEST_F(FlashLayout, DamagedFrameKeepsTheFatVolumeAtOffsetZero)
{
    Attach();
    const flashConfigT config = FlashTestBoardConfig();
    ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u);
    ASSERT_TRUE(flashFallbackResize(0));
    // The trailer's magic is damaged.
    FilePut(FLASH_TEST_DATABASE - 4, {0x45, 0x41, 0x42, 0x00});
    ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u);
    EXPECT_EQ(flashInstanceGet()->filesystemSize, 0u) << "no volume there: nothing to keep";

    struct {
        uint16_t sectors;
        uint32_t kept;
    } const cases[] = {
        {4000, 16 * FLASH_TEST_BLOCK},                     // 2,048,000 bytes: 16 blocks
        {FLASH_TEST_SPACE / 512, FLASH_TEST_SPACE},        // up to the database area
        {FLASH_TEST_SPACE / 512 + 1, 0},                   // into the database area
    };
    for (const auto &test : cases) {
        FilePut(0, BootSector(test.sectors));
        ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u);
        const flashInstanceT &instance = *flashInstanceGet();
        EXPECT_EQ(instance.filesystemSize, test.kept) << test.sectors;
        EXPECT_EQ(instance.filesystemStartOffset, 0u);
        EXPECT_EQ(instance.filesystemLimitOffset, test.kept);
        EXPECT_EQ(instance.fallbackSize, 0u);
    }
    std::vector<uint8_t> unsigned_ = BootSector(4000);
    unsigned_[510] = 0;
    FilePut(0, unsigned_);
    ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u);
    EXPECT_EQ(flashInstanceGet()->filesystemSize, 0u) << "no boot signature";
}

// ---------------------------------------------------------------- region write

TEST_F(FlashLayout, RegionWriteStaysInTheFileSystemArea)
{
    Start();
    ASSERT_TRUE(flashFallbackResize(0));
    const std::vector<uint8_t> bytes {0x11, 0x22, 0x33};
    flashTestPort().printed.clear();
    ASSERT_TRUE(flashRegionWrite(0x20010, bytes.data(), 3, TRUE));
    EXPECT_EQ(flashTestPort().printed,
              " Erasing block at offset 20000h... OK\r\n"
              " Writing 3 bytes at offset 20010h... OK\r\n");
    EXPECT_EQ(FileBytes(0x20010, 3), bytes);

    struct {
        uint32_t offset;
        const char *printed;
    } const refused[] = {
        {FLASH_TEST_DATABASE, " Write region outside file system area (0h to 1F80000h).\r\n"},
        {FLASH_TEST_DATABASE - FLASH_TEST_BLOCK - 1,
         " Write region outside file system area (0h to 1F80000h).\r\n"},
        {BOARD_FLASH_SIZE - 2, " Write region exceeds flash size (2000000h bytes).\r\n"},
    };
    for (const auto &test : refused) {
        flashTestPort().printed.clear();
        BoardBusTraceStart(BOARD_FLASH_BASE, BOARD_FLASH_BASE + BOARD_FLASH_SIZE - 1);
        EXPECT_FALSE(flashRegionWrite(test.offset, bytes.data(), 3, TRUE)) << test.offset;
        EXPECT_EQ(flashTestPort().printed, test.printed);
        EXPECT_TRUE(FlashTestWrites(FlashTestTraceTaken()).empty()) << "nothing written";
    }
}

TEST_F(FlashLayout, WindowedRegionWriteAcrossAWindowWritesNothing)
{
    constexpr uint32_t window = 0x800000;
    Attach(2, window);
    flashConfigT config = FlashTestBoardConfig();
    config.windowSelectRegister = BOARD_FLASH_WINDOW_SELECT;
    config.flashWindowSize = window;
    config.windowIndexMask = 0x01800000;
    config.windowIndexShift = 23;
    ASSERT_EQ(flashMtdInitialise(&config, TRUE), 0u);
    EXPECT_EQ(flashInstanceGet()->chipCount, 2u);
    ASSERT_TRUE(flashFallbackResize(0));
    EXPECT_EQ(FileBytes(FLASH_TEST_DATABASE - 8, 8), Frame(FLASH_TEST_BLOCK, 0x45414246));

    const std::vector<uint8_t> bytes(32, 0x42);
    flashTestPort().printed.clear();
    BoardBusTraceStart(BOARD_FLASH_BASE, BOARD_FLASH_BASE + BOARD_FLASH_SIZE - 1);
    EXPECT_FALSE(flashRegionWrite(window - 16, bytes.data(), 32, FALSE));
    EXPECT_EQ(flashTestPort().printed,
              " Write region crosses flash access window boundary (800000h bytes).\r\n");
    EXPECT_TRUE(FlashTestWrites(FlashTestTraceTaken()).empty());
    EXPECT_EQ(FileBytes(window - 16, 32), std::vector<uint8_t>(32, 0xFF));

    // Inside one window the write reaches the window's part of the flash.
    ASSERT_TRUE(flashRegionWrite(3 * window - 32, bytes.data(), 32, FALSE));
    EXPECT_EQ(FileBytes(3 * window - 32, 32), bytes);
    EXPECT_EQ(flashInstanceGet()->currentWindow, 2u);
}

}  // namespace
