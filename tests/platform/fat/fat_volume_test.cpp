// Volumes made and written by the FAT layer, checked with dosfstools and
// mtools, and volumes made by those tools read through the layer.
#include <regex>

#include "fat_fixture.h"

using namespace fattest;

namespace {

struct VolumeCaseT {
    const char *name;
    uint32_t sectors;
    const char *type;
    const char *mkfsOptions;
};

class FatVolumeTest : public FatTest, public ::testing::WithParamInterface<VolumeCaseT> {};

void HostWrite(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Used and total clusters as fsck.fat -v reports them.
void FsckClusters(const std::string &output, uint32_t *used, uint32_t *total)
{
    std::smatch match;
    ASSERT_TRUE(std::regex_search(output, match, std::regex(R"((\d+)/(\d+) clusters)"))) << output;
    *used = static_cast<uint32_t>(std::stoul(match[1]));
    *total = static_cast<uint32_t>(std::stoul(match[2]));
}

uint32_t SectorsPerCluster(const std::string &image)
{
    std::vector<uint8_t> boot = HostRead(image);
    return boot.size() > 13 ? boot[13] : 0;
}

}  // namespace

TEST_P(FatVolumeTest, FilesWithLongMixedCaseNamesPassFsckAndListInMdir)
{
    const VolumeCaseT &volume = GetParam();
    Formatted(DRIVE_C, volume.sectors);
    std::vector<uint8_t> boot = HostRead(ImagePath(DRIVE_C));
    ASSERT_EQ(std::string(reinterpret_cast<const char *>(&boot[54]), 8), volume.type);

    const std::vector<std::pair<std::string, size_t>> files = {
        {"tempconfig.ins", 300}, {"no_diag_console.txt", 2000}, {"Prefer.INS", 5000}};
    for (size_t i = 0; i < files.size(); ++i) {
        FileWrite("C:\\" + files[i].first, Bytes(files[i].second, static_cast<uint32_t>(i)));
    }
    ASSERT_TRUE(fatMkdir("C:/Configs"));
    FileWrite("C:/Configs/Backup of Prefer.INS", Bytes(1234, 9));

    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    RunT listing = Shell("mdir -i " + ImagePath(DRIVE_C) + " ::");
    EXPECT_EQ(listing.status, 0) << listing.output;
    for (const auto &file : files) {
        EXPECT_NE(listing.output.find(file.first), std::string::npos) << listing.output;
    }
    EXPECT_NE(listing.output.find("Configs"), std::string::npos);

    // What the layer wrote, mtools reads byte for byte.
    std::string out = directory_ + "/out.bin";
    RunT copy = Shell("mcopy -n -i " + ImagePath(DRIVE_C) + " '::/Configs/Backup of Prefer.INS' " + out);
    ASSERT_EQ(copy.status, 0) << copy.output;
    EXPECT_EQ(HostRead(out), Bytes(1234, 9));

    // Free space agrees with fsck.fat's cluster count.
    uint32_t used = 0;
    uint32_t total = 0;
    FsckClusters(fsck.output, &used, &total);
    uint32_t spc = SectorsPerCluster(ImagePath(DRIVE_C));
    uint32_t totalBlocks = 0;
    uint32_t freeBlocks = 0;
    ASSERT_TRUE(fatFreeSpace(DRIVE_C, &totalBlocks, &freeBlocks));
    EXPECT_EQ(totalBlocks, total * spc);
    EXPECT_EQ(freeBlocks, (total - used) * spc);
}

TEST_P(FatVolumeTest, FilesPutInByMtoolsReadBackUnderAnyCase)
{
    const VolumeCaseT &volume = GetParam();
    ImageAttach(DRIVE_C, volume.sectors);
    RunT mkfs = Shell(std::string("mkfs.fat ") + volume.mkfsOptions + " -n 'HOST MADE' " +
                      ImagePath(DRIVE_C));
    ASSERT_EQ(mkfs.status, 0) << mkfs.output;
    std::string host = directory_ + "/prefer.bin";
    HostWrite(host, Bytes(7000, 3));
    ASSERT_EQ(Shell("mcopy -i " + ImagePath(DRIVE_C) + " " + host + " ::/Prefer.INS").status, 0);
    ASSERT_EQ(Shell("mmd -i " + ImagePath(DRIVE_C) + " ::/Sub").status, 0);
    ASSERT_EQ(Shell("mcopy -i " + ImagePath(DRIVE_C) + " " + host + " '::/Sub/A Long Name.txt'").status,
              0);
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_EQ(FileRead("C:\\Prefer.INS"), Bytes(7000, 3));
    EXPECT_EQ(FileRead("c:/PREFER.ins"), Bytes(7000, 3));
    EXPECT_EQ(FileRead("C:\\sub\\a long NAME.TXT"), Bytes(7000, 3));

    // The label mkfs.fat put in the root is found as a volume entry.
    fatFindT find{};
    bool label = false;
    for (bool more = fatFindFirst(&find, "C:\\*"); more; more = fatFindNext(&find)) {
        label = label || ((find.attributes & FAT_ATTR_VOLUME) != 0 &&
                          std::string(find.name) == "HOST MADE");
    }
    fatFindDone(&find);
    EXPECT_TRUE(label);
}

INSTANTIATE_TEST_SUITE_P(Types, FatVolumeTest,
                         ::testing::Values(VolumeCaseT{"Nvs", NVS_SECTORS, "FAT12   ", "-F 12"},
                                           VolumeCaseT{"Flash", FLASH_SECTORS, "FAT16   ",
                                                       "-F 16 -s 1"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FatTest, LabelGoesIntoTheBootSectorAndTheRoot)
{
    ImageAttach(DRIVE_B, NVS_SECTORS);
    ASSERT_TRUE(fatDrivesMount());
    fatGeometryT geometry{};
    ASSERT_TRUE(fatMediaParametersGet(DRIVE_B, &geometry));
    EXPECT_EQ(geometry.cylinders, NVS_SECTORS);
    ASSERT_TRUE(fatVolumeFormat(DRIVE_B, geometry, "Unit nvs"));
    fatFindT find{};
    ASSERT_TRUE(fatFindFirst(&find, "B:*"));
    EXPECT_STREQ(find.name, "UNIT NVS");
    EXPECT_EQ(find.attributes, FAT_ATTR_VOLUME);
    fatFindDone(&find);
    RunT fsck = Fsck(DRIVE_B);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    RunT listing = Shell("mdir -i " + ImagePath(DRIVE_B) + " ::");
    EXPECT_NE(listing.output.find("is UNIT NVS"), std::string::npos) << listing.output;
}

TEST_F(FatTest, ErrorsCarryTheirNumbers)
{
    Formatted(DRIVE_C, NVS_SECTORS);
    FileWrite("C:\\exists.txt", Bytes(10, 1));
    ASSERT_TRUE(fatMkdir("C:\\Full"));
    FileWrite("C:\\Full\\inside.txt", Bytes(10, 1));
    int32_t readOnly = fatOpen("C:\\locked.txt", FAT_O_WRONLY | FAT_O_CREAT, FAT_S_IREAD);
    ASSERT_GE(readOnly, 0);
    ASSERT_TRUE(fatClose(readOnly));

    const struct {
        const char *what;
        const char *path;
        uint32_t flags;
        uint32_t error;
    } opens[] = {
        {"missing file", "C:\\missing.txt", FAT_O_RDONLY, FAT_ERR_NOT_FOUND},
        {"missing directory", "C:\\nodir\\a.txt", FAT_O_RDWR | FAT_O_CREAT, FAT_ERR_NOT_FOUND},
        {"wildcard in a name", "C:\\a*b.txt", FAT_O_RDWR | FAT_O_CREAT, FAT_ERR_BAD_NAME},
        {"bar in a name", "C:\\a|b.txt", FAT_O_RDWR | FAT_O_CREAT, FAT_ERR_BAD_NAME},
        {"colon inside a path", "C:\\a:b.txt", FAT_O_RDWR | FAT_O_CREAT, FAT_ERR_BAD_NAME},
        {"unknown drive", "Z:\\a.txt", FAT_O_RDONLY, FAT_ERR_BAD_DRIVE},
        {"read and write bits both", "C:\\exists.txt", 0x03, FAT_ERR_INVALID},
        {"truncate read-only access", "C:\\exists.txt", FAT_O_TRUNC, FAT_ERR_INVALID},
        {"writing a read-only file", "C:\\locked.txt", FAT_O_WRONLY, FAT_ERR_ACCESS},
        {"opening a directory", "C:\\Full", FAT_O_RDONLY, FAT_ERR_ACCESS},
    };
    for (const auto &open : opens) {
        EXPECT_EQ(fatOpen(open.path, open.flags, FAT_S_IREAD | FAT_S_IWRITE), -1) << open.what;
        EXPECT_EQ(fatErrorGet(), open.error) << open.what;
    }
    std::string tooLong = "C:\\" + std::string(FAT_PATH_MAX, 'x');
    EXPECT_EQ(fatOpen(tooLong.c_str(), FAT_O_RDONLY, 0), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_NAME);

    uint8_t byte = 0;
    EXPECT_EQ(fatRead(17, &byte, 1), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_DESCRIPTOR);
    EXPECT_FALSE(fatClose(-1));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_DESCRIPTOR);
    EXPECT_FALSE(fatMkdir("C:\\EXISTS.TXT"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_EXISTS);
    EXPECT_FALSE(fatRmdir("C:\\Full"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_FALSE(fatUnlink("C:\\locked.txt"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_FALSE(fatUnlink("C:\\missing.txt"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NOT_FOUND);
    // A successful call clears the number.
    EXPECT_TRUE(fatAttributesSet("C:\\locked.txt", 0));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NONE);
    EXPECT_TRUE(fatUnlink("C:\\locked.txt"));
    EXPECT_EQ(Fsck(DRIVE_C).status, 0);
}

TEST_F(FatTest, FillingTheVolumeGivesOutOfSpaceAndKeepsItConsistent)
{
    Formatted(DRIVE_B, NVS_SECTORS);
    int32_t fd = fatOpen("B:\\big.bin", FAT_O_WRONLY | FAT_O_CREAT, FAT_S_IWRITE);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> piece = Bytes(10000, 5);
    uint32_t written = 0;
    int32_t got = 0;
    for (int i = 0; i < 100 && (got = fatWrite(fd, piece.data(), 10000)) == 10000; ++i) {
        written += 10000;
    }
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_SPACE);
    EXPECT_GT(got, 0);
    EXPECT_LT(got, 10000);
    written += static_cast<uint32_t>(got);
    EXPECT_EQ(fatWrite(fd, piece.data(), 1), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_SPACE);
    ASSERT_TRUE(fatClose(fd));

    uint32_t total = 0;
    uint32_t free = 0;
    ASSERT_TRUE(fatFreeSpace(DRIVE_B, &total, &free));
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(written, total * FAT_SECTOR_SIZE);
    EXPECT_FALSE(fatMkdir("B:\\nowhere"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_SPACE);
    EXPECT_EQ(Fsck(DRIVE_B).status, 0);
    ASSERT_TRUE(fatUnlink("B:\\big.bin"));
    ASSERT_TRUE(fatFreeSpace(DRIVE_B, &total, &free));
    EXPECT_EQ(free, total);
}

TEST_F(FatTest, MountMarksBlankDrivesAndPicksTheLowestAsDefault)
{
    ImageAttach(DRIVE_B, NVS_SECTORS);
    images_g[DRIVE_B].warmStartFails = true;
    ImageAttach(DRIVE_C, FLASH_SECTORS);
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_FALSE(fatDriveIsMounted(DRIVE_B));
    EXPECT_EQ(fatDefaultDriveGet(), DRIVE_C);
    EXPECT_NE(fatDriveEntryFind(DRIVE_C)->flags & FAT_DRIVE_NEEDS_FORMAT, 0u);

    EXPECT_EQ(fatOpen("B:\\a.txt", FAT_O_RDONLY, 0), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NOT_MOUNTED);
    EXPECT_EQ(fatOpen("a.txt", FAT_O_RDONLY, 0), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_BPB);

    ASSERT_TRUE(fatDriveFormat(DRIVE_C));
    EXPECT_EQ(fatDriveEntryFind(DRIVE_C)->flags & FAT_DRIVE_NEEDS_FORMAT, 0u);
    EXPECT_EQ(images_g[DRIVE_C].formatRequests, 1u);
    FileWrite("\\on default.txt", Bytes(5, 1));
    EXPECT_EQ(FileRead("C:\\ON DEFAULT.TXT"), Bytes(5, 1));

    images_g[DRIVE_B].warmStartFails = false;
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_EQ(fatDefaultDriveGet(), DRIVE_B);
    EXPECT_EQ(FileRead("C:\\on default.txt"), Bytes(5, 1));
}

TEST_F(FatTest, CardGetsAPartitionTableAndFollowsItsMedium)
{
    constexpr uint32_t sectors = 65536;
    Formatted(DRIVE_D, sectors, true);
    std::vector<uint8_t> mbr = HostRead(ImagePath(DRIVE_D));
    EXPECT_EQ(mbr[446 + 4], 0x04);                 // FAT16 below 32 MB
    EXPECT_EQ(mbr[446 + 8], CARD_TRACK);           // starts on the second track
    EXPECT_EQ(mbr[510], 0x55);
    EXPECT_EQ(mbr[511], 0xAA);
    FileWrite("D:\\On the card.txt", Bytes(3000, 4));

    std::string partition = ImagePath(DRIVE_D) + "@@" + std::to_string(CARD_TRACK * FAT_SECTOR_SIZE);
    RunT listing = Shell("mdir -i " + partition + " ::");
    EXPECT_EQ(listing.status, 0) << listing.output;
    EXPECT_NE(listing.output.find("On the card.txt"), std::string::npos) << listing.output;

    images_g[DRIVE_D].mediaState = 1;
    EXPECT_EQ(fatOpen("D:\\On the card.txt", FAT_O_RDONLY, 0), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_EMPTY);
    images_g[DRIVE_D].mediaState = 3;  // changed: the volume is read again
    EXPECT_EQ(FileRead("D:\\on the card.TXT"), Bytes(3000, 4));
}
