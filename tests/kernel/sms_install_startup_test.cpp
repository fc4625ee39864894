// The application's start-up questions to the software manager, through the
// client against the software manager on its own thread: verbose start-up
// from the boot key (primitive 21) and security mode from the marker file
// on flash (primitive 22), here a host directory. Runs in a process of its
// own (the software manager is created once).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_boot.h"
#include "board_boot_int.h"
#include "os_debug_agent.h"
#include "sms_install_int.h"
#include "sms_server.h"
#include "svr_config.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "utl_wire.h"

namespace {

namespace fs = std::filesystem;

fs::path directory_f;

// "flash:/enabled.sec" is the file "enabled.sec" of the directory.
fs::path pathOf(const char *name)
{
    const std::string text = name;
    return directory_f / text.substr(text.rfind('/') + 1);
}

uint32_t hostRead(const char *name, uint8_t *buffer, uint32_t capacity, uint32_t *length)
{
    *length = 0;
    if (!fs::exists(pathOf(name)))
        return SMS_INSTALL_STATUS_NO_FILE;
    std::ifstream in(pathOf(name), std::ios::binary);
    in.read(reinterpret_cast<char *>(buffer), capacity);
    *length = static_cast<uint32_t>(in.gcount());
    return SMS_STATUS_SUCCESS;
}

// The software manager reads only the marker file here.
const smsInstallFileOpsT hostOps_f = {hostRead, nullptr, nullptr, nullptr,
                                      nullptr,  nullptr, nullptr};

void DirectoryRemove()
{
    std::error_code error;
    fs::remove_all(directory_f, error);
}

// The boot loader's block with the key held down at boot, read again.
void BootKeySet(uint8_t key)
{
    std::string block(BOOT_INFO_SIZE, '\0');
    auto *bytes = reinterpret_cast<uint8_t *>(block.data());
    UtlWirePutU32(bytes + BOOT_INFO_VALID, BOOT_INFO_VALID_MARKER);
    bytes[BOOT_INFO_BOOT_KEY] = key;
    std::ofstream(directory_f / BOOT_INFO_FILE_NAME, std::ios::binary) << block;
    ASSERT_TRUE(BootInfoLoad());
}

void StartupQuestionsScenario()
{
    directory_f = fs::temp_directory_path() / ("sms-startup-" + std::to_string(getpid()));
    fs::create_directories(directory_f);
    setenv("QUILLON_BOARD_DIR", directory_f.c_str(), 1);
    SmsInstallFileOpsSet(&hostOps_f);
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

    // Only 'd' and 'D' ask for a verbose start-up; another key or none does not.
    const struct {
        uint8_t key;
        uint32_t verbose;
    } keys[] = {{'d', 1}, {'D', 1}, {'x', 0}, {0, 0}};
    for (const auto &c : keys) {
        BootKeySet(c.key);
        EXPECT_EQ(SmsStartupVerboseGet(), c.verbose) << static_cast<int>(c.key);
    }

    // Security mode is on only while the file holds exactly the marker.
    EXPECT_FALSE(SmsSecurityModeGet());  // no file
    const std::string marker = SMS_SECURITY_MODE_MARKER;
    const struct {
        std::string content;
        BOOL on;
    } files[] = {{marker, TRUE},
                 {marker + "\r\n", FALSE},
                 {marker.substr(0, 7), FALSE},
                 {"ENABLED!", FALSE},
                 {"", FALSE}};
    for (const auto &c : files) {
        std::ofstream(directory_f / "enabled.sec", std::ios::binary | std::ios::trunc)
            << c.content;
        EXPECT_EQ(SmsSecurityModeGet(), c.on) << c.content;
    }
    SmsInstallFileOpsSet(nullptr);
    DirectoryRemove();
}

TEST(SmsStartupQuestions, VerboseFromTheBootKeyAndSecurityModeFromTheMarker)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartupQuestionsScenario();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
