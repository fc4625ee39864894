// SHOW DEBUG on a booted unit: the support display's sections in order at
// the console, FULL's further sections, port 1's session served while the
// console's display waits at its pager, and a boot configuration that
// shows it on the way to the end of the start.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "file_interface.h"
#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_port.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 40s;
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

class SystemDebugTest : public SystemBoardTest {
protected:
    // Types the line at the console, lets the pager run on continuously,
    // and gives what it printed up to the next prompt.
    std::string Command(systemProcessT *console, const std::string &line)
    {
        const size_t start = SystemOutputGet(console).size();
        const size_t prompts = SystemOutputCount(console, PROMPT);
        size_t pages = SystemOutputCount(console, MORE);
        EXPECT_TRUE(SystemInputWrite(console, line + "\r"));
        const auto deadline = std::chrono::steady_clock::now() + DISPLAY_LIMIT;
        while (!SystemOutputWait(console, PROMPT, 500ms, prompts + 1)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no prompt after " << line << ":\n" << SystemOutputGet(console);
                break;
            }
            if (SystemOutputCount(console, MORE) > pages) {
                pages = SystemOutputCount(console, MORE);
                EXPECT_TRUE(SystemInputWrite(console, "c"));
            }
        }
        return SystemOutputGet(console).substr(start);
    }

    // Logs port 1's far end in as the manager.
    ::testing::AssertionResult PortLogin(systemPortT *port)
    {
        if (!SystemPortOpen(port, board_))
            return ::testing::AssertionFailure() << "port 1 does not open";
        // An empty name asks for a password and fails, which brings the login prompt.
        const std::pair<std::string, std::string> steps[] = {
            {"\r", "Password: "},
            {"\r", "login: "},
            {"manager\r", "Password: "},
            {std::string(SYSTEM_MANAGER_PASSWORD) + "\r", PROMPT},
        };
        for (const auto &[typed, answer] : steps) {
            const size_t from = port->text.size();
            if (!SystemPortWrite(port, typed) || !SystemPortWait(port, answer, from, PORT_LIMIT))
                return ::testing::AssertionFailure() << "no " << answer << ":\n" << port->text;
        }
        return ::testing::AssertionSuccess();
    }

    // Each title once, in the order given.
    static ::testing::AssertionResult InOrder(const std::string &text,
                                              const std::vector<std::string> &titles)
    {
        size_t at = 0;
        for (const std::string &title : titles) {
            const size_t found = text.find(title, at);
            if (found == std::string::npos)
                return ::testing::AssertionFailure()
                       << "no " << title.substr(2) << " after offset " << at << ":\n"
                       << text;
            at = found + title.size();
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult FilePut(const std::string &name, const std::string &text)
    {
        const int result = SystemClientRun(
            unitId_,
            [&name, &text] {
                ASSERT_TRUE(FileInterfaceInitialise());
                uint32_t error = 0;
                const fileHandleT handle =
                    FileIfaceOpen(name.c_str(), FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
                ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << name << ": " << error;
                const auto size = static_cast<uint32_t>(text.size());
                EXPECT_EQ(FileIfaceWrite(handle, text.data(), size, &error), size) << name;
                EXPECT_TRUE(FileIfaceClose(handle, &error)) << name;
            },
            CLIENT_LIMIT);
        if (result != 0)
            return ::testing::AssertionFailure() << "the client ended with " << result;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SystemDebugTest, ShowDebugPrintsTheSectionsInOrderAndFullAddsItsOwn)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    const std::string plain = Command(launcher, "show debug");
    EXPECT_TRUE(InOrder(plain, SECTIONS));
    for (const std::string &title : FULL_SECTIONS)
        EXPECT_EQ(plain.find(title), std::string::npos) << title.substr(2) << " without FULL";
    // The displays that exist fill their sections.
    EXPECT_TRUE(InOrder(
        plain, {"\r\nSHOW CONFIGURATION DYNAMIC\r\n", "# TTY configuration", "\r\nSHOW LOG\r\n"}));

    std::vector<std::string> full = SECTIONS;
    full.insert(full.begin() + FULL_AFTER, FULL_SECTIONS.begin(), FULL_SECTIONS.end());
    EXPECT_TRUE(InOrder(Command(launcher, "show debug full"), full));

    EXPECT_NE(Command(launcher, "show debug active")
                  .find("Info (1034265): MODULE debugging is not enabled."),
              std::string::npos);
    PowerOff(launcher);
}

TEST_F(SystemDebugTest, PortSessionIsServedWhileTheConsoleDisplayWaitsAtItsPager)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    systemPortT port;
    ASSERT_TRUE(PortLogin(&port));

    // Port 1's login may still bring the console's prompt back: the
    // display's end is told by its last title, not by a prompt count.
    const std::string last = SECTIONS.back();
    const size_t start = SystemOutputGet(launcher).size();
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
    EXPECT_TRUE(SystemOutputWait(launcher, last, DISPLAY_LIMIT, 1))
        << SystemOutputGet(launcher).substr(start);
    std::vector<std::string> full = SECTIONS;
    full.insert(full.begin() + FULL_AFTER, FULL_SECTIONS.begin(), FULL_SECTIONS.end());
    EXPECT_TRUE(InOrder(SystemOutputGet(launcher).substr(start), full));
    PowerOff(launcher);
}

TEST_F(SystemDebugTest, BootConfigurationWithShowDebugRunsToItsEnd)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    ASSERT_TRUE(FilePut("flash:/boot.cfg", "show debug\r\nxyzzy\r\n"));
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    const std::string console = SystemOutputGet(launcher);
    const size_t executing = console.find(" Executing configuration script <boot.cfg>");
    const size_t last = console.find("ERR : Error (3035256): Unknown command \"xyzzy\".");
    const size_t complete = console.find(" Switch startup complete");
    ASSERT_NE(executing, std::string::npos) << console;
    ASSERT_NE(last, std::string::npos) << "the line after SHOW DEBUG ran\n" << console;
    EXPECT_LT(executing, last);
    EXPECT_LT(last, complete);
    PowerOff(launcher);
}

}  // namespace
