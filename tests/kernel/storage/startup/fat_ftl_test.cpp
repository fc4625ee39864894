// The flash translation layer over the flash driver on the board's flash
// model: identity mapping, the one-block write-back cache and its flush,
// bounds, geometry, and a flash that fails an erase.
#include "startup_test_board.h"

#include "drflsmtd.h"
#include "fat_ftl.h"

namespace {

constexpr uint32_t BLOCK = 0x20000;
constexpr uint32_t SECTOR = 512;
constexpr uint32_t SECTORS_PER_BLOCK = BLOCK / SECTOR;

class FtlTest : public StartupTestBoard {
protected:
    void SetUp() override
    {
        StartupTestBoard::SetUp();
        Boot();
    }

    static std::vector<uint8_t> Pattern(uint8_t seed)
    {
        std::vector<uint8_t> sector(SECTOR);
        for (uint32_t i = 0; i < SECTOR; ++i)
            sector[i] = static_cast<uint8_t>(seed + i * 7);
        return sector;
    }

    std::vector<uint8_t> OnFlash(uint32_t sector) const
    {
        return FileBytes(FlashFile(), static_cast<size_t>(sector) * SECTOR, SECTOR);
    }
};

TEST_F(FtlTest, WritesReachTheFlashOnBlockSwitchAndFlush)
{
    const uint32_t first = 3 * SECTORS_PER_BLOCK + 5;   // block 3
    const uint32_t second = 4 * SECTORS_PER_BLOCK + 1;  // block 4
    std::vector<uint8_t> a = Pattern(1);
    std::vector<uint8_t> b = Pattern(2);
    const std::vector<uint8_t> before = OnFlash(first);

    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, first, a.data(), 1, false));
    EXPECT_EQ(OnFlash(first), before);  // still cached
    std::vector<uint8_t> read(SECTOR);
    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, first, read.data(), 1, true));
    EXPECT_EQ(read, a);  // read from the cache

    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, second, b.data(), 1, false));
    EXPECT_EQ(OnFlash(first), a);  // written back when the cache moved on
    EXPECT_NE(OnFlash(second), b);
    ASSERT_TRUE(fatFtlFlush());
    EXPECT_EQ(OnFlash(second), b);
    // The rest of the block kept what it held (read-modify-write).
    EXPECT_EQ(OnFlash(second - 1), std::vector<uint8_t>(SECTOR, 0xFF));
    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, first, read.data(), 1, true));
    EXPECT_EQ(read, a);  // read through the window
}

TEST_F(FtlTest, RunsAcrossBlocksAndPastTheEnd)
{
    fatGeometryT geometry{};
    ASSERT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_GEOMETRY, &geometry), 0);
    EXPECT_EQ(geometry.heads, 1u);
    EXPECT_EQ(geometry.cylinders, 0x01F80000u / BLOCK);
    EXPECT_EQ(geometry.sectorsPerTrack, SECTORS_PER_BLOCK);
    const uint32_t sectors = geometry.cylinders * SECTORS_PER_BLOCK;

    std::vector<uint8_t> run(4 * SECTOR);
    for (size_t i = 0; i < run.size(); ++i)
        run[i] = static_cast<uint8_t>(i / 3);
    const uint32_t across = 9 * SECTORS_PER_BLOCK - 2;
    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, across, run.data(), 4, false));
    ASSERT_TRUE(fatFtlFlush());
    EXPECT_EQ(FileBytes(FlashFile(), static_cast<size_t>(across) * SECTOR, run.size()), run);

    std::vector<uint8_t> last(2 * SECTOR);
    EXPECT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, sectors - 1, last.data(), 1, true));
    EXPECT_FALSE(fatFtlIo(STARTUP_FLASH_DRIVE, sectors - 1, last.data(), 2, true));
    EXPECT_FALSE(fatFtlIo(STARTUP_FLASH_DRIVE, 0xFFFFFFFF, last.data(), 2, false));
    EXPECT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, sectors, last.data(), 0, true));
    // The fallback area above the file system was not touched.
    EXPECT_EQ(FileBytes(FlashFile(), 0x01F80000, 4),
              (std::vector<uint8_t>{0x46, 0x42, 0x41, 0x53}));
}

TEST_F(FtlTest, FailedEraseKeepsTheChangesForTheNextFlush)
{
    // A blank block is not erased, so the block holds data first.
    const uint32_t sector = 6 * SECTORS_PER_BLOCK;
    std::vector<uint8_t> a = Pattern(9);
    std::vector<uint8_t> b = Pattern(10);
    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, sector, a.data(), 1, false));
    ASSERT_TRUE(fatFtlFlush());
    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, sector, b.data(), 1, false));
    BoardModelFlashEraseFailSet(6, BOARD_FLASH_FAULT_ALWAYS);
    EXPECT_FALSE(fatFtlFlush());
    EXPECT_EQ(OnFlash(sector), a);
    BoardModelFlashFaultsClear();
    EXPECT_TRUE(fatFtlFlush());
    EXPECT_EQ(OnFlash(sector), b);
}

TEST_F(FtlTest, WarmStartMarksABlankFlashForFormatting)
{
    fatDriveEntryT *entry = fatDriveEntryFind(STARTUP_FLASH_DRIVE);
    ASSERT_NE(entry, nullptr);
    entry->flags = 0;
    ASSERT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_WARM_START, nullptr), 0);
    EXPECT_EQ(entry->flags, FAT_DRIVE_VALID);  // the formatted volume

    std::vector<uint8_t> blank(SECTOR, 0xFF);
    ASSERT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, 0, blank.data(), 1, false));
    ASSERT_TRUE(fatFtlFlush());
    entry->flags = 0;
    ASSERT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_WARM_START, nullptr), 0);
    EXPECT_EQ(entry->flags, FAT_DRIVE_VALID | FAT_DRIVE_NEEDS_FORMAT);
    // A drive number with no entry is not started.
    EXPECT_EQ(fatFtlIoctl(6, FAT_IOCTL_WARM_START, nullptr), -1);
}

TEST_F(FtlTest, NothingWorksWithoutAFlashFileSystemArea)
{
    // The flash driver not initialised: no geometry, no warm start.
    const flashConfigT noFlash{};
    EXPECT_NE(flashMtdInitialise(&noFlash, FALSE), 0u);
    EXPECT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_WARM_START, nullptr), -1);
    uint8_t sector[SECTOR];
    EXPECT_FALSE(fatFtlIo(STARTUP_FLASH_DRIVE, 0, sector, 1, true));
    fatGeometryT geometry{};
    EXPECT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_GEOMETRY, &geometry), -1);
    const fatFtlOperationsT missing{};
    EXPECT_FALSE(fatFtlInstall(missing));
    EXPECT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_WARM_START, nullptr), -1);
}

}  // namespace
