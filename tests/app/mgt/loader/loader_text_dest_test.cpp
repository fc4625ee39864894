// The installer's real destinations on the file server's flash and NVS
// volumes: the image written into a flash file through the loader's flash
// writer and into an NVS block recorded in the NVS directory, the same
// bytes as the image computed from the records; refused names and existing
// files; and a write that fails for want of space, which leaves no image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "loader_text_fixture.h"
#include "loader_textint.h"

namespace {

using namespace loadertext;

const std::vector<recordT> RECORDS = {
    {0x8000, std::string(200, 'a')}, {0x80C8, "tail"}, {0x9000, std::string(33, 'z')}};

class loaderTextDestTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        for (const char *name : {"flash:/p1.pat", "flash:/p2.pat", "flash:/fill.bin"})
            FileIfaceDelete(name, nullptr);
    }
    void TearDown() override
    {
        FileIfaceDelete("flash:/fill.bin", nullptr);
        fileUnitTest::TearDown();
    }

    // Runs the file into the destination as a load does.
    static uint32_t Load(uint32_t destination, const char *name, const std::string &file)
    {
        loaderTextLoadStart(destination, name);
        return loadertext::Run(&loaderText_g, LinesOf(file));
    }

    static std::string BlockContent(uint32_t index)
    {
        nvsBlockT block{LOADER_NVS_BLOCK_ID, index, 0, LOADER_NVS_CREATOR, {}, 0};
        char name[NVS_NAME_MAX + 1];
        nvsBlockNameCompose(&block, name, nullptr);
        return Content(name);
    }
};

TEST_F(loaderTextDestTest, FlashImageIsTheComputedImage)
{
    const headerT header;
    ASSERT_EQ(Load(LOADER_DEVICE_FLASH, "p1.pat", TextFile(header, RECORDS)), 0u);
    EXPECT_EQ(Content("flash:/p1.pat"), ImageOf(header, RECORDS));
    EXPECT_EQ(loaderText_g.flashFile, nullptr) << "the writer's file is closed";
    EXPECT_EQ(loaderText_g.flashBusy, 0u);
    loaderDestDelete();
    EXPECT_TRUE(fileExists("flash:/p1.pat")) << "a finished image is not the failure's to delete";
}

TEST_F(loaderTextDestTest, NvsImageIsRecordedInTheDirectory)
{
    headerT header;
    header.size = 400;
    ASSERT_EQ(Load(LOADER_DEVICE_NVS, "first.pat", TextFile(header, RECORDS)), 0u);
    const uint32_t first = loaderText_g.nvsBlock.index;
    ASSERT_EQ(Load(LOADER_DEVICE_NVS, "Second.PAT", TextFile(header, {{0, "one"}})), 0u);
    const uint32_t second = loaderText_g.nvsBlock.index;
    EXPECT_EQ(first, 1u) << "images take the indexes from 1, the directory is 0";
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(BlockContent(first), ImageOf(header, RECORDS));
    EXPECT_EQ(BlockContent(second), ImageOf(header, {{0, "one"}}));

    EXPECT_EQ(loaderNvsDirExists("FIRST.PAT"), first);
    EXPECT_EQ(loaderNvsDirExists("second.pat"), second);
    EXPECT_EQ(loaderNvsDirExists("third.pat"), 0u);

    // The directory's bytes: slot header, 16-byte name, big-endian index.
    const std::string directory = BlockContent(LOADER_NVS_DIR_INDEX);
    ASSERT_EQ(directory.size(), 2u * (NVS_SLOT_HEADER_SIZE + LOADER_NVS_DIR_RECORD_SIZE));
    EXPECT_EQ(directory.substr(NVS_SLOT_HEADER_SIZE, 16), std::string("first.pat\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(directory.substr(NVS_SLOT_HEADER_SIZE + 16, 4), std::string("\0\0\0\1", 4));

    // The walk gives both; a removed record is gone from it and its slot
    // is taken again by the next image.
    std::vector<std::string> names;
    uint32_t cursor = 0;
    char name[LOADER_NVS_DIR_NAME_SIZE];
    uint32_t index = 0;
    while (loaderNvsDirNext(&cursor, name, &index) == NVS_OK)
        names.push_back(std::string(name) + "=" + std::to_string(index));
    EXPECT_EQ(names, (std::vector<std::string>{"first.pat=1", "Second.PAT=2"}));
    EXPECT_EQ(loaderNvsDirRemove("FIRST.pat"), NVS_OK);
    EXPECT_EQ(loaderNvsDirRemove("first.pat"), NVS_NOT_FOUND);
    EXPECT_EQ(loaderNvsDirExists("first.pat"), 0u);
    cursor = 0;
    ASSERT_EQ(loaderNvsDirNext(&cursor, name, &index), NVS_OK);
    EXPECT_STREQ(name, "Second.PAT");
    EXPECT_EQ(loaderNvsDirNext(&cursor, name, &index), NVS_NOT_FOUND);
    ASSERT_EQ(loaderNvsDirAdd("third.pat", 3), NVS_OK);
    EXPECT_EQ(BlockContent(LOADER_NVS_DIR_INDEX).size(), directory.size());
}

TEST_F(loaderTextDestTest, RefusedNamesAndExistingFilesCreateNothing)
{
    const headerT header;
    const std::string file = TextFile(header, RECORDS);
    Make("flash:/p2.pat", "old");
    ASSERT_EQ(Load(LOADER_DEVICE_NVS, "kept.pat", file), 0u);
    const struct {
        uint32_t destination;
        const char *name;
        uint32_t message;
    } cases[] = {
        {LOADER_DEVICE_FLASH, "p2.pat", 259},
        {LOADER_DEVICE_NVS, "KEPT.pat", 259},
        {LOADER_DEVICE_NVS, "sixteen-chars.pa", 280},
        {LOADER_DEVICE_FLASH, "ninechars.pat", 280},
        {LOADER_DEVICE_FLASH, "p3.patch", 280},
        {0, "p3.pat", 263},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Load(c.destination, c.name, file), c.message) << c.name;
        EXPECT_EQ(loaderText_g.created, 0u) << c.name;
    }
    EXPECT_EQ(Content("flash:/p2.pat"), "old");
    EXPECT_EQ(BlockContent(2), "") << "no second block";
    // 280 names the file.
    Load(LOADER_DEVICE_NVS, "sixteen-chars.pa", file);
    EXPECT_STREQ(reinterpret_cast<const char *>(loaderText_g.messageArgs[0]), "sixteen-chars.pa");
    EXPECT_EQ(loaderText_g.messageArgs[1], 16u);
}

TEST_F(loaderTextDestTest, AWriteThatFailsLeavesNoImage)
{
    headerT header;
    header.size = 60000;
    std::vector<recordT> records;
    for (uint32_t at = 0; at < 50000; at += 250)
        records.push_back({at, std::string(250, 'q')});
    // Flash: the volume filled after the file is created.
    loaderTextLoadStart(LOADER_DEVICE_FLASH, "p1.pat");
    const std::vector<std::string> lines = LinesOf(TextFile(header, records));
    size_t next = 0;
    for (; next < lines.size() && loaderText_g.created == 0; ++next)
        ASSERT_EQ(loaderLineProcess(&loaderText_g, lines[next].data(),
                                    static_cast<uint32_t>(lines[next].size())), 0u);
    ASSERT_TRUE(fileExists("flash:/p1.pat"));
    const uint64_t free = FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    Make("flash:/fill.bin", std::string(free > 512 ? free - 512 : 0, 'f'));
    uint32_t message = 0;
    for (; next < lines.size() && message == 0; ++next)
        message = loaderLineProcess(&loaderText_g, lines[next].data(),
                                    static_cast<uint32_t>(lines[next].size()));
    EXPECT_EQ(message, 271u);
    loaderDestDelete();
    EXPECT_FALSE(fileExists("flash:/p1.pat"));
    FileIfaceDelete("flash:/fill.bin", nullptr);

    // NVS: the block gone from under the load.
    loaderTextLoadStart(LOADER_DEVICE_NVS, "gone.pat");
    for (next = 0; next < lines.size() && loaderText_g.created == 0; ++next)
        ASSERT_EQ(loaderLineProcess(&loaderText_g, lines[next].data(),
                                    static_cast<uint32_t>(lines[next].size())), 0u);
    ASSERT_EQ(nvsBlockDelete(&loaderText_g.nvsBlock), NVS_OK);
    EXPECT_EQ(loadertext::Run(&loaderText_g, {lines.begin() + static_cast<long>(next), lines.end()}), 271u);
    EXPECT_EQ(loaderNvsDirExists("gone.pat"), 0u);
    EXPECT_EQ(BlockContent(1), "");
}

TEST_F(loaderTextDestTest, FlashCreateStatusesGiveTheirMessages)
{
    const struct {
        uint32_t status;
        uint32_t message;
    } cases[] = {{0, 0}, {13, 262}, {36, 262}, {14, 259}, {1, 271}, {28, 271}};
    for (const auto &c : cases) {
        loaderTextT text{};
        text.flashBusy = 1;
        loaderFlashWriteDone(FILE_LOADER_EVENT_OPEN_WRITE, &text, c.status);
        EXPECT_EQ(text.flashBusy, 0u);
        EXPECT_EQ(text.flashMessage, c.message) << c.status;
    }
}

}  // namespace
