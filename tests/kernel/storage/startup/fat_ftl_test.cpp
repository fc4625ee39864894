// The flash translation layer over the flash driver on the board's flash
// model: identity mapping, the one-block write-back cache and its flush,
// bounds, geometry, a flash that fails an erase, and block rewrites through
// the journal cut by a power loss at every step.
#include "startup_test_board.h"

#include <fcntl.h>
#include <unistd.h>

#include "board_journal.h"
#include "drflsmtd.h"
#include "fat_ftl.h"
#include "fat_journal.h"

namespace {

constexpr uint32_t BLOCK = 0x20000;
constexpr uint32_t SECTOR = 512;
constexpr uint32_t SECTORS_PER_BLOCK = BLOCK / SECTOR;
constexpr uint32_t JOURNAL_AT = 0x02000000 - 0x40000;  // the reserved area
constexpr uint32_t TARGET = 5;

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

// ---------------------------------------------------------------- power cuts

// The changes a rewrite makes to the flash, in order: 'J' the journal's
// erase, 'j' a journal program, 'E' the block's erase, 'p' a block program.
struct cutT {
    std::string flashFile;
    uint32_t left = UINT32_MAX;  // changes that still reach the flash whole
    bool halfway = false;        // the change the cut meets is half done
    bool cut = false;
    std::string changes;         // of the flash, as they went
    void (*during)(char change) = nullptr;
    bool programsFail = false;   // the block's programming fails (no cut)
    bool held = false;           // a power-off is held off
    std::string unheld;          // changes made while it was not
};

cutT cut_f;

enum class changeT { Whole, Half, Lost };

changeT Change(char kind)
{
    if (!cut_f.held)
        cut_f.unheld += kind;
    if (cut_f.during != nullptr)
        cut_f.during(kind);
    if (cut_f.cut)
        return changeT::Lost;
    if (cut_f.left > 0) {
        --cut_f.left;
        cut_f.changes += kind;
        return changeT::Whole;
    }
    cut_f.cut = true;
    return cut_f.halfway ? changeT::Half : changeT::Lost;
}

// Erased bytes through the flash file (the model maps it shared): the
// first part of an erase that a cut stopped.
void FileErase(uint32_t offset, uint32_t length)
{
    const int fd = open(cut_f.flashFile.c_str(), O_WRONLY | O_CLOEXEC);
    const std::vector<uint8_t> erased(length, 0xFF);
    EXPECT_EQ(pwrite(fd, erased.data(), length, offset), static_cast<ssize_t>(length));
    close(fd);
}

int32_t GeometryGet(fatFtlGeometryT *geometry)
{
    flashGeometryT flash{};
    uint32_t journal = 0;
    if (mtd_GetGeometry(nullptr, &flash) != 0 || mtd_JournalSize(nullptr, &journal) != 0)
        return -1;
    *geometry = {flash.blockCount, flash.blockSize, flash.windowSize, journal};
    return 0;
}

uint32_t WindowMap(uint32_t block, uint32_t segment)
{
    return mtd_MapWindow(nullptr, block, segment);
}

void WindowRead(uint32_t address, uint8_t *destination, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = BoardBusRead8(address + i);
}

int32_t JournalRead(uint32_t offset, uint8_t *destination, uint32_t count)
{
    return mtd_JournalRead(nullptr, offset, destination, count);
}

int32_t CutBlockErase(uint32_t block)
{
    switch (Change('E')) {
    case changeT::Whole:
        return mtd_EraseBlock(nullptr, block);
    case changeT::Half:
        FileErase(block * BLOCK, BLOCK / 2);
        return -1;
    default:
        return -1;
    }
}

int32_t CutDataProgram(uint32_t address, const uint8_t *source, uint32_t count)
{
    if (cut_f.programsFail)
        return -1;
    switch (Change('p')) {
    case changeT::Whole:
        return mtd_ProgramData(nullptr, address, source, count);
    case changeT::Half:
        if (count > 1)
            mtd_ProgramData(nullptr, address, source, count / 2);
        return -1;
    default:
        return -1;
    }
}

int32_t CutJournalErase()
{
    switch (Change('J')) {
    case changeT::Whole:
        return mtd_JournalErase(nullptr);
    case changeT::Half:
        FileErase(JOURNAL_AT, BLOCK);
        return -1;
    default:
        return -1;
    }
}

int32_t CutJournalProgram(uint32_t offset, const uint8_t *source, uint32_t count)
{
    switch (Change('j')) {
    case changeT::Whole:
        return mtd_JournalProgram(nullptr, offset, source, count);
    case changeT::Half:
        if (count > 1)
            mtd_JournalProgram(nullptr, offset, source, count / 2);
        return -1;
    default:
        return -1;
    }
}

void RewriteHold(bool held)
{
    EXPECT_NE(held, cut_f.held) << "holds do not nest";
    cut_f.held = held;
}

constexpr fatFtlOperationsT CUT_OPERATIONS = {
    GeometryGet,     WindowMap,         CutBlockErase, CutDataProgram, WindowRead,
    CutJournalErase, CutJournalProgram, JournalRead,   RewriteHold};

class FtlCutTest : public FtlTest {
protected:
    void SetUp() override
    {
        FtlTest::SetUp();
        cut_f = cutT{};
        cut_f.flashFile = FlashFile();
        before_ = BlockImage(1);
        after_ = BlockImage(2);
        Rewrite(before_);
    }

    // A block image with a few runs of data among erased bytes.
    static std::vector<uint8_t> BlockImage(uint8_t seed)
    {
        std::vector<uint8_t> block(BLOCK, 0xFF);
        for (const uint32_t sector : {0u + seed, 1u + seed, 2u + seed, 100u + 40u * seed})
            for (uint32_t i = 0; i < SECTOR; ++i)
                block[sector * SECTOR + i] = static_cast<uint8_t>(seed * 31 + i + sector);
        return block;
    }

    // A power cycle after which the layer knows nothing but the flash.
    static void Restart(uint32_t left = UINT32_MAX, bool halfway = false)
    {
        cut_f.left = left;
        cut_f.halfway = halfway;
        cut_f.cut = false;
        cut_f.changes.clear();
        ASSERT_TRUE(fatFtlInstall(CUT_OPERATIONS));
        ASSERT_EQ(fatFtlIoctl(STARTUP_FLASH_DRIVE, FAT_IOCTL_WARM_START, nullptr), 0);
    }

    // Writes the target block whole; true when the flush reached the flash.
    static bool Write(std::vector<uint8_t> block)
    {
        EXPECT_TRUE(fatFtlIo(STARTUP_FLASH_DRIVE, TARGET * SECTORS_PER_BLOCK, block.data(),
                             SECTORS_PER_BLOCK, false));
        return fatFtlFlush();
    }

    void Rewrite(const std::vector<uint8_t> &block)
    {
        Restart();
        ASSERT_TRUE(Write(block));
        ASSERT_EQ(Target(), block);
    }

    // A rewrite to after_ cut once `left` changes reached the flash, and
    // the warm start of the next power-up.
    void CutRewrite(uint32_t left, bool halfway)
    {
        Restart(left, halfway);
        Write(after_);
        Restart();
    }

    std::vector<uint8_t> Target() const { return FileBytes(FlashFile(), TARGET * BLOCK, BLOCK); }

    // The changes before the first one of a kind.
    static uint32_t ChangesBefore(const std::string &changes, char kind)
    {
        return static_cast<uint32_t>(changes.find(kind));
    }

    std::vector<uint8_t> before_;
    std::vector<uint8_t> after_;
};

TEST_F(FtlCutTest, ACutAtAnyStepLeavesTheOldBlockOrTheNewOne)
{
    Restart();
    ASSERT_TRUE(Write(after_));
    const std::string changes = cut_f.changes;
    // The journal, its data and commit record, then the block, then done.
    ASSERT_EQ(changes.front(), 'J');
    ASSERT_EQ(changes.back(), 'j');
    const uint32_t commit = static_cast<uint32_t>(changes.find('E')) - 1;
    const uint32_t done = static_cast<uint32_t>(changes.size()) - 1;

    for (uint32_t left = 0; left < changes.size(); ++left) {
        for (const bool halfway : {false, true}) {
            SCOPED_TRACE("cut after " + changes.substr(0, left) + (halfway ? " and halfway" : ""));
            Rewrite(before_);
            CutRewrite(left, halfway);
            // Until the commit record is whole the block was not touched;
            // from then on the warm start completes the rewrite, unless
            // some of the done word made it.
            EXPECT_EQ(Target(), left <= commit ? before_ : after_);
            uint32_t replayed = 0;
            EXPECT_EQ(fatFtlReplayed(&replayed), left > commit && (left < done || !halfway));
        }
    }
}

TEST_F(FtlCutTest, TheStartUpReportsTheCompletedWrite)
{
    Restart();
    ASSERT_TRUE(Write(after_));
    const uint32_t erased = ChangesBefore(cut_f.changes, 'E') + 1;
    Rewrite(before_);
    Restart(erased);
    EXPECT_FALSE(Write(after_));
    EXPECT_EQ(Target(), std::vector<uint8_t>(BLOCK, 0xFF));

    const std::string console = Boot();
    EXPECT_NE(console.find("Warning\r\n   flash: completed the write of block 5 that a power "
                           "cut had interrupted"),
              std::string::npos)
        << console;
    EXPECT_EQ(Target(), after_);
    // Once done, the record is not replayed again.
    EXPECT_EQ(Boot().find("power cut"), std::string::npos);
}

TEST_F(FtlCutTest, ADoneRecordOrADamagedOneIsNotReplayed)
{
    // A change made to the image after a finished rewrite (as mtools would)
    // stays.
    Rewrite(after_);
    const std::vector<uint8_t> changed = BlockImage(3);
    FileErase(TARGET * BLOCK, BLOCK);
    {
        const int fd = open(FlashFile().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(pwrite(fd, changed.data(), BLOCK, TARGET * BLOCK), static_cast<ssize_t>(BLOCK));
        close(fd);
    }
    Restart();
    EXPECT_EQ(Target(), changed);

    // A committed record whose data no longer matches its CRC is not used.
    Rewrite(before_);
    Restart();
    ASSERT_TRUE(Write(after_));
    const uint32_t committed = ChangesBefore(cut_f.changes, 'E');
    Rewrite(before_);
    Restart(committed);
    EXPECT_FALSE(Write(after_));
    {
        const int fd = open(FlashFile().c_str(), O_WRONLY | O_CLOEXEC);
        const uint8_t flipped = static_cast<uint8_t>(after_[SECTOR * 2] ^ 0x10);
        ASSERT_EQ(pwrite(fd, &flipped, 1, JOURNAL_AT + FAT_JOURNAL_DATA_AT + SECTOR * 2), 1);
        close(fd);
    }
    Restart();
    uint32_t replayed = 0;
    EXPECT_FALSE(fatFtlReplayed(&replayed));
    EXPECT_EQ(Target(), before_);
    // The next rewrite goes through as ever.
    ASSERT_TRUE(Write(after_));
    Restart();
    EXPECT_EQ(Target(), after_);
}

TEST_F(FtlCutTest, TheHostToolCompletesTheWriteOnTheImage)
{
    Restart();
    ASSERT_TRUE(Write(after_));
    const std::string changes = cut_f.changes;
    const uint32_t commit = ChangesBefore(changes, 'E');
    std::string error;
    uint32_t block = 0;
    for (const uint32_t left : {commit - 1, commit, commit + 1, commit + 2}) {
        SCOPED_TRACE("cut after " + changes.substr(0, left));
        Rewrite(before_);
        Restart(left, true);
        EXPECT_FALSE(Write(after_));
        ASSERT_TRUE(BoardJournalReplayFile(FlashFile(), &block, &error)) << error;
        EXPECT_EQ(block, left < commit ? BOARD_JOURNAL_NONE : TARGET);
        EXPECT_EQ(Target(), left < commit ? before_ : after_);
        // Done now, for the tool and for the unit.
        ASSERT_TRUE(BoardJournalReplayFile(FlashFile(), &block, &error)) << error;
        EXPECT_EQ(block, BOARD_JOURNAL_NONE);
        Restart();
        EXPECT_FALSE(fatFtlReplayed(&block));
    }
    EXPECT_FALSE(BoardJournalReplayFile(FlashFile() + ".none", &block, &error));
}

void CutAtTheJournalErase(char change)
{
    if (change == 'J')
        cut_f.left = 0;
}

TEST_F(FtlCutTest, ARewriteThatFailedIsCompletedBeforeTheJournalTakesAnother)
{
    // The block's programming fails after its erase: the journal holds the
    // only sound copy.
    Restart();
    cut_f.programsFail = true;
    EXPECT_FALSE(Write(after_));
    cut_f.programsFail = false;
    ASSERT_EQ(Target(), std::vector<uint8_t>(BLOCK, 0xFF));
    // The next write-back, cut halfway through the journal's erase, still
    // leaves the first rewrite's block.
    cut_f.during = CutAtTheJournalErase;
    cut_f.halfway = true;
    EXPECT_FALSE(Write(BlockImage(3)));
    cut_f.during = nullptr;
    Restart();
    EXPECT_EQ(Target(), after_);
}

TEST_F(FtlCutTest, APowerOffIsHeldOffForEveryChangeOfARewrite)
{
    Restart();
    cut_f.unheld.clear();
    EXPECT_TRUE(Write(after_));
    cut_f.programsFail = true;
    EXPECT_FALSE(Write(BlockImage(3)));
    cut_f.programsFail = false;
    // The warm start completes the failed rewrite, held as well.
    Restart();
    EXPECT_EQ(Target(), BlockImage(3));
    EXPECT_EQ(cut_f.unheld, "");
    EXPECT_FALSE(cut_f.held);
}

}  // namespace
