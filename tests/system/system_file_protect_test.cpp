// The files a unit needs to start again, at the console of one booted unit:
// the installation records survive every delete and rename, the boot
// configuration set by SET CONFIG is shown as such and kept, and after all
// of it the unit restarts to its login prompt running that configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "system_console.h"
#include "system_files.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 20s;
constexpr char RESERVED[] = "Error (3056294): The filename given is reserved and cannot be used.";
constexpr char INVALID[] = "Error (3056264): The filename given is invalid.";
constexpr char OK[] = "Info (1056003): Operation successful.";

class SystemFileProtectTest : public SystemBoardTest {
protected:
    std::string Command(const std::string &line) { return SystemCommand(launcher_, line, COMMAND_LIMIT); }
    // Logs the manager in at the login prompt the restart brought.
    ::testing::AssertionResult Login()
    {
        const size_t prompts = SystemOutputCount(launcher_, SYSTEM_MANAGER_PROMPT);
        const size_t asked = SystemOutputCount(launcher_, "Password: ");
        if (!SystemInputWrite(launcher_, "manager\r") ||
            !SystemOutputWait(launcher_, "Password: ", COMMAND_LIMIT, asked + 1) ||
            !SystemInputWrite(launcher_, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
            !SystemOutputWait(launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            return ::testing::AssertionFailure() << "no login:\n" << SystemOutputGet(launcher_);
        return ::testing::AssertionSuccess();
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

    systemProcessT *launcher_ = nullptr;
};

TEST_F(SystemFileProtectTest, InstallationAndBootConfigurationSurviveTheFileCommands)
{
    launcher_ = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher_, BOOT_LIMIT));
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/a.cfg", "set system name=protect\r\n"}}));

    // The preferred installation record is neither deleted nor renamed, and
    // a device alone names no file.
    std::string shown = Command("delete file=flash:prefer.ins");
    EXPECT_TRUE(Has(shown, "flash:/prefer.ins is installation record - not deleted\r\n")) << shown;
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    shown = Command("rename flash:prefer.ins flash:old.ins");
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    shown = Command("delete file=flash:/");
    EXPECT_TRUE(Has(shown, INVALID)) << shown;
    EXPECT_FALSE(Has(shown, "deleted")) << shown;

    // Every file: those listed before the record go, the delete stops at it.
    shown = Command("delete file=flash:*.*");
    EXPECT_TRUE(Has(shown, "flash:/a.cfg successfully deleted.\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "is installation record - not deleted\r\n")) << shown;
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    EXPECT_FALSE(Has(shown, "prefer.ins successfully deleted")) << shown;
    EXPECT_FALSE(Has(shown, "quillon.pkg successfully deleted")) << shown;

    // The boot configuration set is the boot configuration shown, and kept.
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/a.cfg", "set system name=protect\r\n"}}));
    shown = Command("set config=flash:a.cfg");
    EXPECT_TRUE(Has(shown, "Operation successful")) << shown;
    shown = Command("show config");
    EXPECT_TRUE(Has(shown, "\r\nBoot configuration file: flash:a.cfg (exists)\r\nCurrent configuration: None\r\n"))
        << shown;
    shown = SystemPagedCommand(launcher_, "show system", COMMAND_LIMIT);
    EXPECT_TRUE(Has(shown, "Boot configuration file: flash:a.cfg (exists)\r\nCurrent configuration: None\r\n"))
        << shown;
    shown = Command("delete file=flash:a.cfg");
    EXPECT_TRUE(Has(shown, "flash:/a.cfg is boot config file - not deleted\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "Error (3056293)")) << shown;
    shown = Command("rename flash:a.cfg flash:b.cfg");
    EXPECT_TRUE(Has(shown, "Error (3056274): flash:/a.cfg is write protected.")) << shown;
    shown = Command("copy flash:a.cfg flash:c.cfg");
    EXPECT_TRUE(Has(shown, OK)) << shown;
    // The record of the boot configuration is kept as the installation
    // records are (SET CONFIG=NONE clears it), and a device name of the
    // volume is refused as reserved.
    shown = Command("delete file=flash:config.ins");
    EXPECT_TRUE(Has(shown, "flash:/config.ins is installation record - not deleted\r\n")) << shown;
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    shown = Command("rename flash:config.ins flash:old.ins");
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    shown = Command("create config=flash:con.cfg");
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    EXPECT_FALSE(Has(shown, "Open of specified configuration file")) << shown;

    // A destination the device does not have is the error, not the source.
    shown = Command("copy flash:quillon.pkg /tmp/x.pkg");
    EXPECT_FALSE(Has(shown, "not found")) << shown;
    EXPECT_TRUE(Has(shown, "Error (")) << shown;
    // A reserved script name is refused as such and leaves no temporary
    // file behind.
    shown = Command("add script=con text=\"show time\"");
    EXPECT_TRUE(Has(shown, RESERVED)) << shown;
    shown = Command("show file=flash:scrsave.tmp");
    EXPECT_TRUE(Has(shown, "Error (3056257)")) << shown;

    // The unit starts again, running the boot configuration.
    const size_t logins = SystemOutputCount(launcher_, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher_, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher_, " login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher_);
    ASSERT_TRUE(Login());
    shown = Command("show config");
    EXPECT_TRUE(Has(shown, "\r\nBoot configuration file: flash:a.cfg (exists)\r\nCurrent configuration: flash:a.cfg\r\n"))
        << shown;
    shown = Command("set config=none");
    EXPECT_TRUE(Has(shown, "Operation successful")) << shown;
    shown = Command("show config");
    EXPECT_TRUE(Has(shown, "\r\nBoot configuration file: None\r\n")) << shown;
    PowerOff(launcher_);
}

}  // namespace
