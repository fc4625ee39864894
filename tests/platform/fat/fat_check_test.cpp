// Check and repair of volumes damaged by hand: lost chains, cross-links,
// wrong sizes and FAT copies that differ. fsck.fat judges the result.
#include "fat_fixture.h"

using namespace fattest;

using FatCheckTest = FatImageTest;

TEST_F(FatCheckTest, LostChainBecomesAChkFileInTheRoot)
{
    FileWrite("C:\\keep.txt", Bytes(3000, 1));
    FatSet(1000, 1001);
    FatSet(1001, 1002);
    FatSet(1002, 0xFFFF);
    ASSERT_TRUE(fatDrivesMount());  // drops what the layer held of the volume
    EXPECT_NE(Fsck(DRIVE_C).status, 0);

    fatCheckReportT found = Check(false);
    EXPECT_EQ(found.lostChains, 1u);
    EXPECT_EQ(found.lostClusters, 3u);
    EXPECT_EQ(found.errors, 1u);
    EXPECT_EQ(found.files, 1u);
    EXPECT_NE(Fsck(DRIVE_C).status, 0);  // a check alone changes nothing

    fatCheckReportT repaired = Check(true);
    EXPECT_EQ(repaired.filesCreated, 1u);
    fatStatT status{};
    ASSERT_TRUE(fatStat("C:\\FILE000.CHK", &status));
    EXPECT_EQ(status.size, 3 * layout_.clusterBytes);
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    EXPECT_EQ(Check(false).errors, 0u);
    EXPECT_EQ(FileRead("C:\\keep.txt"), Bytes(3000, 1));
}

TEST_F(FatCheckTest, CrossLinksWrongSizesAndDifferingCopiesAreMended)
{
    uint32_t clusters = 3 * layout_.clusterBytes;
    FileWrite("C:\\A.TXT", Bytes(clusters, 1));
    FileWrite("C:\\B.TXT", Bytes(clusters, 2));
    FileWrite("C:\\C.TXT", Bytes(100, 3));
    uint32_t a = RootEntry("A       TXT");
    uint32_t b = RootEntry("B       TXT");
    uint32_t c = RootEntry("C       TXT");
    uint8_t first[2];
    ASSERT_EQ(::pread(images_g[DRIVE_C].fd, first, 2, a + 26), 2);
    // B starts inside A's chain; C claims more than its one cluster holds.
    Poke16(b + 26, (first[0] | first[1] << 8) + 1);
    Poke32(c + 28, 5 * layout_.clusterBytes);
    // The second FAT copy loses an entry.
    Poke16(layout_.fatStart + layout_.fatBytes + 2 * 2000, 0xFFFF);
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_NE(Fsck(DRIVE_C).status, 0);

    fatCheckReportT found = Check(false);
    EXPECT_EQ(found.crossLinks, 1u);
    EXPECT_EQ(found.badTables, 1u);
    EXPECT_EQ(found.badSizes, 1u);   // C
    EXPECT_EQ(found.lostChains, 1u); // B's own clusters

    Check(true);
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    fatCheckReportT after = Check(false);
    EXPECT_EQ(after.errors, 0u);
    EXPECT_EQ(FileRead("C:\\A.TXT"), Bytes(clusters, 1));
    fatStatT status{};
    ASSERT_TRUE(fatStat("C:\\C.TXT", &status));
    EXPECT_EQ(status.size, layout_.clusterBytes);
    // B shared its first cluster with A, so it keeps nothing of A's; its own
    // clusters are in the CHK file.
    ASSERT_TRUE(fatStat("C:\\B.TXT", &status));
    EXPECT_EQ(status.size, 0u);
    ASSERT_TRUE(fatStat("C:\\FILE000.CHK", &status));
    EXPECT_EQ(status.size, clusters);
}

TEST_F(FatCheckTest, LoopingDirectoryAndBrokenLongNamesEndAndAreMended)
{
    ASSERT_TRUE(fatMkdir("C:\\LOOP"));
    FileWrite("C:\\LOOP\\inner.txt", Bytes(100, 1));
    FileWrite("C:\\Broken long name.txt", Bytes(100, 2));
    uint32_t loop = RootEntry("LOOP       ");
    uint8_t first[2];
    ASSERT_EQ(::pread(images_g[DRIVE_C].fd, first, 2, loop + 26), 2);
    uint32_t cluster = first[0] | first[1] << 8;
    FatSet(cluster, cluster);
    // The long name's first piece claims to be the 31st of its name.
    uint32_t broken = RootEntry("BROKEN~1TXT");
    uint8_t order = 0x40 | 31;
    ASSERT_EQ(::pwrite(images_g[DRIVE_C].fd, &order, 1, broken - 2 * 32), 1);
    ASSERT_TRUE(fatDrivesMount());

    // The short name still finds the file; the looping directory lists its
    // entries once (the first unused entry ends it before the loop comes round).
    EXPECT_EQ(FileRead("C:\\BROKEN~1.TXT"), Bytes(100, 2));
    fatFindT find{};
    uint32_t found = 0;
    for (bool more = fatFindFirst(&find, "C:\\LOOP\\*"); more; more = fatFindNext(&find)) {
        ++found;
    }
    fatFindDone(&find);
    EXPECT_EQ(found, 3u);

    EXPECT_GT(Check(false).errors, 0u);
    Check(true);
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    EXPECT_EQ(Check(false).errors, 0u);
    EXPECT_EQ(FileRead("C:\\LOOP\\inner.txt"), Bytes(100, 1));
}

TEST_F(FatCheckTest, GarbageTablesAndDirectoriesAreSurvived)
{
    ASSERT_TRUE(fatMkdir("C:\\Sub"));
    FileWrite("C:\\Sub\\inner file.txt", Bytes(5000, 1));
    FileWrite("C:\\outer.txt", Bytes(3000, 2));
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // Random bytes over parts of both FAT copies and of the root.
        std::vector<uint8_t> noise = Bytes(1024, seed);
        ASSERT_EQ(::pwrite(images_g[DRIVE_C].fd, noise.data(), 512, layout_.fatStart), 512);
        ASSERT_EQ(::pwrite(images_g[DRIVE_C].fd, noise.data() + 512, 512,
                           layout_.fatStart + layout_.fatBytes), 512);
        ASSERT_EQ(::pwrite(images_g[DRIVE_C].fd, noise.data(), 32 * seed, layout_.rootStart + 64),
                  static_cast<ssize_t>(32 * seed));
        ASSERT_TRUE(fatDrivesMount());
        fatFindT find{};
        std::vector<std::string> names;
        for (bool more = fatFindFirst(&find, "C:\\*"); more; more = fatFindNext(&find)) {
            names.emplace_back(std::string("C:\\") + find.name);
        }
        fatFindDone(&find);
        for (const std::string &name : names) {
            std::array<uint8_t, 4096> buffer{};
            int32_t fd = fatOpen(name.c_str(), FAT_O_RDONLY, 0);
            while (fd >= 0 && fatRead(fd, buffer.data(), buffer.size()) > 0) {
            }
            if (fd >= 0) {
                EXPECT_TRUE(fatClose(fd));
            }
        }
        fatCheckReportT report{};
        fatCheck(DRIVE_C, false, &report);
        fatCheck(DRIVE_C, true, &report);
        fatCheck(DRIVE_C, false, &report);
    }
}

TEST_F(FatCheckTest, RepairIsRefusedWhileFilesAreOpen)
{
    FileWrite("C:\\open.txt", Bytes(10, 1));
    int32_t fd = fatOpen("C:\\open.txt", FAT_O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    fatCheckReportT report{};
    EXPECT_TRUE(fatCheck(DRIVE_C, false, &report));
    EXPECT_FALSE(fatCheck(DRIVE_C, true, &report));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_TRUE(fatClose(fd));
}
