// SHOW DEBUG on a booted unit: the support display's sections in order at
// the console, FULL's further sections, port 1's session served while the
// console's display waits at its pager, and a boot configuration that
// shows it on the way to the end of the start.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_files.h"
#include "system_launch.h"
#include "system_port.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto DISPLAY_LIMIT = 30s;
constexpr auto PORT_LIMIT = 10s;
constexpr char PROMPT[] = "\r\nManager > ";
constexpr char MORE[] = "--More--";

const std::vector<std::string> SECTIONS = {
    "\r\nSHOW SYSTEM\r\n",
    "\r\nSHOW FILE\r\n",
    "\r\nSHOW INSTALL\r\n",
    "\r\nSHOW SYSTEM PACKAGE\r\n",
    "\r\nSHOW CONFIGURATION DYNAMIC\r\n",
    "\r\nSHOW SYSTEM MEMORY\r\n",
    "\r\nSHOW BUFFER SCAN\r\n",
    "\r\nSHOW SYSTEM BOARDS\r\n",
    "\r\nSHOW SYSTEM CPU UTILISATION\r\n",
    "\r\nSHOW LOG\r\n",
    "\r\nSHOW SYSTEM COREDUMP\r\n",
    "\r\nSHOW SYSTEM EXCEPTION\r\n",
    "\r\nSHOW SYSTEM ENVIRONMENT\r\n",
};
// FULL's sections, between SHOW CONFIGURATION DYNAMIC and SHOW SYSTEM MEMORY.
const std::vector<std::string> FULL_SECTIONS = {
    "\r\nSHOW INTERFACE\r\n",
    "\r\nSHOW IP INTERFACE\r\n",
    "\r\nSHOW IP ARP\r\n",
    "\r\nSHOW IP ROUTE FULL\r\n",
    "\r\nSHOW IP COUNT\r\n",
    "\r\nSHOW SWITCH\r\n",
    "\r\nSHOW SWITCH COUNTER\r\n",
    "\r\nSHOW SWITCH FDB\r\n",
    "\r\nSHOW FLASH\r\n",
    "\r\nSHOW NVS\r\n",
    "\r\n\r\nSHOW SWITCH PORT=ALL\r\n",
    "\r\nSHOW SWITCH PORT=ALL COUNTER\r\n",
};
constexpr size_t FULL_AFTER = 5;  // FULL's sections follow the first five

// The suite's unit, its manager logged in at the console, serves the two
// displays; a boot configuration needs a unit of its own (Boot).
class SystemDebugTest : public SystemSuiteUnitTest<SystemDebugTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
    }
};

TEST_F(SystemDebugTest, ShowDebugPrintsTheSectionsInOrderAndFullAddsItsOwn)
{
    systemProcessT *launcher = Launcher();

    const std::string plain = SystemPagedCommand(launcher, "show debug");
    EXPECT_TRUE(SystemInOrder(plain, SECTIONS));
    for (const std::string &title : FULL_SECTIONS)
        EXPECT_EQ(plain.find(title), std::string::npos) << title.substr(2) << " without FULL";
    // The displays that exist fill their sections.
    EXPECT_TRUE(SystemInOrder(
        plain, {"\r\nSHOW CONFIGURATION DYNAMIC\r\n", "# TTY configuration", "\r\nSHOW LOG\r\n"}));

    std::vector<std::string> full = SECTIONS;
    full.insert(full.begin() + FULL_AFTER, FULL_SECTIONS.begin(), FULL_SECTIONS.end());
    EXPECT_TRUE(SystemInOrder(SystemPagedCommand(launcher, "show debug full"), full));

    EXPECT_NE(SystemPagedCommand(launcher, "show debug active")
                  .find("Info (1034265): MODULE debugging is not enabled."),
              std::string::npos);
}

TEST_F(SystemDebugTest, PortSessionIsServedWhileTheConsoleDisplayWaitsAtItsPager)
{
    systemProcessT *launcher = Launcher();
    systemPortT port;
    ASSERT_TRUE(SystemPortLogin(&port, Board(), PORT_LIMIT));

    // Port 1's login may still bring the console's prompt back: the
    // display's end is told by its last title, not by a prompt count.
    const std::string last = SECTIONS.back();
    const size_t start = SystemOutputGet(launcher).size();
    const size_t prompts = SystemOutputCount(launcher, PROMPT);
    const size_t ends = SystemOutputCount(launcher, last);
    const size_t pages = SystemOutputCount(launcher, MORE);
    ASSERT_TRUE(SystemInputWrite(launcher, "show debug full\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, MORE, DISPLAY_LIMIT, pages + 1))
        << SystemOutputGet(launcher).substr(start);

    // Port 1 runs a command and gets its prompt back while the console's
    // display is unfinished.
    const size_t from = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "show debug active\r"));
    EXPECT_TRUE(SystemPortWait(&port, "Info (1034265): MODULE debugging is not enabled.", from,
                               PORT_LIMIT))
        << port.text.substr(from);
    EXPECT_TRUE(SystemPortWait(&port, PROMPT, from, PORT_LIMIT)) << port.text.substr(from);
    EXPECT_EQ(SystemOutputGet(launcher).find(last, start), std::string::npos)
        << "the console's display ended";

    // Continuous paging: the console's display runs on to its end, every
    // section in order.
    ASSERT_TRUE(SystemInputWrite(launcher, "c"));
    EXPECT_TRUE(SystemOutputWait(launcher, last, DISPLAY_LIMIT, ends + 1))
        << SystemOutputGet(launcher).substr(start);
    std::vector<std::string> full = SECTIONS;
    full.insert(full.begin() + FULL_AFTER, FULL_SECTIONS.begin(), FULL_SECTIONS.end());
    EXPECT_TRUE(SystemInOrder(SystemOutputGet(launcher).substr(start), full));

    // Both sessions back where the suite's next test expects them: the
    // console at its prompt after the display, port 1 at its login prompt.
    EXPECT_TRUE(SystemOutputWait(launcher, PROMPT, DISPLAY_LIMIT, prompts + 1))
        << SystemOutputGet(launcher).substr(start);
    const size_t typed = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "logoff\r"));
    EXPECT_TRUE(SystemPortWait(&port, "login: ", typed, PORT_LIMIT)) << port.text.substr(typed);
}

TEST_F(SystemDebugTest, BootConfigurationWithShowDebugRunsToItsEnd)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/boot.cfg", "show debug\r\nxyzzy\r\n"}}));
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    // The line after SHOW DEBUG runs, and the start completes after it.
    EXPECT_TRUE(SystemInOrder(SystemOutputGet(launcher),
                              {" Executing configuration script <boot.cfg>",
                               "ERR : Error (3035256): Unknown command \"xyzzy\".",
                               " Switch startup complete"}));
    PowerOff(launcher);
}

}  // namespace
