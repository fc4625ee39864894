// Check and repair of volumes damaged by hand: lost chains, cross-links,
// loops, directories without a cluster of their own, wrong sizes and FAT
// copies that differ. fsck.fat judges the result; a repair that cannot
// finish changes nothing.
#include <functional>

#include "fat_fixture.h"

using namespace fattest;

using FatCheckTest = FatImageTest;

// Data clusters are numbered from 2.
constexpr uint32_t FAT_FIRST_CLUSTER_OF_VOLUME = 2;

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

TEST_F(FatCheckTest, LostChainsTakeTheChkNamesTheRootLeavesFree)
{
    FileWrite("C:\\FILE000.CHK", Bytes(10, 1));
    FileWrite("C:\\file002.chk", Bytes(10, 2));
    for (uint32_t head : {1000u, 1010u, 1020u}) {
        FatSet(head, head + 1);
        FatSet(head + 1, 0xFFFF);
    }
    ASSERT_TRUE(fatDrivesMount());

    fatCheckReportT repaired = Check(true);
    EXPECT_EQ(repaired.lostChains, 3u);
    EXPECT_EQ(repaired.filesCreated, 3u);
    fatStatT status{};
    for (const char *made : {"C:\\FILE001.CHK", "C:\\FILE003.CHK", "C:\\FILE004.CHK"}) {
        ASSERT_TRUE(fatStat(made, &status)) << made;
        EXPECT_EQ(status.size, 2 * layout_.clusterBytes) << made;
    }
    EXPECT_EQ(FileRead("C:\\FILE000.CHK"), Bytes(10, 1));
    EXPECT_EQ(FileRead("C:\\file002.chk"), Bytes(10, 2));
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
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

// The tail of the first FAT copy reads 0xFFFF, as an erased stretch of
// flash does: a file's chain through it ends early there, and every cluster
// past it looks allocated. The second copy and the file's size show the
// first copy wrong: the repair takes the second copy's entries, the file
// stays whole and the clusters past it are free again.
TEST_F(FatCheckTest, AnErasedTailOfTheFirstCopyIsTakenFromTheSecond)
{
    FileWrite("C:\\keep.txt", Bytes(3000, 1));
    const uint32_t size = 20 * layout_.clusterBytes;
    FileWrite("C:\\BIG.BIN", Bytes(size, 2));
    const uint32_t big = FirstCluster(RootEntry("BIG     BIN"));
    const fatCheckReportT before = Check(false);
    const uint32_t from = (big + 5) * 2;
    const std::vector<uint8_t> erased(layout_.fatBytes - from, 0xFF);
    Poke(layout_.fatStart + from, erased.data(), erased.size());
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_NE(Fsck(DRIVE_C).status, 0);

    const fatCheckReportT found = Check(false);
    EXPECT_EQ(found.errors, 1u);
    EXPECT_EQ(found.badTables, 1u);
    // The clusters from big + 5 to the volume's end, but for BIG.BIN's last,
    // whose end mark both copies hold.
    EXPECT_EQ(found.secondTaken, before.totalClusters + FAT_FIRST_CLUSTER_OF_VOLUME - (big + 5) - 1);

    const fatCheckReportT repaired = Check(true);
    EXPECT_EQ(repaired.secondTaken, found.secondTaken);
    EXPECT_EQ(repaired.filesCreated, 0u);
    const fatCheckReportT after = Check(false);
    EXPECT_EQ(after.errors, 0u);
    EXPECT_EQ(after.secondTaken, 0u);
    EXPECT_EQ(after.freeClusters, before.freeClusters);
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    EXPECT_EQ(FileRead("C:\\BIG.BIN"), Bytes(size, 2));
    EXPECT_EQ(FileRead("C:\\keep.txt"), Bytes(3000, 1));
}

// With both copies' tails erased nothing tells the clusters there from lost
// data. Thousands of one-cluster chains cannot each have a root entry, so
// the repair keeps them all in one CHK file, and the check after it is
// clean.
TEST_F(FatCheckTest, LostChainsTooManyForTheRootGoTogetherInOneChkFile)
{
    FileWrite("C:\\keep.txt", Bytes(3000, 1));
    const uint32_t from = 100;
    const std::vector<uint8_t> erased(layout_.fatBytes - from * 2, 0xFF);
    Poke(layout_.fatStart + from * 2, erased.data(), erased.size());
    Poke(layout_.fatStart + layout_.fatBytes + from * 2, erased.data(), erased.size());
    ASSERT_TRUE(fatDrivesMount());

    const fatCheckReportT found = Check(false);
    const uint32_t lost = found.totalClusters + FAT_FIRST_CLUSTER_OF_VOLUME - from;
    EXPECT_EQ(found.lostChains, lost);
    EXPECT_EQ(found.lostClusters, lost);
    EXPECT_EQ(found.secondTaken, 0u);

    const fatCheckReportT repaired = Check(true);
    EXPECT_EQ(repaired.filesCreated, 1u);
    fatStatT status{};
    ASSERT_TRUE(fatStat("C:\\FILE000.CHK", &status));
    EXPECT_EQ(status.size, lost * layout_.clusterBytes);
    EXPECT_EQ(Check(false).errors, 0u);
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    EXPECT_EQ(FileRead("C:\\keep.txt"), Bytes(3000, 1));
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

namespace {

struct DamageT {
    const char *what;
    std::function<void()> damage;
};

}  // namespace

// Every file the root lists opens and reads to the end its size gives.
void RootFilesReadWhole()
{
    fatFindT find{};
    std::vector<fatFindT> files;
    for (bool more = fatFindFirst(&find, "C:\\*"); more; more = fatFindNext(&find)) {
        if ((find.attributes & (FAT_ATTR_DIRECTORY | FAT_ATTR_VOLUME)) == 0) {
            files.push_back(find);
        }
    }
    fatFindDone(&find);
    for (const fatFindT &file : files) {
        const std::string path = std::string("C:\\") + file.name;
        int32_t fd = fatOpen(path.c_str(), FAT_O_RDONLY, 0);
        EXPECT_GE(fd, 0) << path << " error " << fatErrorGet();
        if (fd < 0) {
            continue;
        }
        std::array<uint8_t, 4096> buffer{};
        uint64_t total = 0;
        int32_t got = 0;
        while ((got = fatRead(fd, buffer.data(), buffer.size())) > 0) {
            total += static_cast<uint32_t>(got);
        }
        EXPECT_EQ(got, 0) << path << " error " << fatErrorGet();
        EXPECT_EQ(total, file.size) << path;
        EXPECT_TRUE(fatClose(fd));
    }
}

// Each image is damaged one way; one repair mends it for good: the check
// after it finds nothing, fsck.fat agrees, the file kept is whole and every
// file the root lists reads to its end.
TEST_F(FatCheckTest, EveryRepairedImageChecksClean)
{
    const std::vector<DamageT> damages = {
        {"two files share their tails",
         [this] {
             FileWrite("C:\\A.TXT", Bytes(3 * layout_.clusterBytes, 1));
             FileWrite("C:\\B.TXT", Bytes(2 * layout_.clusterBytes, 2));
             uint32_t a = FirstCluster(RootEntry("A       TXT"));
             uint32_t b = FirstCluster(RootEntry("B       TXT"));
             FatSet(b, a + 1);
         }},
        {"a lost chain that loops",
         [this] {
             FatSet(1000, 1001);
             FatSet(1001, 1002);
             FatSet(1002, 1000);
         }},
        {"a directory with cluster 0",
         [this] {
             ASSERT_TRUE(fatMkdir("C:\\Dir"));
             FileWrite("C:\\Dir\\inner.txt", Bytes(700, 3));
             Poke16(RootEntry("DIR        ") + 26, 0);
         }},
        {"a directory starting past the volume",
         [this] {
             ASSERT_TRUE(fatMkdir("C:\\Dir"));
             Poke16(RootEntry("DIR        ") + 26, 0xFFF0);
         }},
        {"a directory starting inside a file",
         [this] {
             FileWrite("C:\\A.TXT", Bytes(3 * layout_.clusterBytes, 1));
             ASSERT_TRUE(fatMkdir("C:\\Dir"));
             uint32_t a = FirstCluster(RootEntry("A       TXT"));
             Poke16(RootEntry("DIR        ") + 26, a + 1);
         }},
        {"a file whose chain loops",
         [this] {
             FileWrite("C:\\A.TXT", Bytes(3 * layout_.clusterBytes, 1));
             uint32_t entry = RootEntry("A       TXT");
             uint32_t a = FirstCluster(entry);
             FatSet(a + 1, a);
             Poke32(entry + 28, 0xFFFFFFF0);
         }},
        {"a file hidden behind an entry never used",
         [this] {
             FileWrite("C:\\A.TXT", Bytes(100, 1));
             FileWrite("C:\\B.TXT", Bytes(2 * layout_.clusterBytes, 2));
             uint8_t unused = 0;
             Poke(RootEntry("A       TXT"), &unused, 1);
         }},
        {"a root sector erased",
         [this] {
             // Long names spill the root into its second sector, which
             // then reads as erased flash.
             for (uint32_t i = 0; i < 8; ++i) {
                 FileWrite("C:\\long name " + std::to_string(i) + ".txt", Bytes(600, i));
             }
             const std::vector<uint8_t> erased(512, 0xFF);
             Poke(layout_.rootStart + 512, erased.data(), erased.size());
         }},
        {"a long-name piece numbered 0 before a short entry",
         [this] {
             FileWrite("C:\\SHORT.TXT", Bytes(100, 4));
             FileWrite("C:\\AFTER.TXT", Bytes(100, 5));
             // The last piece of a name, numbered 0.
             uint8_t piece[32] = {};
             piece[0] = 0x40;
             piece[11] = 0x0F;
             for (uint32_t at : {1u, 3u, 5u, 7u, 9u, 14u, 16u, 18u, 20u, 22u, 24u, 28u, 30u}) {
                 piece[at] = 'x';
             }
             // Over AFTER.TXT's entry, in front of nothing but the
             // entries after it: SHORT.TXT is moved behind it.
             uint8_t shortEntry[32] = {};
             ASSERT_EQ(::pread(images_g[DRIVE_C].fd, shortEntry, 32, RootEntry("SHORT   TXT")), 32);
             const uint32_t after = RootEntry("AFTER   TXT");
             uint8_t afterEntry[32] = {};
             ASSERT_EQ(::pread(images_g[DRIVE_C].fd, afterEntry, 32, after), 32);
             Poke(after, piece, sizeof piece);
             Poke(after + 32, afterEntry, sizeof afterEntry);
         }},
        {"a long name whose short entry was never written",
         [this] {
             FileWrite("C:\\a long name.txt", Bytes(100, 6));
             const uint32_t shortEntry = RootEntry("ALONGN~1TXT");
             const uint8_t unused = 0;
             Poke(shortEntry, &unused, 1);
         }},
    };
    const std::vector<uint8_t> blank = HostRead(ImagePath(DRIVE_C));
    for (const DamageT &row : damages) {
        SCOPED_TRACE(row.what);
        Poke(0, blank.data(), blank.size());
        ASSERT_TRUE(fatDrivesMount());
        FileWrite("C:\\keep.txt", Bytes(3000, 9));
        row.damage();
        ASSERT_TRUE(fatDrivesMount());
        EXPECT_GT(Check(false).errors, 0u);
        fatCheckReportT repaired = Check(true);
        EXPECT_GT(repaired.errors, 0u);
        fatCheckReportT after = Check(false);
        EXPECT_EQ(after.errors, 0u) << "lost " << after.lostChains << " cross " << after.crossLinks
                                    << " bad " << after.badChains << " sizes " << after.badSizes;
        EXPECT_EQ(FsckFindings(DRIVE_C), "");
        EXPECT_EQ(FileRead("C:\\keep.txt"), Bytes(3000, 9));
        RootFilesReadWhole();
    }
}

// A repair that cannot finish changes nothing: not when a CHK file finds no
// room, not when the drive refuses a write at any point of writing it out.
// Its report still tells what it found.
TEST_F(FatCheckTest, FailedRepairLeavesTheImageAsItWas)
{
    FileWrite("C:\\A.TXT", Bytes(3 * layout_.clusterBytes, 1));
    FileWrite("C:\\B.TXT", Bytes(3 * layout_.clusterBytes, 2));
    ASSERT_TRUE(fatMkdir("C:\\Dir"));
    uint32_t a = FirstCluster(RootEntry("A       TXT"));
    Poke16(RootEntry("B       TXT") + 26, a + 1);
    const uint32_t dir = FirstCluster(RootEntry("DIR        "));
    Poke16(RootEntry("DIR        ") + 26, 0);
    // Two lost chains that loop, far apart in the table: their ends are
    // written into both copies.
    for (uint32_t lost : {1000u, 5000u}) {
        FatSet(lost, lost + 1);
        FatSet(lost + 1, lost);
    }
    ASSERT_TRUE(fatDrivesMount());
    const std::vector<uint8_t> damaged = HostRead(ImagePath(DRIVE_C));
    const fatCheckReportT found = Check(false);
    ASSERT_GT(found.errors, 0u);

    // How many sectors a repair writes, on a copy put back afterwards.
    ImageT &image = images_g[DRIVE_C];
    image.sectorsWritten = 0;
    Check(true);
    const uint32_t writes = image.sectorsWritten;
    ASSERT_GE(writes, 5u);
    Poke(0, damaged.data(), damaged.size());
    ASSERT_TRUE(fatDrivesMount());

    for (uint32_t failing : {1u, writes / 2, writes}) {
        SCOPED_TRACE(failing);
        image.sectorsWritten = 0;
        image.failingSector = failing;
        fatCheckReportT report{};
        EXPECT_FALSE(fatCheck(DRIVE_C, true, &report));
        EXPECT_EQ(fatErrorGet(), FAT_ERR_WRITE);
        EXPECT_EQ(report.errors, found.errors);
        image.failingSector = 0;
        EXPECT_TRUE(HostRead(ImagePath(DRIVE_C)) == damaged);
        EXPECT_EQ(Check(false).errors, found.errors) << "what the layer holds is unchanged too";
    }

    // A root without room for even one CHK file that takes all the lost
    // chains (the directory keeps its entry, so a repair frees none).
    Poke16(RootEntry("DIR        ") + 26, dir);
    ASSERT_TRUE(fatDrivesMount());
    const fatCheckReportT lost = Check(false);
    ASSERT_GT(lost.lostChains, 1u);
    for (uint32_t n = 0; fatErrorGet() != FAT_ERR_NO_SPACE; ++n) {
        std::string name = "C:\\F" + std::to_string(n) + ".TXT";
        int32_t fd = fatOpen(name.c_str(), FAT_O_RDWR | FAT_O_CREAT, FAT_S_IWRITE);
        if (fd >= 0) {
            ASSERT_TRUE(fatClose(fd));
        }
        ASSERT_LT(n, 600u);
    }
    const std::vector<uint8_t> full = HostRead(ImagePath(DRIVE_C));
    fatCheckReportT report{};
    EXPECT_FALSE(fatCheck(DRIVE_C, true, &report));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_SPACE);
    EXPECT_EQ(report.errors, lost.errors);
    EXPECT_TRUE(HostRead(ImagePath(DRIVE_C)) == full);
}
