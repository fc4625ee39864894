// The boot configuration and the log at a booted unit's console: a saved
// DISABLE LOG RECEPTION runs before the start opens reception and keeps it
// off past the opening, a PURGE LOG is not saved as a DISABLE, and a
// configuration of failing lines, more than the console can show, still
// ends with the start-up message and a count of the errors not shown.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_files.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 20s;
constexpr char STARTED[] = " Switch startup complete";
constexpr char SAVED_LINE[] = "disable log reception";
constexpr char RECEPTION_OFF[] = "Log Message Reception (via network) ... Disabled";
// The log opens reception on its first pass after 10 s; 12 s is past it.
constexpr auto PAST_OPENING = 12s;
// More failing lines than the console takes while the run goes on.
constexpr unsigned FAILING_LINES = 2000;

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class SystemBootLogTest : public SystemBoardTest {};

TEST_F(SystemBootLogTest, SavedReceptionSwitchHoldsAndFailingLinesAreCountedBeforeTheStartCompletes)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    std::string shown = SystemCheckedCommand(launcher, SAVED_LINE);
    EXPECT_TRUE(Holds(shown, "Log message reception has been disabled")) << shown;
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "create config=rx.cfg"), "Operation successful"));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "show file=flash:rx.cfg"), std::string(":") + SAVED_LINE + "\r\n"));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "set config=rx.cfg"), "Operation successful"));

    // Rebooted into it: the line runs without an error and reception stays
    // off once the start's opening is due.
    const size_t rebooted = SystemOutputGet(launcher).size();
    const size_t logins = SystemOutputCount(launcher, "login: ");
    ASSERT_TRUE(SystemInputWrite(launcher, "restart reboot\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    const std::string boot = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_TRUE(SystemInOrder(boot, {" Executing configuration script <rx.cfg>", STARTED}));
    EXPECT_FALSE(Holds(boot, "ERR : ")) << boot;
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", COMMAND_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
        << SystemOutputGet(launcher);
    // Off once the opening is due: the time past it is what is checked.
    std::this_thread::sleep_until(started + PAST_OPENING);
    shown = SystemCheckedCommand(launcher, "show log status");
    EXPECT_TRUE(Holds(shown, RECEPTION_OFF)) << shown;

    // PURGE LOG puts the log back to its defaults; that is no DISABLE.
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "purge log"), "reset to defaults"));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "create config=px.cfg"), "Operation successful"));
    shown = SystemCheckedCommand(launcher, "show file=flash:px.cfg");
    EXPECT_TRUE(Holds(shown, "File : flash:px.cfg")) << shown;
    EXPECT_FALSE(Holds(shown, SAVED_LINE)) << shown;

    // The boot configuration becomes failing lines only.
    std::string failing;
    for (unsigned line = 0; line < FAILING_LINES; ++line)
        failing += "show nothing" + std::to_string(line) + "\r\n";
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/rx.cfg", failing}}));
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT)) << SystemOutputGet(launcher);
    const std::string console = SystemOutputGet(launcher);
    const std::regex more("ERR : \\.\\.\\. ([0-9]+) more errors, see SHOW LOG\r\n");
    std::smatch count;
    ASSERT_TRUE(std::regex_search(console, count, more)) << console.substr(console.size() - 2000);
    const size_t shownErrors = SystemOutputCount(launcher, "ERR : Error (3035012)");
    EXPECT_GT(shownErrors, 0u) << "the console shows errors while it keeps up";
    EXPECT_EQ(shownErrors + std::stoul(count[1].str()), FAILING_LINES);
    EXPECT_GT(console.find(STARTED), static_cast<size_t>(count.position(0)));
    EXPECT_TRUE(ConsoleLogin(launcher));
    PowerOff(launcher);
}

}  // namespace
