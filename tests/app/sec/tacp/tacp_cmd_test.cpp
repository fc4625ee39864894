// The TACPLUS commands through the command processor: the server list and
// its refusals, the module and debug switches, the global settings, every
// display (the key never shown), the configuration lines and their replay,
// and the local interface a server holds.
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipg_fixture.h"
#include "mono.h"
#include "mono_app_main.h"
#include "tacp_cmdint.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "utldate.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint32_t SERVER_A = ipgAddr(198, 18, 7, 2);
constexpr uint32_t SERVER_B = ipgAddr(198, 18, 7, 3);
constexpr const char *OK = "Operation successful";
constexpr const char *NOT_ENABLED = "The TACP module is not enabled";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class tacpCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipgMessagesInstall();
        ipArpInit();
        VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        ttyModuleInit();
        userModuleInit();
        tacpInit();
        Clear();
        // The manager logged in at the console, in normal mode.
        ASSERT_EQ(ttySessionAllocate(CONSOLE), CONSOLE);
        ttySetUserEntry(CONSOLE, userFindByName(USER_MANAGER_NAME));
        ttyLoggedInSet(CONSOLE, 1);
        ttyPrivilegeSet(CONSOLE, 1);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        Clear();
        for (uint32_t tty : sessions_)
            if (ttySessionExists(tty))
                ttySessionDestroy(tty);
        userPurge();
        ttyReset();
        ipArpReset();
        ipgTest::TearDown();
    }

    // The module as it starts: no servers, disabled, no debugging, the
    // default key, no telnet level, sessions disconnected at their timeout.
    static void Clear()
    {
        while (tacpServerT *server = tacpServerFirstGet()) {
            tacpServerSessionsClose(server);
            utlQueueRemove(&server->links);
            tacpServerFree(server);
        }
        tacpEnabled_g = 0;
        tacpDebugFlags_g = 0;
        std::strcpy(tacpGlobalKey_g, tacpKeyDefaultGet());
        tacpTelnetLevel_g = -1;
        ttyTimeoutActionSet(TTY_TIMEOUT_DISCONNECT);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string Config()
    {
        cmdDriverCollect();
        tacpConfigWrite(CONSOLE);
        return cmdDriverCollect().text(CONSOLE);
    }
    // Every command line of the configuration output, without its CR LF.
    static std::vector<std::string> ConfigCommands(const std::string &text)
    {
        std::vector<std::string> lines;
        for (const std::string &line : ipgLinesOf(text))
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
        return lines;
    }
    uint32_t Session()
    {
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.kind = TTY_KIND_NETWORK;
        const uint32_t tty = ttyAttach(&params);
        EXPECT_NE(tty, 0u);
        sessions_.push_back(tty);
        return tty;
    }

    std::vector<uint32_t> sessions_;
};

TEST_F(tacpCmdTest, AddTakesTheDefaultsAndWritesThemBack)
{
    std::strcpy(tacpGlobalKey_g, "global-key-1");
    EXPECT_TRUE(Has(Run("ADD TACPLUS SERVER=198.18.7.2"), NOT_ENABLED)) << "the change is made while disabled";
    const tacpServerT *server = tacpServerFind(SERVER_A);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->port, 49u);
    EXPECT_EQ(server->timeout, 5u);
    EXPECT_EQ(server->singleConnection, 0u);
    EXPECT_EQ(server->localInterface, TACP_LOCAL_INTERFACE_NONE);
    EXPECT_STREQ(server->key, "global-key-1");
    EXPECT_EQ(server->sessionCount, 0u);
    EXPECT_EQ(server->status, 0u);
    EXPECT_EQ(Config(), "\r\n# TACP configuration\r\nset tacplus key=global-key-1\r\n"
                        "add tacplus server=198.18.7.2 singleconnection=no\r\n");

    // A second ADD of the address is refused and changes nothing.
    EXPECT_TRUE(Has(Run("ADD TACPLUS SERVER=198.18.7.2 PORT=1000 TIMEOUT=2"), "Specified server already exists"));
    EXPECT_EQ(server->port, 49u);
    EXPECT_EQ(server->timeout, 5u);
    EXPECT_EQ(tacpServerNextGet(server), nullptr);

    EXPECT_TRUE(Has(Run("ENABLE TACPLUS"), OK));
    EXPECT_TRUE(Has(Run("ADD TACPLUS SERVER=198.18.7.3 SINGLE=ON"), OK)) << "enabled: message 3";
    EXPECT_EQ(tacpServerNextGet(server), tacpServerFind(SERVER_B)) << "servers stay in order of creation";
}

TEST_F(tacpCmdTest, AGlobalKeySetLaterLeavesTheServersTheirKeys)
{
    Run("ADD TACPLUS SERVER=198.18.7.2");
    const std::string first = tacpGlobalKey_g;
    EXPECT_TRUE(Has(Run("SET TACPLUS KEY=newer-key"), NOT_ENABLED));
    EXPECT_STREQ(tacpGlobalKey_g, "newer-key");
    EXPECT_EQ(tacpServerFind(SERVER_A)->key, first);
    Run("ADD TACPLUS SERVER=198.18.7.3");
    EXPECT_STREQ(tacpServerFind(SERVER_B)->key, "newer-key");
    EXPECT_EQ(Config(), "\r\n# TACP configuration\r\nset tacplus key=newer-key\r\n"
                        "add tacplus server=198.18.7.2 singleconnection=no key=" +
                            first + "\r\nadd tacplus server=198.18.7.3 singleconnection=no\r\n");
    // A server's own key: the one given, or without a value the global key.
    Run("SET TACPLUS SERVER=198.18.7.3 KEY=own");
    EXPECT_STREQ(tacpServerFind(SERVER_B)->key, "own");
    Run("SET TACPLUS SERVER=198.18.7.3 KEY");
    EXPECT_STREQ(tacpServerFind(SERVER_B)->key, "newer-key");
}

TEST_F(tacpCmdTest, ServerRefusalsPrintOneMessage)
{
    Run("ADD TACPLUS SERVER=198.18.7.2");
    struct caseT {
        std::string line;
        const char *message;
    };
    const caseT cases[] = {
        {"DELETE TACPLUS SERVER=198.18.7.9", "Specified server not found"},
        {"SET TACPLUS SERVER=198.18.7.9 PORT=50", "Specified server not found"},
        {"ADD TACPLUS SERVER=198.18.7.3 LOCAL=9", "The local interface 9 does not exist"},
        {"ADD TACPLUS SERVER=198.18.7.3 PORT=50 PORT=51", "Parameter PORT was incorrectly entered twice"},
        {"ADD TACPLUS SERVER=198.18.7.3 TIMEOUT=11", "TIMEOUT"},
        {"ADD TACPLUS SERVER=198.18.7.3 KEY=a\"b", ""},
        {"ADD TACPLUS SERVER=198.18.7.3 KEY=" + std::string(65, 'k'), "KEY"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, "Error")) << c.line << ": " << out;
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
        EXPECT_FALSE(Has(out, OK) || Has(out, NOT_ENABLED)) << c.line << ": " << out;
    }
    EXPECT_EQ(tacpServerFind(SERVER_B), nullptr) << "no refused ADD made a server";
    EXPECT_TRUE(Has(Run("ADD TACPLUS SERVER=198.18.7.3 KEY=" + std::string(64, 'k')), NOT_ENABLED));
}

TEST_F(tacpCmdTest, AMissingLocalInterfaceStopsSetButKeepsWhatItChanged)
{
    Run("ADD TACPLUS SERVER=198.18.7.2");
    EXPECT_TRUE(Has(Run("SET TACPLUS SERVER=198.18.7.2 PORT=1000 LOCAL=9"), "The local interface 9 does not exist"));
    tacpServerT *server = tacpServerFind(SERVER_A);
    EXPECT_EQ(server->port, 1000u);
    EXPECT_EQ(server->localInterface, TACP_LOCAL_INTERFACE_NONE);

    // A server on a local interface holds it against DELETE IP LOCAL.
    ASSERT_TRUE(Has(Run("ADD IP LOCAL=1 IPADDRESS=198.18.100.1"), OK));
    EXPECT_TRUE(Has(Run("SET TACPLUS SERVER=198.18.7.2 LOCAL=1 TIMEOUT=2"), NOT_ENABLED));
    EXPECT_EQ(server->localInterface, 1u);
    EXPECT_EQ(server->timeout, 2u);
    EXPECT_TRUE(Has(Run("SHOW TACPLUS SERVER"), "198.18.7.2      1000            2         0                No  local1\r\n"));
    EXPECT_TRUE(Has(Config(), "add tacplus server=198.18.7.2 port=1000 timeout=2 singleconnection=no local=1\r\n"));
    EXPECT_TRUE(Has(Run("DELETE IP LOCAL=1"), "Local interface cannot be deleted, in use by another protocol"));
    Run("SET TACPLUS SERVER=198.18.7.2 LOCAL=NONE");
    EXPECT_EQ(server->localInterface, TACP_LOCAL_INTERFACE_NONE);
    EXPECT_TRUE(Has(Run("DELETE IP LOCAL=1"), OK));

    EXPECT_TRUE(Has(Run("DELETE TACPLUS SERVER=198.18.7.2"), NOT_ENABLED));
    EXPECT_EQ(tacpServerFirstGet(), nullptr);
}

// A deleted server leaves no login entry pointing at it: one asking it
// goes on at the next server, one it answered forgets it.
TEST_F(tacpCmdTest, DeleteMovesTheLoginEntriesOffTheServer)
{
    Run("ADD TACPLUS SERVER=198.18.7.2");
    Run("ADD TACPLUS SERVER=198.18.7.3");
    tacpServerT *a = tacpServerFind(SERVER_A);
    tacpUserT entry{};
    std::strcpy(entry.name, "kim");
    entry.server = a;
    entry.answeredBy = a;
    utlQueueAppend(&tacpUserList_g, &entry.links);
    EXPECT_TRUE(Has(Run("DELETE TACPLUS SERVER=198.18.7.2"), NOT_ENABLED));
    utlQueueRemove(&entry.links);
    EXPECT_EQ(tacpServerFind(SERVER_A), nullptr);
    EXPECT_EQ(entry.server, tacpServerFind(SERVER_B));
    EXPECT_EQ(entry.answeredBy, nullptr);
    EXPECT_EQ(tacpServerFirstGet(), tacpServerFind(SERVER_B));
}

TEST_F(tacpCmdTest, EnableAndDisableTheClientAndItsDebugModes)
{
    EXPECT_TRUE(Has(Run("DISABLE TACPLUS"), "The TACP module is already disabled"));
    EXPECT_TRUE(Has(Run("ENABLE TACPLUS"), OK));
    EXPECT_EQ(tacpEnabled_g, 1u);
    std::string out = Run("ENABLE TACPLUS");
    EXPECT_TRUE(Has(out, "The TACP module is already enabled")) << out;
    EXPECT_FALSE(Has(out, OK));
    EXPECT_TRUE(Has(Run("ENABLE TACPLUS DEBUG=ALL"), OK)) << "debugging while enabled is no refusal";
    EXPECT_EQ(tacpDebugFlags_g, TACP_DEBUG_ALL);
    EXPECT_EQ(tacpEnabled_g, 1u);
    EXPECT_TRUE(Has(Run("DISABLE TACPLUS DEBUG=PKT,TRACE"), OK));
    EXPECT_EQ(tacpDebugFlags_g, TACP_DEBUG_DECODE | TACP_DEBUG_ERROR);

    const std::string rule(76, '-');
    EXPECT_EQ(Run("SHOW TACPLUS DEBUG"), "\r\n  TACACS+ server        Enabled Debug Modes\r\n  " + rule +
                                             "\r\n  All Servers           DECODE, ERROR\r\n  " + rule + "\r\n");
    EXPECT_TRUE(Has(Run("DISABLE TACPLUS"), OK));
    EXPECT_EQ(tacpEnabled_g, 0u);
    EXPECT_EQ(tacpDebugFlags_g, TACP_DEBUG_DECODE | TACP_DEBUG_ERROR) << "the client's switch leaves debugging";
    EXPECT_TRUE(Has(Run("DISABLE TACPLUS DEBUG=ALL"), OK));
    EXPECT_TRUE(Has(Run("SHOW TACPLUS DEBUG"), "\r\n  All Servers           \r\n"));
}

TEST_F(tacpCmdTest, TelnetLevelAndTimeoutAction)
{
    EXPECT_EQ(Run("SHOW TACPLUS TELNET"), "\r\nTACACS+ telnet privilege level: None\r\n");
    EXPECT_TRUE(Has(Run("SET TACPLUS TELNET=7"), NOT_ENABLED));
    EXPECT_EQ(tacpTelnetLevel_g, 7);
    EXPECT_EQ(Run("SHOW TACPLUS TELNET"), "\r\nTACACS+ telnet privilege level: 7\r\n");
    EXPECT_TRUE(Has(Config(), "set tacplus telnet=7\r\n"));
    Run("SET TACPLUS TELNET=NONE");
    EXPECT_EQ(tacpTelnetLevel_g, -1);
    EXPECT_EQ(Run("SHOW TACPLUS TELNET"), "\r\nTACACS+ telnet privilege level: None\r\n");
    EXPECT_FALSE(Has(Config(), "telnet"));

    EXPECT_TRUE(Has(Run("SET TACPLUS TIMEOUTACTION=REDUCEPRIVILEGE"), NOT_ENABLED));
    EXPECT_EQ(ttyTimeoutActionGet(), TTY_TIMEOUT_REDUCE_PRIVILEGE);
    EXPECT_TRUE(Has(Config(), "set tacplus timeoutaction=reduceprivilege\r\n"));

    // The session timers display is the terminal code's, for TACACS+ sessions.
    const uint32_t tty = Session();
    ttyLoggedInSet(tty, 4);
    ttyIdleLimitSet(tty, 90);
    ttySessionTimeoutSet(tty, 600);
    std::string out = Run("SHOW TACPLUS SESSIONTIMERS");
    EXPECT_TRUE(Has(out, "\r\n  TTY Instance = " + std::to_string(tty) + "\r\n")) << out;
    EXPECT_TRUE(Has(out, "  Idle Time        : 1 minutes 30 seconds\r\n")) << out;
    EXPECT_TRUE(Has(out, "  Timeout Action   : Reduce Privilege\r\n\n")) << out;
    EXPECT_FALSE(Has(out, "TTY Instance = 16")) << "the console is no TACACS+ session";

    Run("SET TACPLUS TIMEOUTACTION=DISCONNECT");
    EXPECT_EQ(ttyTimeoutActionGet(), TTY_TIMEOUT_DISCONNECT);
    EXPECT_FALSE(Has(Config(), "timeoutaction"));
}

TEST_F(tacpCmdTest, DisplaysWithoutServersOrUsersShowTheirFrame)
{
    EXPECT_EQ(Run("SHOW TACPLUS"),
              "\r\nTACACS+.................Disabled\r\nNumber of servers ............0\r\n"
              "Number of login users ........0\r\n");
    EXPECT_EQ(Run("SHOW TACPLUS SERVER"),
              "\r\nTacacs Plus Server Information\r\n"
              "IP Address      Port TimeoutValue  Sessions  SingleConnection  LocalInterface\r\n" +
                  std::string(78, '-') + "\r\n" + std::string(78, '-') + "\r\n");
    EXPECT_EQ(Run("SHOW TACPLUS USER"),
              "\r\nTacacs Plus User Information\r\n" + std::string(59, '-') + "\r\n" + std::string(59, '-') + "\r\n");
    EXPECT_EQ(Run("SHOW TACPLUS SESSIONTIMERS"), "");

    Run("ENABLE TACPLUS");
    Run("ADD TACPLUS SERVER=198.18.7.2");
    Run("ADD TACPLUS SERVER=198.18.7.3 PORT=4900 TIMEOUT=10 SINGLECONNECTION=YES");
    EXPECT_TRUE(Has(Run("SHOW TACPLUS"), "\r\nTACACS+.................Enabled\r\nNumber of servers ............2\r\n"));
    EXPECT_EQ(Run("SHOW TACPLUS SERVER"),
              "\r\nTacacs Plus Server Information\r\n"
              "IP Address      Port TimeoutValue  Sessions  SingleConnection  LocalInterface\r\n" +
                  std::string(78, '-') +
                  "\r\n198.18.7.2        49            5         0                No  Not set\r\n"
                  "198.18.7.3      4900           10         0               Yes  Not set\r\n" +
                  std::string(78, '-') + "\r\n");
}

// ENABLE alone is the TACACS+ user's privilege request, open to user
// level; ENABLE with a keyword still reaches that keyword's command.
TEST_F(tacpCmdTest, TheBareEnableIsTheTacacsPlusUsersOwn)
{
    cmdDriverLineT user;
    user.privilege = 0;
    std::string out = cmdDriverRun("ENABLE ?", user).text(CONSOLE);
    EXPECT_TRUE(Has(out, "<enter> Set a user's privilege level to the level set on a TACACS+ server")) << out;
    EXPECT_FALSE(Has(out, "TACPlus")) << out;
    EXPECT_TRUE(Has(cmdDriverRun("ENABLE TACPLUS", user).text(CONSOLE), "requires a higher privilege"));
    EXPECT_EQ(tacpEnabled_g, 0u);
    out = Run("ENABLE ?");
    EXPECT_TRUE(Has(out, "<enter>") && Has(out, "TACPlus")) << out;

    // A session not logged in through TACACS+ is refused by the login logic.
    Run("ADD TACPLUS SERVER=198.18.7.2");
    Run("ENABLE TACPLUS");
    out = cmdDriverRun("ENABLE", user).text(CONSOLE);
    EXPECT_TRUE(Has(out, "One or more parameters may be missing")) << out;
    EXPECT_FALSE(Has(out, "Parameters missing")) << out;
}

// Login entries as the login logic keeps them: the privilege word by
// level, the login time of the entry's session, or "not logged in".
TEST_F(tacpCmdTest, TheUserDisplayShowsEachLoginEntry)
{
    const uint32_t tty = Session();
    utlDateTimeT when{};
    when.hour = 9;
    when.minute = 5;
    when.second = 7;
    when.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    ttyLoginTimeSet(tty, &when);
    struct caseT {
        uint8_t loggedIn;
        uint8_t level;
        const char *shown;
    };
    const caseT cases[] = {
        {4, 15, "Privilege: sec off   Login: 09:05:07\r\n"}, {4, 14, "Privilege: manager   Login: 09:05:07\r\n"},
        {4, 7, "Privilege: manager   Login: 09:05:07\r\n"},  {4, 6, "Privilege: user      Login: 09:05:07\r\n"},
        {4, 1, "Privilege: user      Login: 09:05:07\r\n"},  {4, 0, "Privilege: minimum   Login: 09:05:07\r\n"},
        {0, 15, "Privilege: unknown   Login: not logged in\r\n"},
    };
    for (const caseT &c : cases) {
        tacpUserT entry{};
        std::strcpy(entry.name, "kim");
        entry.tty = tty;
        entry.loggedIn = c.loggedIn;
        entry.privLevel = c.level;
        entry.idleTime = 300;
        entry.timeout = 3600;
        utlQueueAppend(&tacpUserList_g, &entry.links);
        const std::string out = Run("SHOW TACPLUS USER");
        utlQueueRemove(&entry.links);
        EXPECT_EQ(out, "\r\nTacacs Plus User Information\r\n" + std::string(59, '-') +
                           "\r\nUser Name: kim\r\n" + c.shown +
                           "Idletime: 300 seconds   Timeout: 3600 seconds\r\n" + std::string(59, '-') + "\r\n");
    }
}

// In secure mode a session the security check refuses changes and sees
// nothing: each command prints that check's message only.
TEST_F(tacpCmdTest, SecureModeRefusesTheCommandsTheSecurityCheckRefuses)
{
    monoAppSecurityMode_g = 1;
    ttySecOffActiveSet(CONSOLE, 0);
    for (const char *line : {"ADD TACPLUS SERVER=198.18.7.2", "ENABLE TACPLUS", "SET TACPLUS TELNET=3",
                             "SHOW TACPLUS KEY", "SHOW TACPLUS"}) {
        const std::string out = Run(line);
        EXPECT_TRUE(Has(out, "Error (3045")) << line << ": " << out;
        EXPECT_FALSE(Has(out, "Tacplus global key") || Has(out, "TACACS+....")) << line << ": " << out;
    }
    monoAppSecurityMode_g = 0;
    EXPECT_EQ(tacpServerFirstGet(), nullptr);
    EXPECT_EQ(tacpEnabled_g, 0u);
    EXPECT_EQ(tacpTelnetLevel_g, -1);
}

TEST_F(tacpCmdTest, TheKeyIsWrittenOnlyByTheConfiguration)
{
    const std::string key = "Zq9-secret-Zq9";
    Run("ENABLE TACPLUS DEBUG=ALL");
    Run("ENABLE TACPLUS");
    cmdDriverResultT set = cmdDriverRun("SET TACPLUS KEY=" + key);
    // KEY takes one letter: the log masks that form too.
    cmdDriverResultT add = cmdDriverRun("ADD TACPLUS SERVER=198.18.7.2 K=" + key + "-own");
    ASSERT_NE(tacpServerFind(SERVER_A), nullptr);
    EXPECT_EQ(tacpServerFind(SERVER_A)->key, key + "-own");
    std::string shown;
    for (const char *line : {"SHOW TACPLUS", "SHOW TACPLUS KEY", "SHOW TACPLUS SERVER", "SHOW TACPLUS USER",
                             "SHOW TACPLUS DEBUG"})
        shown += Run(line);
    for (const cmdDriverResultT *result : {&set, &add}) {
        shown += result->text(CONSOLE);
        for (const logRecordedT &log : result->logs)
            shown += log.text;
    }
    // The lines as the session's command history holds them.
    for (const std::string &typed : {"SET TACPLUS KEY=" + key, "ADD TACPLUS SERVER=198.18.7.3 KEY=" + key}) {
        auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
        std::memset(record, 0, sizeof(*record));
        record->textStart = record->text;
        std::strcpy(record->text, (typed + "\r").c_str());
        record->length = static_cast<uint16_t>(std::strlen(record->text));
        ttyHistoryAdd(CONSOLE, record);
        monoAppBufferFree(record);
    }
    const std::string history = Run("SHOW COMMAND HISTORY");
    EXPECT_TRUE(Has(history, "SET TACPLUS KEY=********")) << history;
    shown += history;
    EXPECT_TRUE(Has(shown, "\r\nTacplus global key: ********\r\n")) << shown;
    EXPECT_FALSE(Has(shown, "Zq9")) << shown;
    EXPECT_TRUE(Has(Config(), "set tacplus key=" + key + "\r\n"));
}

// The configuration output read back through the command processor gives
// the same servers and settings: the single-connection values YES and ON
// included, and keys with a blank.
TEST_F(tacpCmdTest, TheConfigurationReplaysToTheSameState)
{
    const char *setup[] = {
        "SET TACPLUS KEY=\"global key 2\"",
        "ADD TACPLUS SERVER=198.18.7.2",
        "SET TACPLUS KEY=global-3",
        "ADD TACPLUS SERVER=198.18.7.3 PORT=1049 TIMEOUT=1 SINGLECONNECTION=YES LOCAL=1",
        "ADD TACPLUS SERVER=198.18.7.4 SINGLECONNECTION=ON KEY=own-4",
        "ADD TACPLUS SERVER=198.18.7.5 SINGLECONNECTION=OFF KEY=global-3",
        "SET TACPLUS TELNET=0",
        "SET TACPLUS TIMEOUTACTION=REDUCEPRIVILEGE",
        "ENABLE TACPLUS",
    };
    ASSERT_TRUE(Has(Run("ADD IP LOCAL=1 IPADDRESS=198.18.100.1"), OK));
    for (const char *line : setup)
        ASSERT_FALSE(Has(Run(line), "Error")) << line;
    const std::string written = Config();
    EXPECT_EQ(written, "\r\n# TACP configuration\r\n"
                       "enable tacp\r\n"
                       "set tacplus key=global-3\r\n"
                       "add tacplus server=198.18.7.2 singleconnection=no key=\"global key 2\"\r\n"
                       "add tacplus server=198.18.7.3 port=1049 timeout=1 singleconnection=yes local=1\r\n"
                       "add tacplus server=198.18.7.4 singleconnection=on key=own-4\r\n"
                       "add tacplus server=198.18.7.5 singleconnection=no\r\n"
                       "set tacplus timeoutaction=reduceprivilege\r\n"
                       "set tacplus telnet=0\r\n");

    Clear();
    ASSERT_EQ(Config(), "\r\n# TACP configuration\r\n");
    cmdDriverLineT script;
    script.fromScript = true;
    for (const std::string &line : ConfigCommands(written))
        EXPECT_FALSE(Has(cmdDriverRun(line, script).text(CONSOLE), "Error")) << line;
    EXPECT_EQ(Config(), written);
    EXPECT_EQ(tacpServerFind(ipgAddr(198, 18, 7, 3))->singleConnection, TACP_SINGLE_CONNECTION_YES);
    EXPECT_EQ(tacpServerFind(ipgAddr(198, 18, 7, 4))->singleConnection, TACP_SINGLE_CONNECTION_ON);
    EXPECT_STREQ(tacpServerFind(SERVER_A)->key, "global key 2");
}

// Keys the parser takes back only quoted: the written line replays to the
// same key, and a plain key is written as it is. A server's key with "=",
// "," or "'" ahead of further items on its line is read back whole.
TEST_F(tacpCmdTest, EveryKeyTheCommandTakesReplaysFromItsLine)
{
    struct caseT {
        const char *typed;
        const char *key;
        const char *written;
    };
    const caseT cases[] = {
        {"plain-Key_1", "plain-Key_1", "set tacplus key=plain-Key_1"},
        {"\"two words\"", "two words", "set tacplus key=\"two words\""},
        {"\"tab\there\"", "tab\there", "set tacplus key=\"tab\there\""},
        {"\"why?\"", "why?", "set tacplus key=\"why?\""},
        {"a=b,c", "a=b,c", "set tacplus key=\"a=b,c\""},
        {"\"it's\"", "it's", "set tacplus key=\"it's\""},
    };
    cmdDriverLineT script;
    script.fromScript = true;
    for (const caseT &c : cases) {
        EXPECT_TRUE(Has(Run(std::string("SET TACPLUS KEY=") + c.typed), NOT_ENABLED)) << c.typed;
        EXPECT_STREQ(tacpGlobalKey_g, c.key) << c.typed;
        const std::vector<std::string> lines = ConfigCommands(Config());
        ASSERT_EQ(lines.size(), 1u) << c.typed;
        EXPECT_EQ(lines[0], c.written);
        Clear();
        EXPECT_FALSE(Has(cmdDriverRun(lines[0], script).text(CONSOLE), "Error")) << lines[0];
        EXPECT_STREQ(tacpGlobalKey_g, c.key) << lines[0];
        Clear();
    }
    ASSERT_FALSE(Has(Run("ADD IP LOCAL=1 IPADDRESS=198.18.100.1"), "Error"));
    ASSERT_FALSE(Has(Run("ADD TACPLUS SERVER=198.18.7.2 KEY=k=1,it's LOCAL=1"), "Error"));
    ASSERT_STREQ(tacpServerFind(SERVER_A)->key, "k=1,it's");
    const std::vector<std::string> lines = ConfigCommands(Config());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "add tacplus server=198.18.7.2 singleconnection=no key=\"k=1,it's\" local=1");
    Clear();
    EXPECT_FALSE(Has(cmdDriverRun(lines[0], script).text(CONSOLE), "Error")) << lines[0];
    ASSERT_NE(tacpServerFind(SERVER_A), nullptr);
    EXPECT_STREQ(tacpServerFind(SERVER_A)->key, "k=1,it's") << lines[0];
    EXPECT_EQ(tacpServerFind(SERVER_A)->localInterface, 1u) << lines[0];
}

}  // namespace
