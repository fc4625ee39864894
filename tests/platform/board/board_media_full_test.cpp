// The flash and NVS models on a full host disk: a board directory on a
// small tmpfs that cannot hold the medium. Attaching fails with ENOSPC and
// leaves the file as it was (a new one empty, one cut short with its
// bytes), where a file extended sparse and mapped would raise SIGBUS at
// the first store needing a block. Each case runs in a child, so a SIGBUS
// fails the case instead of ending the test program. Needs root to mount
// the tmpfs; skipped otherwise.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "board_model.h"
#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "board_test_child.h"

namespace {

constexpr char TMPFS_OPTIONS[] = "size=256k,mode=0700";
constexpr uint32_t CUT_SHORT_BYTES = 1000;
constexpr uint8_t CUT_SHORT_BYTE = 0x5A;

// What a case starts from, in a folder of its own on the full disk.
enum class startT { Missing, Sparse, CutShort };

struct mediumCaseT {
    const char *name;
    bool flash;  // else the NVS
    startT start;
};

const mediumCaseT MEDIUM_CASES[] = {
    {"flash-new", true, startT::Missing},
    {"flash-sparse", true, startT::Sparse},
    {"nvs-new", false, startT::Missing},
    {"nvs-sparse", false, startT::Sparse},
    {"nvs-cut-short", false, startT::CutShort},
};

const mediumCaseT *CaseNamed(const std::string &name)
{
    for (const mediumCaseT &c : MEDIUM_CASES)
        if (name == c.name)
            return &c;
    return nullptr;
}

uint64_t MediumSize(const mediumCaseT &c)
{
    return c.flash ? BOARD_FLASH_SIZE : BOARD_NVS_SIZE;
}

// The medium's file before the attach.
void MediumStart(const mediumCaseT &c, const std::string &path)
{
    if (c.start == startT::Missing)
        return;
    std::ofstream(path, std::ios::binary)
        << std::string(c.start == startT::CutShort ? CUT_SHORT_BYTES : 0, CUT_SHORT_BYTE);
    if (c.start == startT::Sparse)
        std::filesystem::resize_file(path, MediumSize(c));
}

// The file as it was before the attach.
uint64_t MediumLengthBefore(const mediumCaseT &c)
{
    switch (c.start) {
    case startT::Missing:
        return 0;
    case startT::Sparse:
        return MediumSize(c);
    case startT::CutShort:
        return CUT_SHORT_BYTES;
    }
    return 0;
}

// The child: "CASE|FOLDER" on the full disk.
TEST(BoardMediaFullChild, Attach)
{
    const char *childCase = boardtest::ChildCase();
    if (childCase == nullptr)
        GTEST_SKIP() << "runs as a child of BoardMediaFullDisk";
    const std::string text = childCase;
    const size_t bar = text.find('|');
    ASSERT_NE(bar, std::string::npos);
    const mediumCaseT *c = CaseNamed(text.substr(0, bar));
    ASSERT_NE(c, nullptr);
    const std::string path =
        text.substr(bar + 1) + "/" + (c->flash ? BOARD_FLASH_FILE_NAME : BOARD_NVS_FILE_NAME);
    MediumStart(*c, path);
    const boardModelConfigT config {8};
    ASSERT_TRUE(BoardModelInitialise(&config));
    const boardModelFlashConfigT flash {path.c_str(), 2, 0};
    errno = 0;
    const BOOL attached = c->flash ? BoardModelFlashAttach(&flash) : BoardModelNvsAttach(path.c_str());
    const int reason = errno;
    // Attached, the unit's first stores to the file's holes would raise
    // SIGBUS.
    ASSERT_FALSE(attached) << "attached to a medium the disk cannot hold";
    EXPECT_EQ(reason, ENOSPC);
    EXPECT_EQ(std::filesystem::file_size(path), MediumLengthBefore(*c)) << "the file as it was";
    if (c->start == startT::CutShort) {
        std::ifstream file(path, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(kept, std::string(CUT_SHORT_BYTES, CUT_SHORT_BYTE));
    }
}

class BoardMediaFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root";
        std::string pattern =
            (std::filesystem::temp_directory_path() / "media-full-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        disk_ = pattern;
        if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, TMPFS_OPTIONS) != 0) {
            const int reason = errno;
            std::filesystem::remove(disk_);
            disk_.clear();
            if (reason == EPERM)
                GTEST_SKIP() << "no right to mount a tmpfs";
            FAIL() << "mount: " << std::strerror(reason);
        }
        mounted_ = true;
    }

    void TearDown() override
    {
        if (mounted_) {
            EXPECT_EQ(umount2(disk_.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
        if (!disk_.empty())
            std::filesystem::remove_all(disk_);
    }

    std::string disk_;
    bool mounted_ = false;
};

TEST_F(BoardMediaFullDisk, AttachSaysTheDiskIsFullAndLeavesTheFileAsItWas)
{
    for (const mediumCaseT &c : MEDIUM_CASES) {
        const std::string folder = disk_ + "/" + c.name;
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        EXPECT_TRUE(boardtest::RunChild("BoardMediaFullChild.Attach",
                                        std::string(c.name) + "|" + folder))
            << c.name;
    }
}

}  // namespace
