// The switch settings of a booted unit survive a reboot through its own
// configuration: the SWITCH commands change the defaults, CREATE CONFIG
// writes them, SET CONFIG makes the file the boot script, and after RESTART
// REBOOT the script's run takes every line back without an error, and
// without a report on the console, and a second CREATE CONFIG writes the
// same file; debugging made persistent on the console is on again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char STARTED[] = " Switch startup complete";

bool Holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class SystemSwitchConfigTest : public SystemBoardTest {};

TEST_F(SystemSwitchConfigTest, SwitchSettingsComeBackFromTheBootScriptAndAreWrittenAgainTheSame)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    const char *const settings[] = {
        "set switch ageingtimer=200",
        "disable switch ageingtimer",
        "set switch hwlearndelay=10",
        "set switch thrashlimit=20",
        "set switch port=3 speed=100mfull",
        "disable switch port=5 link=disable",
        "set switch port=7 description=\"to the core\" learn=5",
        "set switch mirror=4",
        "add switch filter dest=02-00-00-00-00-01 po=1 ac=forward",
        "create switch trunk=t1 port=9-10",
        // A nested VLAN's core port changes the port's ingress filtering and
        // acceptable frames; at boot those reports stay off the console.
        "create vlan=n20 vid=20 nested",
        "add vlan=20 port=11 nestedtype=core",
        "add vlan=20 port=12 nestedtype=customer",
        // Debugging made persistent on the console is on again after the reboot.
        "enable switch debug=dma persistent",
    };
    for (const char *line : settings) {
        const std::string shown = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Holds(shown, "Operation successful")) << line << "\n" << shown;
    }
    std::string shown = SystemCheckedCommand(launcher, "create config=sw.cfg");
    ASSERT_TRUE(Holds(shown, "Operation successful")) << shown;
    const std::vector<std::string> first =
        SystemShownFileLines(SystemCheckedCommand(launcher, "show file=flash:sw.cfg"), "flash:sw.cfg");
    ASSERT_FALSE(first.empty());
    for (const std::string &line : first)
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "a line ends in a blank: \"" << line << "\"";
    const std::vector<std::string> expected = {
        "# SWITCH (pre-VLAN) configuration", "disable switch ageingtimer", "set switch ageingtimer=200",
        "set switch hwlearndelay=10", "set switch mirror=4", "disable switch port=5 link=disable",
        "set switch port=3 speed=100mfull", "set switch port=7 description=\"to the core\"",
        "set switch port=7 learn=5", "set swi thrashl=20", "# SWITCH (post-VLAN) configuration",
        "add switch fil ent=0 vlan=1 dest=02-00-00-00-00-01 po=1 ac=forward", "create switch trunk=t1 port=9-10"};
    size_t at = 0;
    for (const std::string &line : expected) {
        while (at < first.size() && first[at] != line)
            ++at;
        EXPECT_LT(at, first.size()) << "missing or out of order: " << line;
    }

    shown = SystemCheckedCommand(launcher, "set config=sw.cfg");
    EXPECT_TRUE(Holds(shown, "Operation successful")) << shown;
    const size_t rebooted = SystemOutputGet(launcher).size();
    const size_t logins = SystemOutputCount(launcher, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    // The boot shows only what fails: no error, and no report of a line that worked.
    const std::string boot = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_FALSE(Holds(boot, "ERR : ")) << boot;
    EXPECT_FALSE(Holds(boot, "Info (")) << boot;
    // Logged in again (the second password prompt of this console).
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", BOOT_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, BOOT_LIMIT, prompts + 1)) << SystemOutputGet(launcher);
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    shown = SystemCheckedCommand(launcher, "show switch debug");
    EXPECT_TRUE(Holds(shown, "\r\n DMA ")) << shown;
    SystemCheckedCommand(launcher, "disable switch debug=dma persistent");
    shown = SystemCheckedCommand(launcher, "create config=sw2.cfg");
    ASSERT_TRUE(Holds(shown, "Operation successful")) << shown;
    const std::vector<std::string> second =
        SystemShownFileLines(SystemCheckedCommand(launcher, "show file=flash:sw2.cfg"), "flash:sw2.cfg");
    EXPECT_EQ(second, first);
}

}  // namespace
