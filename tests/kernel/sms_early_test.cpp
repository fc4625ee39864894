// The software manager's early start-up: the boot record goes into the
// scratch area of the board directory, and its work area becomes the
// download area; without a scratch area the unit goes on without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "board_boot.h"
#include "board_scratch.h"
#include "sms_interface.h"
#include "sms_server.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t SCRATCH_SIZE = 4096;

class SmsEarly : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-sms-early-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        board_ = pattern;
        ASSERT_EQ(setenv("QUILLON_BOARD_DIR", pattern, 1), 0);
    }
    void TearDown() override { fs::remove_all(board_); }

    fs::path board_;
};

TEST_F(SmsEarly, BootRecordInTheScratchAreaAndTheWorkAreaForDownloads)
{
    {
        std::ofstream scratch(board_ / SYSTEM_SCRATCH_AREA_FILE_NAME, std::ios::binary);
        scratch << std::string(SCRATCH_SIZE, '\xAA');
    }
    ASSERT_EQ(SmsEarlyInitialise(), SMS_STATUS_SUCCESS);
    EXPECT_NE(SmsDownloadAreaBaseGet(), 0u);
    EXPECT_EQ(SmsDownloadAreaSizeGet(), SCRATCH_SIZE - SCRATCH_WORK_AREA_OFFSET);

    // No boot information: the default record, dated 1 January 1980.
    bootRecordT record{};
    EXPECT_FALSE(BootInfoBootRecordGet(&record));
    uint8_t expected[BOOT_RECORD_SIZE];
    BootRecordEncode(&record, expected);
    std::ifstream scratch(board_ / SYSTEM_SCRATCH_AREA_FILE_NAME, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(scratch), {}};
    ASSERT_EQ(bytes.size(), SCRATCH_SIZE);
    EXPECT_EQ(bytes.substr(SCRATCH_BOOT_RECORD_OFFSET, BOOT_RECORD_SIZE),
              std::string(reinterpret_cast<const char *>(expected), BOOT_RECORD_SIZE));
    EXPECT_EQ(static_cast<uint8_t>(bytes[SCRATCH_WORK_AREA_OFFSET]), 0xAA);
}

TEST_F(SmsEarly, WithoutAScratchAreaThereIsNoDownloadArea)
{
    EXPECT_EQ(SmsEarlyInitialise(), SMS_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(SmsDownloadAreaBaseGet(), 0u);
    EXPECT_EQ(SmsDownloadAreaSizeGet(), 0u);
}

}  // namespace
