// A unit's configuration from end to end, at its console: a setting made by
// the manager is written by CREATE CONFIG into a file on flash, SET CONFIG
// makes that file the boot script, RESTART REBOOT reboots the unit through
// the launcher and the script's run brings the setting back. Powered off,
// the flash image is a clean FAT volume that mtools lists and reads, and a
// failing line put into the script there is reported at the next boot,
// which still completes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 20s;
constexpr char STARTED[] = " Switch startup complete";
// The boot script is named as SET CONFIG recorded it.
constexpr char EXECUTING[] = " Executing configuration script <test.cfg>";
constexpr char NAME[] = "milestone";
constexpr char NAMED_PROMPT[] = "\r\nManager milestone> ";
constexpr char FAILING_LINE[] = "xyzzy\r\n";
constexpr char FAILURE[] = "ERR : Error (3035256): Unknown command \"xyzzy\".";

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The text lines of a file, without their CR LF or LF ends.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class SystemMilestoneConfigTest : public SystemBoardTest {
protected:
    std::string Flash() const { return board_ + "/flash.bin"; }

    // Runs a shell command on the powered-off board; its exit status and
    // its standard output.
    static int Shell(const std::string &command, std::string *output = nullptr)
    {
        FILE *pipe = popen(("MTOOLS_SKIP_CHECK=1 " + command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr)
            return -1;
        std::string text;
        char chunk[512];
        for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            text.append(chunk, got);
        const int status = pclose(pipe);
        if (output != nullptr)
            *output = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // test.cfg as mcopy reads it from the flash image, "" when it fails.
    std::string FlashConfig()
    {
        const std::string copy = board_ + "/test.cfg.copy";
        if (Shell("mcopy -n -o -i '" + Flash() + "' ::test.cfg '" + copy + "'") != 0)
            return "";
        std::ifstream file(copy, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(SystemMilestoneConfigTest, ConfigurationIsWrittenRebootedIntoAndReadOffThePoweredOffFlash)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_EQ(SystemOutputCount(launcher, "Executing configuration script"), 0u);
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, std::string("set system name=") + NAME), NAMED_PROMPT));

    std::string shown = SystemCheckedCommand(launcher, "create config=test.cfg");
    EXPECT_TRUE(Holds(shown, "Info (1034003): Operation successful.")) << shown;
    shown = SystemCheckedCommand(launcher, "show file");
    EXPECT_TRUE(Holds(shown, "\r\ntest.cfg ")) << shown;
    // A name without its device is a pattern: the matching files are listed.
    const std::string listed = SystemCheckedCommand(launcher, "show file=test.cfg");
    const std::string script = SystemCheckedCommand(launcher, "show file=flash:test.cfg");
    const std::vector<std::string> shownLines = SystemShownFileLines(script, "flash:test.cfg");
    ASSERT_FALSE(shownLines.empty()) << script;
    EXPECT_TRUE(Holds(script, ":set system name=\"milestone\"\r\n")) << script;
    EXPECT_TRUE(Holds(script, ":# Command Handler configuration\r\n")) << script;
    // A unit that is no stack member writes no module markers.
    EXPECT_FALSE(Holds(script, "STARTOFMODULE")) << script;
    EXPECT_FALSE(Holds(script, "ENDOFMODULE")) << script;

    shown = SystemCheckedCommand(launcher, "set config=test.cfg");
    EXPECT_TRUE(Holds(shown, "Operation successful")) << shown;
    const size_t rebooted = SystemOutputGet(launcher).size();
    const size_t logins = SystemOutputCount(launcher, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1))
        << SystemOutputGet(launcher);
    std::string console = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_TRUE(SystemInOrder(console, {EXECUTING, STARTED}));
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << console;
    // Logged in again, the manager's prompt carries the name the script set.
    const size_t prompts = SystemOutputCount(launcher, NAMED_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", COMMAND_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, NAMED_PROMPT, COMMAND_LIMIT, prompts + 1))
        << SystemOutputGet(launcher);
    shown = SystemCheckedCommand(launcher, "show system");
    EXPECT_TRUE(Holds(shown, "\r\nSysName\r\nmilestone\r\n")) << shown;
    EXPECT_TRUE(Holds(shown, "\r\nBoot configuration file: test.cfg (exists)\r\n"
                             "Current configuration: test.cfg\r\n"))
        << shown;
    PowerOff(launcher);

    // Powered off: the volume is clean, lists the file and reads it back as
    // the console showed it.
    EXPECT_EQ(Shell("fsck.fat -n '" + Flash() + "'"), 0);
    std::string listing;
    EXPECT_EQ(Shell("mdir -i '" + Flash() + "' ::", &listing), 0);
    EXPECT_TRUE(Holds(listing, "TEST     CFG")) << listing;
    const std::string stored = FlashConfig();
    EXPECT_EQ(Lines(stored), shownLines);
    EXPECT_TRUE(Holds(listed, "\r\ntest.cfg                          flash   " +
                                  std::to_string(stored.size()) + " "))
        << listed;

    // A failing first line put in while the unit is off: the next boot
    // reports it, runs the rest of the script and completes.
    const std::string changed = board_ + "/test.cfg.changed";
    std::ofstream(changed, std::ios::binary) << FAILING_LINE << stored;
    ASSERT_EQ(Shell("mcopy -n -o -i '" + Flash() + "' '" + changed + "' ::test.cfg"), 0);
    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    console = SystemOutputGet(launcher);
    EXPECT_TRUE(SystemInOrder(console, {EXECUTING, FAILURE, STARTED}));
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 1u) << console;
    EXPECT_TRUE(Holds(console, NAMED_PROMPT)) << console;
    PowerOff(launcher);
    EXPECT_EQ(Shell("fsck.fat -n '" + Flash() + "'"), 0);
}

}  // namespace
