// The asyn ports of a booted unit: port 1's far end gets a terminal session
// where typed commands run; SET ASYN and DISABLE ASYN show in SHOW ASYN;
// the settings and the manager port, written by CREATE CONFIG with SET,
// come back after a power cycle, when port 1's new session is logged in
// as the manager without a login, until the port stops being the manager
// port.
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_port.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 20s;
constexpr auto PORT_LIMIT = 10s;
constexpr char STARTED[] = " Switch startup complete";
constexpr char PORT_PROMPT[] = "\r\nManager > ";

class SystemAsynTest : public SystemBoardTest {
protected:
    // Types the line on port 1; what the port showed up to the next prompt.
    static std::string PortCommand(systemPortT *port, const std::string &line)
    {
        const size_t from = port->text.size();
        if (!SystemPortWrite(port, line + "\r") ||
            !SystemPortWait(port, PORT_PROMPT, from + line.size(), PORT_LIMIT))
            return "";
        return port->text.substr(from);
    }
};

TEST_F(SystemAsynTest, PortSettingsAndManagerPortSurviveAPowerCycle)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT)) << SystemOutputGet(launcher);

    // Port 1's session logs in and runs what is typed there.
    systemPortT port;
    ASSERT_TRUE(SystemPortLogin(&port, board_, PORT_LIMIT));
    // The displays are longer than a page: paging off on both ports.
    std::string shown = PortCommand(&port, "set asyn page=off");
    EXPECT_NE(shown.find("Info (1043281): Configuration updated."), std::string::npos) << shown;
    shown = SystemCommand(launcher, "set asyn page=off", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043281): Configuration updated."), std::string::npos) << shown;
    shown = PortCommand(&port, "show asyn");
    EXPECT_NE(shown.find("Name ...................... Asyn 1"), std::string::npos) << shown;
    shown = PortCommand(&port, "disable asyn=1");
    EXPECT_NE(shown.find("Error (3043260): Cannot disable own asyn."), std::string::npos) << shown;

    shown = SystemCommand(launcher, "set asyn=1 speed=19200", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043281): Configuration updated."), std::string::npos) << shown;
    // SHOW ASYN has a "Manager ...." line, which a wait for the bare prompt
    // word would take for the prompt: its displays wait for the whole prompt.
    shown = SystemPagedCommand(launcher, "show asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Data rate ................. 19200"), std::string::npos) << shown;

    shown = SystemCommand(launcher, "disable asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043003): Operation successful."), std::string::npos) << shown;
    shown = SystemPagedCommand(launcher, "show asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Status .................... disabled"), std::string::npos) << shown;
    shown = SystemCommand(launcher, "enable asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043003): Operation successful."), std::string::npos) << shown;

    shown = SystemCommand(launcher, "set manager asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043286): Asyn 1 is the semi-permanent manager asyn."),
              std::string::npos)
        << shown;
    shown = SystemCommand(launcher, "show config dynamic=asyn", COMMAND_LIMIT);
    EXPECT_NE(shown.find("set asyn=1 speed=19200"), std::string::npos) << shown;
    EXPECT_NE(shown.find("set manager asyn=1"), std::string::npos) << shown;
    shown = SystemCommand(launcher, "create config=flash:asyn.cfg set", COMMAND_LIMIT);
    EXPECT_NE(shown.find("was successfully written"), std::string::npos) << shown;

    const boardctlRunT run = Control({"power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher));
    shown = SystemPagedCommand(launcher, "show asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Data rate ................. 19200"), std::string::npos) << shown;
    shown = SystemCommand(launcher, "show manager asyn", COMMAND_LIMIT);
    EXPECT_NE(shown.find("\r\nThe manager asyn is asyn 1\r\n"), std::string::npos) << shown;

    // The manager port's new session needs no login.
    systemPortT again;
    ASSERT_TRUE(SystemPortOpen(&again, board_));
    ASSERT_TRUE(SystemPortWrite(&again, "\r"));
    EXPECT_TRUE(SystemPortWait(&again, PORT_PROMPT, 0, PORT_LIMIT)) << again.text;
    EXPECT_EQ(again.text.find("login: "), std::string::npos) << again.text;
    // It is logged in: a security command runs there.
    shown = PortCommand(&again, "set manager asyn=1");
    EXPECT_NE(shown.find("Info (1043286): Asyn 1 is the semi-permanent manager asyn."),
              std::string::npos)
        << shown;

    // SPEED=AUTO needs attention by break; refused, it leaves the line alone.
    shown = SystemCommand(launcher, "set asyn=1 speed=auto attention=^p", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Error (3043276): Attention must be BREAK when speed is AUTO."),
              std::string::npos)
        << shown;
    shown = SystemPagedCommand(launcher, "show asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Data rate ................. 19200"), std::string::npos) << shown;
    shown = SystemCommand(launcher, "set asyn=1 speed=auto", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043281): Configuration updated."), std::string::npos) << shown;
    shown = SystemPagedCommand(launcher, "show asyn=1", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Data rate ................. Auto"), std::string::npos) << shown;

    shown = SystemCommand(launcher, "set manager asyn=none", COMMAND_LIMIT);
    EXPECT_NE(shown.find("Info (1043285): There is no semi-permanent manager asyn now."),
              std::string::npos)
        << shown;
    shown = SystemCommand(launcher, "show manager asyn", COMMAND_LIMIT);
    EXPECT_NE(shown.find("\r\nNo manager port is defined.\r\n"), std::string::npos) << shown;
    // Port 1's automatic login ended: it asks for a login again.
    const size_t from = again.text.size();
    ASSERT_TRUE(SystemPortWrite(&again, "\r"));
    EXPECT_TRUE(SystemPortWait(&again, "login: ", from, PORT_LIMIT)) << again.text;
    PowerOff(launcher);
}

}  // namespace
