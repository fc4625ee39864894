// Files and directories through the FAT layer: positions past the end,
// truncation, shared opens, searches, renames and recursive deletes.
#include "fat_fixture.h"

using namespace fattest;

namespace {

std::vector<std::string> Names(const char *pattern)
{
    std::vector<std::string> names;
    fatFindT find{};
    for (bool more = fatFindFirst(&find, pattern); more; more = fatFindNext(&find)) {
        names.emplace_back(find.name);
    }
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NOT_FOUND);
    fatFindDone(&find);
    return names;
}

}  // namespace

TEST_F(FatTest, SeekPastTheEndFillsWithZerosAndTruncateCutsAtThePosition)
{
    Formatted(DRIVE_C, FLASH_SECTORS);
    int32_t fd = fatOpen("C:\\seek.bin", FAT_O_RDWR | FAT_O_CREAT, FAT_S_IREAD | FAT_S_IWRITE);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> expected = Bytes(100, 1);
    ASSERT_EQ(fatWrite(fd, expected.data(), 100), 100);

    EXPECT_EQ(fatLseek(fd, 3000, FAT_SEEK_SET), 3000);
    uint32_t size = 0;
    ASSERT_TRUE(fatFileSizeGet(fd, &size));
    EXPECT_EQ(size, 100u);  // seeking alone does not grow the file
    uint8_t byte = 0;
    EXPECT_EQ(fatRead(fd, &byte, 1), 0);
    std::vector<uint8_t> tail = Bytes(10, 2);
    ASSERT_EQ(fatWrite(fd, tail.data(), 10), 10);
    expected.resize(3000, 0);
    expected.insert(expected.end(), tail.begin(), tail.end());

    EXPECT_EQ(fatLseek(fd, -10, FAT_SEEK_END), 3000);
    EXPECT_EQ(fatLseek(fd, 5, FAT_SEEK_CUR), 3005);
    EXPECT_EQ(fatLseek(fd, -4000, FAT_SEEK_CUR), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_INVALID);
    EXPECT_EQ(fatLseek(fd, 0, 3), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_INVALID);
    EXPECT_EQ(fatLseek(fd, 0, FAT_SEEK_CUR), 3005);  // a failed seek keeps the position

    ASSERT_EQ(fatLseek(fd, 1500, FAT_SEEK_SET), 1500);
    ASSERT_TRUE(fatTruncate(fd));
    ASSERT_TRUE(fatFileSizeGet(fd, &size));
    EXPECT_EQ(size, 1500u);
    expected.resize(1500);
    ASSERT_EQ(fatLseek(fd, 2600, FAT_SEEK_SET), 2600);
    ASSERT_TRUE(fatTruncate(fd));
    expected.resize(2600, 0);
    ASSERT_TRUE(fatClose(fd));
    EXPECT_EQ(FileRead("C:\\seek.bin"), expected);

    // Append writes at the end whatever the position.
    fd = fatOpen("C:\\seek.bin", FAT_O_RDWR | FAT_O_APPEND, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fatLseek(fd, 0, FAT_SEEK_SET), 0);
    ASSERT_EQ(fatWrite(fd, tail.data(), 10), 10);
    EXPECT_EQ(fatLseek(fd, 0, FAT_SEEK_CUR), 2610);
    ASSERT_TRUE(fatClose(fd));
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(FileRead("C:\\SEEK.BIN"), expected);
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
}

TEST_F(FatTest, TwoDescriptorsShareOneFile)
{
    Formatted(DRIVE_C, FLASH_SECTORS);
    int32_t writer = fatOpen("C:\\shared.txt", FAT_O_WRONLY | FAT_O_CREAT, FAT_S_IWRITE);
    int32_t reader = fatOpen("C:\\SHARED.TXT", FAT_O_RDONLY, 0);
    ASSERT_GE(writer, 0);
    ASSERT_GE(reader, 0);
    std::vector<uint8_t> bytes = Bytes(1000, 3);
    ASSERT_EQ(fatWrite(writer, bytes.data(), 1000), 1000);
    std::vector<uint8_t> seen(1000);
    EXPECT_EQ(fatRead(reader, seen.data(), 1000), 1000);
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(fatWrite(reader, bytes.data(), 1), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_EQ(fatRead(writer, seen.data(), 1), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_FALSE(fatUnlink("C:\\shared.txt"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_FALSE(fatRename("C:\\shared.txt", "C:\\other.txt"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    // Closing asks the driver to write back what it holds.
    uint32_t flushes = images_g[DRIVE_C].flushRequests;
    ASSERT_TRUE(fatClose(writer));
    EXPECT_EQ(images_g[DRIVE_C].flushRequests, flushes + 1);
    ASSERT_TRUE(fatClose(reader));
    EXPECT_FALSE(fatClose(reader));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_BAD_DESCRIPTOR);
    EXPECT_TRUE(fatUnlink("C:\\shared.txt"));
}

TEST_F(FatTest, DescriptorsAndSearchesRunOutAtTheConfiguredCounts)
{
    Formatted(DRIVE_C, FLASH_SECTORS);
    FileWrite("C:\\one.txt", Bytes(1, 1));
    std::vector<int32_t> open;
    for (int i = 0; i < 20; ++i) {
        open.push_back(fatOpen("C:\\one.txt", FAT_O_RDONLY, 0));
        ASSERT_GE(open.back(), 0);
    }
    EXPECT_EQ(fatOpen("C:\\one.txt", FAT_O_RDONLY, 0), -1);
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_DESCRIPTORS);
    for (int32_t fd : open) {
        EXPECT_TRUE(fatClose(fd));
    }

    std::vector<fatFindT> searches(16);
    for (fatFindT &find : searches) {
        ASSERT_TRUE(fatFindFirst(&find, "C:\\*"));
    }
    fatFindT extra{};
    EXPECT_FALSE(fatFindFirst(&extra, "C:\\*"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NO_FINDS);
    fatFindDone(&searches[3]);
    EXPECT_TRUE(fatFindFirst(&extra, "C:\\*"));
    for (fatFindT &find : searches) {
        fatFindDone(&find);
    }
    fatFindDone(&extra);
}

TEST_F(FatTest, DirectoriesListRenameAndDeleteRecursively)
{
    Formatted(DRIVE_C, FLASH_SECTORS);
    uint32_t total = 0;
    uint32_t freeAtStart = 0;
    ASSERT_TRUE(fatFreeSpace(DRIVE_C, &total, &freeAtStart));
    ASSERT_TRUE(fatMkdir("C:\\Dir One"));
    ASSERT_TRUE(fatMkdir("C:\\Dir One\\Sub"));
    FileWrite("C:\\Dir One\\first.INS", Bytes(10, 1));
    FileWrite("C:\\Dir One\\Second.ins", Bytes(20, 2));
    FileWrite("C:\\Dir One\\third.cfg", Bytes(30, 3));
    // Enough entries to need a second cluster of the directory.
    for (int i = 0; i < 40; ++i) {
        FileWrite("C:\\Dir One\\Sub\\a file with a long name " + std::to_string(i) + ".txt",
                  Bytes(600, static_cast<uint32_t>(i)));
    }

    EXPECT_EQ(Names("C:\\dir one\\*.INS"), (std::vector<std::string>{"first.INS", "Second.ins"}));
    EXPECT_EQ(Names("C:\\DIR ONE\\th?rd.*"), std::vector<std::string>{"third.cfg"});
    EXPECT_EQ(Names("C:\\Dir One\\Sub\\*").size(), 42u);  // with "." and ".."
    fatStatT status{};
    ASSERT_TRUE(fatStat("C:\\Dir One\\Second.ins", &status));
    EXPECT_EQ(status.size, 20u);
    EXPECT_EQ(status.modified.date, (2026 - 1980) << 9 | 12 << 5 | 17);

    // Moving a directory to another parent, a file between directories and
    // a change of letter case only.
    ASSERT_TRUE(fatRename("C:\\Dir One\\Sub", "C:\\Moved"));
    ASSERT_TRUE(fatRename("C:\\Dir One\\third.cfg", "C:\\Moved\\Third.CFG"));
    ASSERT_TRUE(fatRename("C:\\Dir One\\first.INS", "C:\\Dir One\\FIRST.ins"));
    EXPECT_EQ(Names("C:\\Dir One\\f*"), std::vector<std::string>{"FIRST.ins"});
    EXPECT_FALSE(fatRename("C:\\Dir One\\FIRST.ins", "C:\\Dir One\\second.INS"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_EXISTS);
    ASSERT_TRUE(fatMkdir("C:\\Moved\\Inner"));
    EXPECT_FALSE(fatRename("C:\\Moved", "C:\\Moved\\Inner\\Loop"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_INVALID);
    EXPECT_EQ(FileRead("C:\\Moved\\Third.cfg"), Bytes(30, 3));
    EXPECT_EQ(FileRead("C:\\Moved\\Inner\\..\\a file with a long name 7.txt"), Bytes(600, 7));
    RunT fsck = Fsck(DRIVE_C);
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    RunT listing = Shell("mdir -i " + ImagePath(DRIVE_C) + " ::/Moved");
    EXPECT_NE(listing.output.find("a file with a long name 39.txt"), std::string::npos)
        << listing.output;

    EXPECT_FALSE(fatRmdir("C:\\Moved"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_FALSE(fatRmdir("C:\\Dir One\\FIRST.ins"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_NOT_FOUND);
    int32_t fd = fatOpen("C:\\Moved\\Third.cfg", FAT_O_RDONLY, 0);
    EXPECT_FALSE(fatDeltree("C:\\Moved"));
    EXPECT_EQ(fatErrorGet(), FAT_ERR_ACCESS);
    EXPECT_TRUE(fatClose(fd));
    ASSERT_TRUE(fatDeltree("C:\\Moved"));
    ASSERT_TRUE(fatDeltree("C:\\Dir One"));
    EXPECT_TRUE(Names("C:\\*").empty());
    uint32_t freeAtEnd = 0;
    ASSERT_TRUE(fatFreeSpace(DRIVE_C, &total, &freeAtEnd));
    EXPECT_EQ(freeAtEnd, freeAtStart);
    EXPECT_EQ(Fsck(DRIVE_C).status, 0);
}
