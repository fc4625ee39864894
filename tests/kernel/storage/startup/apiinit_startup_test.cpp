// The file-system start-up on the board's flash and NVS models: the first
// boot of a blank board formats both drives (and leaves a flash image the
// host's FAT tools accept), later boots print nothing, a damaged NVS header
// is rebuilt keeping the volume, a volume a cut write or an erased FAT tail
// left unsound is mended and reported once, the configuration checks, and
// the queries by device name.
#include "startup_test_board.h"

#include "drflsmtd.h"
#include "drnvs.h"
#include "fat_ftl.h"

namespace {

using StartupTest = StartupTestBoard;

TEST_F(StartupTest, FirstBootFormatsBothDrivesAndTheSecondPrintsNothing)
{
    EXPECT_EQ(Boot(), "Warning" + STARTUP_FIRST_BOOT_NVS + STARTUP_FIRST_BOOT_FLASH +
                          STARTUP_CONTINUING);
    // The blank flash was given the one-block fallback area of a new board:
    // the file system runs from offset 0 up to it.
    uint32_t fallback = 0;
    EXPECT_TRUE(flashFallbackDataSizeGet(&fallback));
    EXPECT_EQ(fallback, 0x20000u - 16);
    EXPECT_EQ(flashInstanceGet()->filesystemLimitOffset, 0x01F80000u);
    EXPECT_EQ(fatDefaultDriveGet(), STARTUP_NVS_DRIVE);
    EXPECT_TRUE(fatDriveIsMounted(STARTUP_FLASH_DRIVE));

    std::string output;
    EXPECT_EQ(HostCommand("fsck.fat -n " + FlashFile(), &output), 0) << output;
    EXPECT_EQ(HostCommand("MTOOLS_SKIP_CHECK=1 mdir -i " + FlashFile() + " ::", &output), 0)
        << output;

    PowerCycle();
    EXPECT_EQ(Boot(), "");
    EXPECT_TRUE(fatDriveIsMounted(STARTUP_NVS_DRIVE));
    EXPECT_TRUE(fatDriveIsMounted(STARTUP_FLASH_DRIVE));
}

// A damaged NVS header is rebuilt and the volume behind it kept; only an
// NVS whose volume cannot be read (sector 0 damaged as well) is formatted.
TEST_F(StartupTest, NvsWithADamagedHeaderKeepsItsFiles)
{
    Boot();
    const std::string text = "kept across a damaged header\r\n";
    int32_t fd = fatOpen("B:\\keep.txt", FAT_O_CREAT | FAT_O_RDWR, FAT_S_IWRITE);
    ASSERT_GE(fd, 0) << fatErrorGet();
    ASSERT_EQ(fatWrite(fd, reinterpret_cast<const uint8_t *>(text.data()),
                       static_cast<uint32_t>(text.size())),
              static_cast<int32_t>(text.size()));
    ASSERT_TRUE(fatClose(fd));
    PowerCycle();
    // One byte of the stored sector size.
    BoardBusWrite8(0xFE000000 + 4 * 4 + 3, 0x03);
    EXPECT_EQ(Boot(), "\r\n [NVS] Header damaged (1 of 40 bytes differ): rebuilt from the "
                      "board's geometry, sectors kept\r\n");
    fd = fatOpen("B:\\keep.txt", FAT_O_RDONLY, 0);
    ASSERT_GE(fd, 0) << fatErrorGet();
    std::string read(text.size() + 10, '\0');
    EXPECT_EQ(fatRead(fd, reinterpret_cast<uint8_t *>(read.data()),
                      static_cast<uint32_t>(read.size())),
              static_cast<int32_t>(text.size()));
    EXPECT_EQ(read.substr(0, text.size()), text);
    EXPECT_TRUE(fatClose(fd));
    PowerCycle();
    EXPECT_EQ(Boot(), "");

    PowerCycle();
    BoardBusWrite8(0xFE000000 + 4 * 4 + 3, 0x03);
    BoardBusWrite8(0xFE000000 + 40 + 11, 0x7F);
    const std::string console = Boot();
    EXPECT_NE(console.find("Sector 0 does not match its checksum"), std::string::npos) << console;
    EXPECT_TRUE(console.ends_with("Warning" + STARTUP_FIRST_BOOT_NVS + STARTUP_CONTINUING))
        << console;
    EXPECT_LT(fatOpen("B:\\keep.txt", FAT_O_RDONLY, 0), 0);
}

// A flash that cannot be programmed fails its format; the NVS is still
// formatted and the next boot formats the flash again.
TEST_F(StartupTest, FailedFormatSaysSoAndIsRedoneAtTheNextBoot)
{
    BoardModelFlashProgramFailSet(0, BOARD_FLASH_FAULT_ALWAYS);
    BOOL started = TRUE;
    const std::string console = Boot(&started);
    EXPECT_FALSE(started);
    EXPECT_EQ(console.find("Warning" + STARTUP_FIRST_BOOT_NVS), 0u) << console;
    const std::string failed = "\r\n   Formatting flash: " + std::string(44, '.') + " ";
    const size_t flash = console.find(failed);
    ASSERT_NE(flash, std::string::npos) << console;
    EXPECT_NE(console.find("Failed", flash), std::string::npos) << console;
    EXPECT_EQ(console.find(" done", flash), std::string::npos) << console;
    EXPECT_TRUE(console.ends_with(STARTUP_CONTINUING)) << console;

    PowerCycle();
    EXPECT_EQ(Boot(), "Warning" + STARTUP_FIRST_BOOT_FLASH + STARTUP_CONTINUING);
}

TEST_F(StartupTest, FilesOnTheFlashReachTheImageWhenClosed)
{
    Boot();
    const std::string text = "diagnostics stay on the serial port\r\n";
    const std::string type =
        "MTOOLS_SKIP_CHECK=1 mtype -i " + FlashFile() + " ::no_diag_console.txt";
    std::string output;
    const auto open = [](const char *path) {
        return fatOpen(path, FAT_O_CREAT | FAT_O_RDWR, FAT_S_IWRITE);
    };
    const auto write = [&text](int32_t fd) {
        return fatWrite(fd, reinterpret_cast<const uint8_t *>(text.data()),
                        static_cast<uint32_t>(text.size())) == static_cast<int32_t>(text.size());
    };
    const int32_t diag = open("C:\\no_diag_console.txt");
    ASSERT_GE(diag, 0);
    ASSERT_TRUE(write(diag));
    // The data is still in the translation layer's cached block.
    HostCommand(type, &output);
    EXPECT_NE(output, text);
    ASSERT_TRUE(fatClose(diag));
    EXPECT_EQ(HostCommand(type, &output), 0) << output;
    EXPECT_EQ(output, text);

    const int32_t config = open("C:\\tempconfig.ins");
    ASSERT_GE(config, 0);
    ASSERT_TRUE(write(config));
    ASSERT_TRUE(fatClose(config));
    EXPECT_EQ(HostCommand("fsck.fat -n " + FlashFile(), &output), 0) << output;
    EXPECT_EQ(HostCommand("MTOOLS_SKIP_CHECK=1 mdir -i " + FlashFile() + " ::", &output), 0);
    EXPECT_NE(output.find("no_diag_console.txt"), std::string::npos) << output;
    EXPECT_NE(output.find("tempconfig.ins"), std::string::npos) << output;
}

TEST_F(StartupTest, AVolumeACutWriteLeftIsMendedAtTheNextBootWhichSaysSo)
{
    Boot();
    // Cluster 1000 allocated in the first FAT only, as a write cut between
    // the two copies leaves it: the copies differ and a chain is lost.
    const std::vector<uint8_t> boot = FileBytes(FlashFile(), 0, 512);
    const uint32_t firstFat = boot[14] | boot[15] << 8;  // the reserved sectors
    {
        std::fstream file(FlashFile(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(firstFat * 512 + 1000 * 2);
        file.write("\xFF\xFF", 2);
    }
    std::string output;
    EXPECT_NE(HostCommand("fsck.fat -n " + FlashFile(), &output), 0);

    // Nothing reaches the cluster and the second copy has it free.
    EXPECT_NE(Boot().find("Warning\r\n   flash: the volume check found 1 fault, took 1 FAT entry "
                          "from the second copy, mended"),
              std::string::npos)
        << StartupConsole();
    EXPECT_EQ(HostCommand("fsck.fat -n " + FlashFile(), &output), 0) << output;
    EXPECT_EQ(Boot().find("volume check"), std::string::npos) << StartupConsole();
}

// The flash volume's layout from its boot sector, for damage written by hand.
struct FlashVolumeT {
    uint32_t fatStart;      // byte offset of the first FAT copy
    uint32_t fatBytes;      // of one copy
    uint32_t clusterCount;  // data clusters 2 .. clusterCount + 1
};

FlashVolumeT FlashVolume(const std::vector<uint8_t> &boot)
{
    const uint32_t reserved = boot[14] | boot[15] << 8;
    const uint32_t fats = boot[16];
    const uint32_t rootEntries = boot[17] | boot[18] << 8;
    uint32_t sectors = boot[19] | boot[20] << 8;
    if (sectors == 0)
        sectors = boot[32] | boot[33] << 8 | boot[34] << 16 | static_cast<uint32_t>(boot[35]) << 24;
    const uint32_t fatSectors = boot[22] | boot[23] << 8;
    const uint32_t data = sectors - reserved - fats * fatSectors - rootEntries * 32 / 512;
    return {reserved * 512, fatSectors * 512, data / boot[13]};
}

// Erases (0xFF) the entries from cluster `from` to the end of the given FAT
// copies of the flash image.
void FatTailErase(const std::string &path, const FlashVolumeT &volume, uint32_t from, uint32_t copies)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const std::string erased(volume.fatBytes - from * 2, '\xFF');
    for (uint32_t copy = 0; copy < copies; ++copy) {
        file.seekp(volume.fatStart + copy * volume.fatBytes + from * 2);
        file.write(erased.data(), static_cast<std::streamsize>(erased.size()));
    }
}

// The second half of the first FAT copy reads 0xFFFF: the boot takes those
// entries from the second copy and says so once; the next boot is silent.
// With both copies erased there, the clusters are kept as lost data, once.
// A flash that refuses the repair's writes says why it was not mended.
TEST_F(StartupTest, AnErasedFatTailIsMendedFromTheSecondCopyOrKeptAndSaidOnce)
{
    Boot();
    const FlashVolumeT volume = FlashVolume(FileBytes(FlashFile(), 0, 512));
    const uint32_t from = volume.fatBytes / 4;
    ASSERT_LT(from, volume.clusterCount);
    const uint32_t tail = volume.clusterCount + 2 - from;
    // The boot after the damage prints the line, leaves a sound image, and
    // the boot after it prints nothing.
    const auto mendedOnce = [this](const std::string &line) {
        PowerCycle();
        EXPECT_EQ(Boot(), "Warning\r\n   flash: the volume check found " + line + STARTUP_CONTINUING);
        std::string output;
        EXPECT_EQ(HostCommand("fsck.fat -n " + FlashFile(), &output), 0) << output;
        PowerCycle();
        EXPECT_EQ(Boot(), "");
    };

    FatTailErase(FlashFile(), volume, from, 1);
    mendedOnce("1 fault, took " + std::to_string(tail) + " FAT entries from the second copy, mended");
    FatTailErase(FlashFile(), volume, from, 2);
    mendedOnce(std::to_string(tail) + " faults, kept lost data as FILEnnn.CHK, mended");

    FatTailErase(FlashFile(), volume, from, 1);
    PowerCycle();
    BoardModelFlashEraseFailSet(0, BOARD_FLASH_FAULT_ALWAYS);
    EXPECT_EQ(Boot(), "Warning\r\n   flash: the volume check found 1 fault, not mended: the medium "
                      "refused a write" + STARTUP_CONTINUING);
    BoardModelFlashFaultsClear();
}

TEST_F(StartupTest, FileCopiedInByTheHostReadsBackUnderAnotherCase)
{
    Boot();
    const std::filesystem::path host = directory_ / "Prefer.INS";
    std::string content;
    for (int line = 0; line < 400; ++line)
        content += "prefer route " + std::to_string(line) + "\r\n";
    std::ofstream(host, std::ios::binary) << content;
    std::string output;
    const std::string copy =
        "MTOOLS_SKIP_CHECK=1 mcopy -i " + FlashFile() + " " + host.string() + " ::";
    ASSERT_EQ(HostCommand(copy, &output), 0)
        << output;

    PowerCycle();
    EXPECT_EQ(Boot(), "");
    const int32_t fd = fatOpen("C:\\prefer.ins", FAT_O_RDONLY, 0);
    ASSERT_GE(fd, 0) << fatErrorGet();
    std::string read(content.size() + 10, '\0');
    EXPECT_EQ(fatRead(fd, reinterpret_cast<uint8_t *>(read.data()),
                      static_cast<uint32_t>(read.size())),
              static_cast<int32_t>(content.size()));
    read.resize(content.size());
    EXPECT_EQ(read, content);
    EXPECT_TRUE(fatClose(fd));
}

TEST_F(StartupTest, DeviceQueriesIgnoreLetterCase)
{
    Boot();
    struct caseT {
        const char *name;
        int32_t number;
        const char *driveName;
        BOOL present;
    };
    const caseT cases[] = {
        {"FLASH", 2, "C:", TRUE}, {"Nvs", 1, "B:", TRUE},   {"card", 3, "D:", FALSE},
        {"card2", -1, "", FALSE}, {"flash:", -1, "", FALSE},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fsDeviceDriveNumber(c.name), c.number);
        EXPECT_EQ(fsDeviceExists(c.name), c.number >= 0 ? TRUE : FALSE);
        char driveName[3] = {'x', 'x', 'x'};
        EXPECT_EQ(fsDeviceDriveName(c.name, driveName), c.number >= 0 ? TRUE : FALSE);
        EXPECT_STREQ(driveName, c.driveName);
        EXPECT_EQ(fsDeviceIsPresent(c.name), c.present);
        EXPECT_FALSE(fsDeviceIsRemovable(c.name));
        EXPECT_FALSE(fsDeviceFlag0400Get(c.name));
    }
    EXPECT_EQ(fsDeviceDriveNumber(nullptr), -1);
    EXPECT_FALSE(fsDeviceExists(nullptr));
    // The card entry exists, but with no SD card driver it is never mounted.
    EXPECT_FALSE(fatDriveIsMounted(STARTUP_CARD_DRIVE));
}

// Each check failing gives FALSE before any driver is initialised.
TEST_F(StartupTest, ConfigurationChecksInitialiseNothingWhenOneFails)
{
    struct caseT {
        const char *what;
        void (*spoil)(fsStartupBlockT *block);
    };
    const caseT cases[] = {
        {"version", [](fsStartupBlockT *b) { b->header.version = 2; }},
        {"sub-blocks", [](fsStartupBlockT *b) { b->header.subBlockCount = 2; }},
        {"port size", [](fsStartupBlockT *b) { b->port.size = FS_PORT_TABLE_BYTES - 1; }},
        {"driver size", [](fsStartupBlockT *b) { b->drivers.size = FS_DRIVER_BLOCK_BYTES - 1; }},
        {"options size",
         [](fsStartupBlockT *b) { b->options.size = FS_OPTIONS_BLOCK_BYTES - 1; }},
        {"options outside the block",
         [](fsStartupBlockT *b) { b->header.optionsOffset = b->header.size; }},
        {"block size", [](fsStartupBlockT *b) { b->header.size = sizeof(fsStartupConfig); }},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        fsStartupBlockT block;
        BlockBuild(&block);
        // Make the drivers fail before this configuration.
        const flashConfigT noFlash{};
        EXPECT_NE(flashMtdInitialise(&noFlash, FALSE), 0u);
        EXPECT_NE(nvsInitialise(nullptr, FALSE), 0);
        c.spoil(&block);
        EXPECT_FALSE(fsStartupConfigure(&block.header));
        flashGeometryT geometry{};
        EXPECT_EQ(mtd_GetGeometry(nullptr, &geometry), -1);
        uint8_t sector[512];
        EXPECT_FALSE(nvsIo(STARTUP_NVS_DRIVE, 0, sector, 1, true));
    }
    EXPECT_FALSE(fsStartupConfigure(nullptr));
}

// A driver that cannot start makes the result FALSE; the others still do.
TEST_F(StartupTest, FailedDriverLeavesTheOthersInitialised)
{
    fsStartupBlockT block;
    BlockBuild(&block);
    block.nvs.nvsEnabled = 0;
    EXPECT_FALSE(fsStartupConfigure(&block.header));
    flashGeometryT geometry{};
    EXPECT_EQ(mtd_GetGeometry(nullptr, &geometry), 0);

    BlockBuild(&block);
    // A card record the SD driver refuses (size and version 0).
    const sdConfig sdRecord{};
    block.drivers.sdCard = &sdRecord;
    EXPECT_FALSE(fsStartupConfigure(&block.header));
    uint8_t sector[512];
    EXPECT_TRUE(nvsIo(STARTUP_NVS_DRIVE, 0, sector, 1, true));
}

TEST_F(StartupTest, RecordsShorterThanTheirConfigurationAreRefused)
{
    const fsPortTableT port = PortTable();
    const std::vector<uint8_t> flash = StartupRecord(STARTUP_FLASH_WORDS);
    const std::vector<uint8_t> nvs = StartupRecord(STARTUP_NVS_WORDS);
    fsStartupBlockT block;
    EXPECT_FALSE(fsStartupBlockBuild(&port, flash.data(), 75, nullptr, 0, &block));
    EXPECT_FALSE(fsStartupBlockBuild(&port, nullptr, 0, nvs.data(), 19, &block));
    ASSERT_TRUE(fsStartupBlockBuild(&port, nullptr, 0, nvs.data(), 20, &block));
    EXPECT_EQ(block.drivers.flash, nullptr);
    EXPECT_EQ(block.drivers.nvs, &block.nvs);
    EXPECT_EQ(block.nvs.nvsTotalSize, 0x80000u);
    EXPECT_EQ(block.options.driverCheckOption, 0u);
    EXPECT_EQ(block.options.assertionsEnabled, 0u);
}

}  // namespace
