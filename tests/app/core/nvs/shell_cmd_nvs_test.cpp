// CLEAR NVS TOTALLY on the file server's real "nvs" volume: every refusal
// leaves the stored files as they were; the full command leaves an empty,
// usable volume.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shell_cmd_nvs.h"
#include "shim_nvs.h"

namespace {

constexpr char KEPT_FILE[] = "nvs:/keep.txt";
constexpr char KEPT_BYTES[] = "stored before the command";

class nvsClearTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        Make(KEPT_FILE, KEPT_BYTES);
        nvsBlockT block{68, 2, 10, NVS_CREATOR_LOG, {}, 0};
        ASSERT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
    }
    void TearDown() override
    {
        nvsCmdPresenceSet(nullptr);
        FileIfaceDelete(KEPT_FILE, nullptr);
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        fileUnitTest::TearDown();
    }

    // Files and directories in the volume's root.
    static uint32_t RootEntries()
    {
        fileDirListT list{};
        EXPECT_TRUE(FileIfaceDirOpen("nvs:/*", &list, nullptr));
        const uint32_t count = list.count;
        FileIfaceDirClose(&list, nullptr);
        return count;
    }

    static void ExpectUntouched()
    {
        EXPECT_EQ(Content(KEPT_FILE), KEPT_BYTES);
        EXPECT_TRUE(FileIfaceExists("nvs:/blocks/log/2.68", nullptr));
    }
};

bool noNvs()
{
    return false;
}

TEST_F(nvsClearTest, RefusalsEraseNothing)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"clear nvs", "Error (3034007): One or more parameters may be missing."},
        {"clear nvs totally totally", "Parameter TOTALLY was incorrectly entered twice on the command line"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        const cmdDriverResultT result = cmdDriverRun(c.line);
        EXPECT_NE(result.text().find(c.message), std::string::npos) << result.text();
        EXPECT_EQ(result.text().find("Operation successful"), std::string::npos);
        ExpectUntouched();
    }
}

TEST_F(nvsClearTest, BoardWithoutNvsFailsBeforeReadingParameters)
{
    nvsCmdPresenceSet(noNvs);
    const cmdDriverResultT result = cmdDriverRun("clear nvs totally");
    EXPECT_NE(result.text().find("Error (3034061): NVS not found."), std::string::npos) << result.text();
    EXPECT_EQ(result.text().find("Operation successful"), std::string::npos);
    ExpectUntouched();
}

TEST_F(nvsClearTest, TotallyLeavesAnEmptyUsableVolume)
{
    ASSERT_GT(RootEntries(), 0u);
    const uint64_t freeBefore = FileIfaceDeviceFreeSpaceGet("nvs", nullptr);

    const cmdDriverResultT result = cmdDriverRun("clear nvs totally");
    EXPECT_NE(result.text().find("Info (1034003): Operation successful."), std::string::npos) << result.text();
    EXPECT_EQ(RootEntries(), 0u);
    EXPECT_FALSE(FileIfaceExists(KEPT_FILE, nullptr));
    EXPECT_GT(FileIfaceDeviceFreeSpaceGet("nvs", nullptr), freeBefore);
    EXPECT_TRUE(FileIfaceVolumeCheck("nvs", nullptr));

    // The block store works on the fresh volume at once.
    nvsBlockT block{68, 2, 10, NVS_CREATOR_LOG, {}, 0};
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
    EXPECT_TRUE(FileIfaceExists("nvs:/blocks/log/2.68", nullptr));
}

}  // namespace
