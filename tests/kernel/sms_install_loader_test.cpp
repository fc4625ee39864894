// The boot loader's version and build date through the software-manager
// client (primitive 31), against the software manager on its own thread,
// from the boot loader's block of the board directory. Runs in a process
// of its own (the software manager is created once).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_boot.h"
#include "board_boot_int.h"
#include "os_debug_agent.h"
#include "sms_boot_loader.h"
#include "sms_server.h"
#include "svr_config.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "utl_wire.h"

namespace {

namespace fs = std::filesystem;

fs::path directory_f;

void DirectoryRemove()
{
    std::error_code error;
    fs::remove_all(directory_f, error);
}

// Writes the block (valid or not) with boot loader 3.1.2 build 45, built
// 2004-10-17 13:14:15, and reads it again.
void BlockWrite(bool valid)
{
    std::string block(BOOT_INFO_SIZE, '\0');
    auto *bytes = reinterpret_cast<uint8_t *>(block.data());
    UtlWirePutU32(bytes + BOOT_INFO_VALID, valid ? BOOT_INFO_VALID_MARKER : 0);
    const uint32_t words[] = {3, 1, 2, 45, 13, 14, 15, 17, 10, 2004};
    for (uint32_t i = 0; i < std::size(words); i++)
        UtlWirePutU32(bytes + BOOT_INFO_LOADER_MAJOR + 4 * i, words[i]);
    // The release's own version must not leak into the boot loader's.
    UtlWirePutU32(bytes + BOOT_INFO_RELEASE_MAJOR, 9);
    std::ofstream(directory_f / BOOT_INFO_FILE_NAME, std::ios::binary) << block;
    EXPECT_EQ(BootInfoLoad(), valid ? TRUE : FALSE);
}

void LoaderInfoScenario()
{
    directory_f = fs::temp_directory_path() / ("sms-loader-" + std::to_string(getpid()));
    fs::create_directories(directory_f);
    setenv("QUILLON_BOARD_DIR", directory_f.c_str(), 1);
    ASSERT_TRUE(TestFrameworkStart(DirectoryRemove));
    ASSERT_EQ(OsDebugAgentStart(SvrResourcePasswordGet()), Success);
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate(SMS_THREAD_NAME, 200, 0, 0, 2, 0, &thread), SVR_STATUS_SUCCESS);
    svrHandleT component = 0;
    ASSERT_EQ(SvrComponentCreateV2(thread, SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION,
                                   SmsGetRequiredInterface(), &component),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(SmsInterfaceInitialise());
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);

    EXPECT_EQ(SmsBootLoaderInfoGet(nullptr), SMS_STATUS_NULL_POINTER);

    BlockWrite(true);
    smsBootLoaderInfoT info{};
    ASSERT_EQ(SmsBootLoaderInfoGet(&info), SMS_STATUS_SUCCESS);
    EXPECT_EQ(info.major, 3u);
    EXPECT_EQ(info.minor, 1u);
    EXPECT_EQ(info.maintenance, 2u);
    EXPECT_EQ(info.build, 45u);
    EXPECT_EQ(info.releaseType, BOOT_RELEASE_KIND_RELEASE);
    EXPECT_EQ(info.built.hour, 13);
    EXPECT_EQ(info.built.minute, 14);
    EXPECT_EQ(info.built.second, 15);
    EXPECT_EQ(info.built.day, 17);
    EXPECT_EQ(info.built.month, 10u);
    EXPECT_EQ(info.built.year, 2004);
    EXPECT_EQ(info.built.dayOfWeek, 0u);  // a Sunday

    // No valid block: version 0 dated 1 January 1980, a Tuesday.
    BlockWrite(false);
    ASSERT_EQ(SmsBootLoaderInfoGet(&info), SMS_STATUS_SUCCESS);
    EXPECT_EQ(info.major, 0u);
    EXPECT_EQ(info.build, 0u);
    EXPECT_EQ(info.built.hour, 0);
    EXPECT_EQ(info.built.day, 1);
    EXPECT_EQ(info.built.month, 1u);
    EXPECT_EQ(info.built.year, 1980);
    EXPECT_EQ(info.built.dayOfWeek, 2u);
    DirectoryRemove();
}

TEST(SmsBootLoaderInfo, VersionAndBuildDateComeFromTheBootLoadersBlock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoaderInfoScenario();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The record's image round-trips every field, big-endian.
TEST(SmsBootLoaderInfo, RecordImageIsBigEndian)
{
    const smsBootLoaderInfoT record{1, 2, 3, 0x01020304, 1, {5, 6, 7, 8, 9, 10, 0, 2003, 4}};
    uint8_t image[SMS_BOOT_LOADER_RECORD_SIZE] = {};
    SmsBootLoaderInfoEncode(&record, image);
    EXPECT_EQ(image[12], 0x01);
    EXPECT_EQ(image[15], 0x04);
    EXPECT_EQ(UtlWireGetU16(image + 30), 2003);
    smsBootLoaderInfoT back{};
    SmsBootLoaderInfoDecode(image, &back);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
}

}  // namespace
