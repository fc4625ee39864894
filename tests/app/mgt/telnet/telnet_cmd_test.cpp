// The telnet commands through the command processor: SET TELNET with its
// all-or-nothing checks, SHOW TELNET, ENABLE and DISABLE TELNET SERVER and
// DEBUG, the listens they move, manager privilege, and the configuration
// lines replayed.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "telnet.h"
#include "telnet_peer.h"
#include "tty.h"
#include "utlprint.h"

namespace {

class telnetCmdTest : public telnetTest {
protected:
    static std::string Run(const std::string &line, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.privilege = privilege;
        return cmdDriverRun(line, how).text();
    }
    static std::string Config()
    {
        telnetConfigWrite(UTL_PRINT_HANDLE_CONSOLE, 1);
        return cmdDriverCollect().text();
    }
};

constexpr char DEFAULT_SHOW[] =
    "\r\nTELNET Module Configuration\r\n------------------------------------------\r\n"
    "Telnet Server .................. Enabled\r\n"
    "Telnet Server Listen Port ...... 23\r\n"
    "Telnet Terminal Type ........... UNKNOWN\r\n"
    "Telnet Insert Null's ........... Off\r\n"
    "Telnet Com Port Control ........ Disabled\r\n"
    "Telnet Current Sessions ........ 0\r\n"
    "Telnet Session Limit ........... 32\r\n"
    "Telnet Idle Timeout ............ Off\r\n"
    "Telnet Refused Locked Out ...... 0\r\n"
    "Telnet Refused Session Limit ... 0\r\n"
    "Telnet Refused Per Address ..... 0\r\n"
    "Telnet Refused Reserved Slot ... 0\r\n"
    "------------------------------------------\r\n";

TEST_F(telnetCmdTest, ShowTelnetAtDefaultsAndTheConfigurationHeaderAlone)
{
    EXPECT_NE(Run("show telnet").find(DEFAULT_SHOW), std::string::npos);
    const std::string config = Config();
    EXPECT_EQ(config.find("set telnet"), std::string::npos) << config;
    EXPECT_EQ(config.find("telnet server"), std::string::npos) << config;
}

TEST_F(telnetCmdTest, SetTelnetRefusedByMaxSessionsChangesNothing)
{
    tcpTcbT *client = dial();
    ASSERT_EQ(telnetSessionCount(), 1u);
    const std::string shown = Run("set telnet maxsessions=1");
    EXPECT_NE(shown.find("Telnet Session Limit ........... 1\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Telnet Current Sessions ........ 1\r\n"), std::string::npos) << shown;

    const std::string refused = Run("set telnet maxsessions=0 idletimeout=30 termtype=vt100 listenport=2323");
    EXPECT_NE(refused.find("Cannot set MAXSESSIONS below the number of current sessions"), std::string::npos)
        << refused;
    EXPECT_EQ(telnetConfig_g.maxSessions, 1u);
    EXPECT_EQ(telnetConfig_g.idleTimeout, 0u);
    EXPECT_STREQ(telnetConfig_g.terminalType, "UNKNOWN");
    EXPECT_EQ(telnetConfig_g.listenPort, 23u);
    EXPECT_EQ(clientState(client), TCP_STATE_ESTABLISHED);
}

TEST_F(telnetCmdTest, SetTelnetRefusals)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    uint32_t local = 0, remote = 0;
    ASSERT_NE(TCP_Open(2001, &local, 0, &remote, 1024, 33, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    const caseT cases[] = {
        {"set telnet", "One or more parameters may be missing"},
        {"set telnet insertnull=on insertnull=off", "Parameter INSERTNULL was incorrectly entered twice"},
        {"set telnet listenport=2001", "Parameter LISTENPORT, Port is already in use"},
    };
    for (const caseT &c : cases) {
        const std::string shown = Run(c.line);
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.line << ": " << shown;
    }
    EXPECT_EQ(telnetConfig_g.insertNull, 0u);
    EXPECT_EQ(telnetConfig_g.listenPort, 23u);
    // The port of the server's own listens is accepted.
    EXPECT_NE(Run("set telnet listenport=23").find("Telnet Server Listen Port ...... 23"), std::string::npos);
}

TEST_F(telnetCmdTest, ListenPortMovesTheListensAtOnceAndSessionsStay)
{
    tcpTcbT *old = dial();
    Run("set telnet listenport=2323");
    EXPECT_EQ(TCP_FindListener(23), nullptr);
    EXPECT_NE(TCP_FindListener(2323), nullptr);
    tcpTcbT *moved = dial(2323);
    EXPECT_EQ(clientState(moved), TCP_STATE_ESTABLISHED);
    EXPECT_EQ(clientState(old), TCP_STATE_ESTABLISHED);
    EXPECT_EQ(telnetSessionCount(), 2u);
}

TEST_F(telnetCmdTest, DisableServerRefusesNewConnectionsOnly)
{
    tcpTcbT *open = dial();
    const std::string shown = Run("disable telnet server");
    EXPECT_NE(shown.find("Operation successful"), std::string::npos) << shown;
    EXPECT_EQ(TCP_FindListener(23), nullptr);
    tcpTcbT *refused = dial();
    EXPECT_NE(clientState(refused), TCP_STATE_ESTABLISHED);
    EXPECT_EQ(clientState(open), TCP_STATE_ESTABLISHED);
    // A new port while disabled leaves the listens closed.
    Run("set telnet listenport=2323");
    EXPECT_EQ(TCP_FindListener(2323), nullptr);

    Run("enable telnet server");
    EXPECT_NE(TCP_FindListener(2323), nullptr);
    EXPECT_EQ(clientState(dial(2323)), TCP_STATE_ESTABLISHED);
}

TEST_F(telnetCmdTest, ListensComeBackOnlyWhenEveryHolderLetGo)
{
    telnetListenClose(TELNET_LISTEN_HELD_SSH);
    Run("disable telnet server");
    telnetListenOpen(TELNET_LISTEN_HELD_SSH);
    EXPECT_EQ(TCP_FindListener(23), nullptr);
    Run("enable telnet server");
    EXPECT_NE(TCP_FindListener(23), nullptr);
}

TEST_F(telnetCmdTest, ChangingCommandsNeedManagerPrivilege)
{
    const char *lines[] = {"set telnet maxsessions=3", "disable telnet server", "enable telnet debug=options"};
    for (const char *line : lines)
        Run(line, 0);
    EXPECT_EQ(telnetConfig_g.maxSessions, 32u);
    EXPECT_EQ(telnetConfig_g.serverEnabled, 1u);
    EXPECT_EQ(telnetConfig_g.debugFlags, 0u);
    EXPECT_NE(Run("show telnet", 0).find(DEFAULT_SHOW), std::string::npos);
}

TEST_F(telnetCmdTest, DebugOptionsGoToTheEnteringTty)
{
    cmdDriverLineT how;
    how.handle = 40;
    cmdDriverRun("enable telnet debug=options", how);
    EXPECT_EQ(telnetConfig_g.debugFlags, TELNET_DEBUG_OPTIONS);
    EXPECT_EQ(telnetConfig_g.debugTty, 40u);
    dial();
    const std::string lines = cmdDriverCollect().text(40);
    EXPECT_NE(lines.find("OPTION:SEND: WILL Echo"), std::string::npos) << lines;
    Run("disable telnet debug=all");
    EXPECT_EQ(telnetConfig_g.debugFlags, 0u);
    EXPECT_EQ(telnetConfig_g.debugTty, UTL_PRINT_HANDLE_CONSOLE);

    // The end of the session that switched debugging on switches it off.
    cmdDriverRun("enable telnet debug=config", how);
    ttySessionEndNotify(41);
    EXPECT_EQ(telnetConfig_g.debugFlags, TELNET_DEBUG_CONFIG);
    ttySessionEndNotify(40);
    EXPECT_EQ(telnetConfig_g.debugFlags, 0u);
    EXPECT_EQ(telnetConfig_g.debugTty, UTL_PRINT_HANDLE_CONSOLE);
}

TEST_F(telnetCmdTest, ConfigurationLinesRestoreTheSettings)
{
    Run("disable telnet server");
    Run("set telnet listenport=2323");
    Run("set telnet maxsessions=1 idletimeout=30");
    Run("set telnet termtype=vt100 insertnull=on");
    const std::string config = Config();
    for (const char *line : {"set telnet term=vt100 insertnull=on\r\n", "disable telnet server\r\n",
                             "set telnet listenport=2323\r\n", "set telnet maxsessions=1 idletimeout=30\r\n"})
        EXPECT_NE(config.find(line), std::string::npos) << line << config;
    const std::string before = Run("show telnet");

    telnetModulePurge();
    EXPECT_NE(Run("show telnet").find(DEFAULT_SHOW), std::string::npos);
    for (const char *line : {"set telnet term=vt100 insertnull=on", "disable telnet server",
                             "set telnet listenport=2323", "set telnet maxsessions=1 idletimeout=30"}) {
        cmdDriverLineT how;
        how.fromScript = true;
        cmdDriverRun(line, how);
    }
    EXPECT_EQ(Run("show telnet"), before);
    EXPECT_EQ(TCP_FindListener(2323), nullptr);

    // An empty TERMTYPE is UNKNOWN again and leaves the term part out.
    Run("set telnet termtype=\"\"");
    EXPECT_STREQ(telnetConfig_g.terminalType, "UNKNOWN");
    EXPECT_NE(Config().find("set telnet insertnull=on\r\n"), std::string::npos);
}

}  // namespace
