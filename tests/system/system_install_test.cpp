// The install commands on a booted unit: a help file set for the preferred
// install at the console is kept by the software manager across a power
// cycle, and the running install shows it after the restart.
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "file_interface.h"
#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 40s;
constexpr auto COMMAND_LIMIT = 10s;
constexpr char HELP_FILE[] = "flash:/inst.hlp";
constexpr char MANAGER_PROMPT[] = "\r\nManager > ";

class SystemInstallTest : public SystemBoardTest {
protected:
    // Writes a small help file onto the running unit's flash through a
    // client of its file server.
    ::testing::AssertionResult HelpFilePut()
    {
        const int result = SystemClientRun(
            unitId_,
            [] {
                ASSERT_TRUE(FileInterfaceInitialise());
                const std::string text = "Help\n0 3 4 SHOW 000030 000004\n\nSHOW";
                uint32_t error = 0;
                const fileHandleT handle = FileIfaceOpen(HELP_FILE, FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
                ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << error;
                EXPECT_EQ(FileIfaceWrite(handle, text.data(), static_cast<uint32_t>(text.size()), &error),
                          text.size());
                EXPECT_TRUE(FileIfaceClose(handle, &error));
            },
            CLIENT_LIMIT);
        if (result != 0)
            return ::testing::AssertionFailure() << "the client ended with " << result;
        return ::testing::AssertionSuccess();
    }

    // Types the command and waits for the next prompt; the console's text
    // from the command on.
    static std::string Command(systemProcessT *launcher, const std::string &line)
    {
        const size_t prompts = SystemOutputCount(launcher, MANAGER_PROMPT);
        const size_t from = SystemOutputGet(launcher).size();
        EXPECT_TRUE(SystemInputWrite(launcher, line + "\r"));
        EXPECT_TRUE(SystemOutputWait(launcher, MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            << SystemOutputGet(launcher);
        return SystemOutputGet(launcher).substr(from);
    }
};

// The row of an install in the install display ("" when absent).
std::string Row(const std::string &display, const std::string &kind, size_t from = 0)
{
    const size_t start = display.find("\r\n" + kind + " ", from);
    if (start == std::string::npos)
        return "";
    const size_t end = display.find("\r\n", start + 2);
    return display.substr(start + 2, end - start - 2);
}

TEST_F(SystemInstallTest, SetInstallIsKeptAcrossAPowerCycle)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, 30s));
    ASSERT_TRUE(HelpFilePut());
    const std::string set = Command(launcher, "set install=preferred help=" + std::string(HELP_FILE));
    ASSERT_NE(set.find("Info (1034003): Operation successful."), std::string::npos) << set;
    const std::string before = Command(launcher, "show install");
    EXPECT_NE(Row(before, "Preferred").find(HELP_FILE), std::string::npos) << before;
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, 30s));
    const std::string after = Command(launcher, "show install");
    const std::string preferred = Row(after, "Preferred");
    EXPECT_NE(preferred.find(HELP_FILE), std::string::npos) << after;
    EXPECT_EQ(preferred.find("Preferred   -"), std::string::npos) << "the package stays named: " << preferred;
    // The unit runs the preferred install, now with its help file.
    const size_t current = after.find("Current install");
    ASSERT_NE(current, std::string::npos) << after;
    EXPECT_NE(Row(after, "Preferred", current).find(HELP_FILE), std::string::npos) << after;
    PowerOff(launcher);
}

}  // namespace
