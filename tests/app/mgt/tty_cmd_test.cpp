// The TTY commands through the command processor: aliases, SET and SHOW
// TTY, the configuration output, and the session-number and CONNECT
// commands of a console session with a fake owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "shim_asyn.h"
#include "tty.h"
#include "tty_alias.h"
#include "tty_connect.h"
#include "tty_int.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t OWNER_PEER = 93;
// A TTY number without a session: the configuration output is read there.
constexpr uint32_t CONFIG_HANDLE = 40;

std::vector<std::string> peerCalls_f;

void peerClose(uint32_t context) { peerCalls_f.push_back("close " + std::to_string(context)); }
void peerResume(uint32_t context) { peerCalls_f.push_back("resume " + std::to_string(context)); }

class ttyCmdTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        peerCalls_f.clear();
        // The console: port 0, no write routine, so that what it is sent
        // stays in its output record for the driver to read.
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
        params.kind = TTY_KIND_ASYN;
        ASSERT_EQ(ttyAttach(&params), CONSOLE);
        ttyDescriptionSet(CONSOLE, "Asyn 0");
        ttyLoginNameSet(CONSOLE, "manager");
        ttyPrivilegeSet(CONSOLE, 1);
        cmdDriverCollect();
    }
    void TearDown() override { ttyReset(); }

    // A second session that the console can be connected to.
    static uint32_t PeerAttach()
    {
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.ownerModule = OWNER_PEER;
        params.kind = TTY_KIND_GUI;
        params.ownerContext = 7;
        params.resumeInputFn = peerResume;
        params.closeFn = peerClose;
        const uint32_t tty = ttyAttach(&params);
        ttyDescriptionSet(tty, "Peer");
        return tty;
    }
    static std::string Run(const std::string &line, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.privilege = privilege;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static std::string Config()
    {
        ttyConfigWrite(CONFIG_HANDLE, 1);
        return cmdDriverCollect().text(CONFIG_HANDLE);
    }
};

struct lineCaseT {
    const char *line;
    const char *expected;  // contained in the output
};

TEST_F(ttyCmdTest, AliasesAreKeptByCaselessNameAndListedInThatOrder)
{
    const std::string ok = "Info (1036003): Operation successful.";
    EXPECT_EQ(Run("show alias"), "\r\n\r\nNo aliases are currently defined\r\n");
    EXPECT_NE(Run("add alias=sh string=show").find(ok), std::string::npos);
    const ttyAliasT *alias = ttyAliasFind("SH", 2);
    ASSERT_NE(alias, nullptr);
    EXPECT_STREQ(alias->string, "show");
    EXPECT_EQ(ttyAliasFind("s", 1), nullptr) << "a name is matched whole";

    const lineCaseT cases[] = {
        {"add alias=SH string=x", "Error (3036063): SH already exists."},
        {"add alias=a=b string=x", "Error (3036023): Parameter ALIAS, string contains invalid character \"=\"."},
        {"add alias=q", "Error (3036059): Parameter STRING was required in the command line but not given."},
        {"delete alias=zz", "Error (3036062): ALIAS zz not found."},
        {"show alias=zz", "Error (3036062): ALIAS zz not found."},
        {"add alias=Zeta string=\"show tty\"", ok.c_str()},
        {"add alias=alpha string=\"show alias\"", ok.c_str()},
        {"add alias=Beta string=\"set tty page=off\"", ok.c_str()},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line;
    EXPECT_EQ(ttyAliasCount_g, 4u);

    EXPECT_EQ(Run("show alias"), "Alias ....... alpha\r\n  String .... show alias\r\n\r\n"
                                 "Alias ....... Beta\r\n  String .... set tty page=off\r\n\r\n"
                                 "Alias ....... sh\r\n  String .... show\r\n\r\n"
                                 "Alias ....... Zeta\r\n  String .... show tty\r\n\r\n");
    EXPECT_EQ(Run("show alias=BETA"), "Alias ....... Beta\r\n  String .... set tty page=off\r\n\r\n");
    EXPECT_NE(Config().find("add alias=\"alpha\" string=\"show alias\"\r\nadd alias=\"Beta\" string=\"set tty "
                            "page=off\"\r\nadd alias=\"sh\" string=\"show\"\r\n"),
              std::string::npos);

    EXPECT_NE(Run("delete alias=SH").find(ok), std::string::npos);
    EXPECT_EQ(ttyAliasFind("sh", 2), nullptr);
    EXPECT_EQ(ttyAliasCount_g, 3u);
    EXPECT_EQ(ttyAliasListCreate(), 0u);
    EXPECT_EQ(ttyAliasCount_g, 0u) << "a new list starts empty";
    EXPECT_EQ(Run("show alias"), "\r\n\r\nNo aliases are currently defined\r\n");
}

// An alias is taken only when its configuration line reads back: no
// double quote in either text, and the line within a script line of 1000
// characters.
TEST_F(ttyCmdTest, AliasesTheConfigurationCannotRestoreAreRefused)
{
    const std::string quote = "\"imbedded double quote\"";
    EXPECT_NE(Run("add alias=a\"b string=x").find("Error (3036006)"), std::string::npos);
    EXPECT_NE(Run("add alias=q string=show\"x").find(quote), std::string::npos);
    const std::string longest(977, 's');
    EXPECT_NE(Run("add alias=x string=" + longest + "s").find("Error (3036022): Parameter STRING, string too long; "
                                                             "maximum length is 977."),
              std::string::npos);
    EXPECT_EQ(ttyAliasCount_g, 0u);

    EXPECT_NE(Run("add alias=x string=" + longest).find("Operation successful"), std::string::npos);
    const std::string config = Config();
    const std::string line = "add alias=\"x\" string=\"" + longest + "\"";
    EXPECT_EQ(line.size(), 1000u);
    EXPECT_NE(config.find(line + "\r\n"), std::string::npos);

    EXPECT_NE(Run("set tty prompt=a\"b").find(quote), std::string::npos);
    EXPECT_EQ(Config().find("prompt="), std::string::npos);
}

TEST_F(ttyCmdTest, SetTtyChangesTheDefaultsForSessionsMadeLater)
{
    printConfigHeaderModule(CONFIG_HANDLE, 36);
    const std::string header = cmdDriverCollect().text(CONFIG_HANDLE);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(Config(), header) << "the module header alone at the defaults";
    EXPECT_NE(Run("set tty history=10 page=off prompt=x type=dumb idletimeout=30")
                  .find("Info (1036003): Operation successful."),
              std::string::npos);
    EXPECT_NE(Run("show tty default")
                  .find("\r\nTTY Default Settings\r\n--------------------\r\n"
                        "History length ............ 10\r\nPage length ............... 0\r\n"
                        "Prompt .................... x\r\nType ...................... dumb\r\n"
                        "Idle Timeout (seconds) .... 30\r\n\r\n"),
              std::string::npos);
    const std::string config = Config();
    EXPECT_EQ(config, header + "set tty hist=10 page=off prompt=\"x\" type=dumb idle=30\r\n");

    const ttySessionT *console = ttySessionFind(CONSOLE);
    EXPECT_EQ(console->historyLength, 20u) << "an existing session keeps its values";
    EXPECT_EQ(console->pageLength, 22u);
    const ttySessionT *later = ttySessionFind(PeerAttach());
    EXPECT_EQ(later->historyLength, 10u);
    EXPECT_EQ(later->pageLength, 0u);
    EXPECT_EQ(later->terminalType, 0u);
    EXPECT_STREQ(later->promptText, "x");
    EXPECT_EQ(later->idleTimeout, 30);
}

TEST_F(ttyCmdTest, SetTtyValuesAndTheirLimits)
{
    struct setCaseT {
        const char *line;
        const char *message;  // contained in the output
        uint32_t page;
        uint32_t promptMode;
        uint32_t idle;
    };
    const setCaseT cases[] = {
        {"set tty=5 page=on", "1036003", 22, 0, 0},
        {"set tty page=off", "1036003", 0, 0, 0},
        {"set tty page=3", "Parameter PAGE, value too low; minimum is 4.", 22, 0, 0},
        {"set tty prompt=n", "1036003", 22, TTY_PROMPT_NONE, 0},
        {"set tty prompt=def", "1036003", 22, TTY_PROMPT_DEFAULT, 0},
        {"set tty prompt=sixteen-letters!", "Error (3036256): Specified TTY prompt is too long.", 22, 0, 0},
        {"set tty prompt=seventeen-letters", "maximum length is 16", 22, 0, 0},
        {"set tty idle=2147483647", "1036003", 22, 0, 2147483647},
        // Kept in the sessions as a signed word: larger values are refused.
        {"set tty idle=2147483648", "Error (3036017): Parameter IDLETIMEOUT, value too high; maximum is 2147483647.",
         22, 0, 0},
        {"set tty idle=4294967294", "value too high; maximum is 2147483647", 22, 0, 0},
        {"set tty idle=9", "Parameter IDLETIMEOUT, value too low; minimum is 10.", 22, 0, 0},
        {"set tty idle=0", "1036003", 22, 0, 0},
        {"set tty idle=off", "1036003", 22, 0, 0},
        {"set tty idle=soon", "but \"soon\" was not recognised", 22, 0, 0},
        {"set tty hist=1 hist=2", "Error (3036000): Parameter HISTORY was incorrectly entered twice", 22, 0, 0},
        {"set tty history=100", "value too high; maximum is 99", 22, 0, 0},
    };
    for (const setCaseT &c : cases) {
        ttyDefaults_g = TTY_DEFAULTS_INITIAL;
        EXPECT_NE(Run(c.line).find(c.message), std::string::npos) << c.line;
        EXPECT_EQ(ttyDefaults_g.pageLength, c.page) << c.line;
        EXPECT_EQ(ttyDefaults_g.promptMode, c.promptMode) << c.line;
        EXPECT_EQ(ttyDefaults_g.idleTimeout, c.idle) << c.line;
    }
    ttyDefaults_g = TTY_DEFAULTS_INITIAL;
    Run("set tty prompt=sw1");
    EXPECT_NE(Config().find("set tty prompt=\"sw1\"\r\n"), std::string::npos) << "only the prompt differs";
}

TEST_F(ttyCmdTest, SetTtyNeedsManagerPrivilegeAndLogsTheIdleTimeout)
{
    EXPECT_NE(Run("set tty history=10", 0).find("Error (3036269): Not enough privilege to set tty default config., "
                                                "must be MANAGER privilege."),
              std::string::npos);
    EXPECT_EQ(ttyDefaults_g.historyLength, 20u);

    cmdDriverLineT how;
    const cmdDriverResultT result = cmdDriverRun("set tty idletimeout=60", how);
    bool logged = false;
    for (const logRecordedT &record : result.logs)
        logged = logged || record.text == "Idle timeout for all TTY instances set to 60 by manager.";
    EXPECT_TRUE(logged);
}

TEST_F(ttyCmdTest, ShowTtyPrintsEveryValueFromColumn29)
{
    const std::string text = Run("show tty");
    const char *const expected[] = {
        "\r\n\r\nTTY information\r\n",
        "Instance .................. 16\r\n",
        "Login Name ................ manager\r\n",
        "Description ............... Asyn 0\r\n",
        "Secure .................... yes\r\n",
        "Connections to ............ \r\nCurrent connection ........ none\r\n",
        "In flow state ............. on \r\n",
        "Type ...................... VT100\r\n",
        "Service ................... none\r\n",
        "Echo ...................... yes\r\n",
        "Attention ................. break\r\n",
        "Manager ................... yes\r\n",
        "History length ............ 20\r\n",
        "Page size ................. 22\r\n",
        "Idle timeout (seconds) .... off\r\n",
    };
    for (const char *line : expected)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    // Every value starts in column 29.
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; start = end + 2, end = text.find("\r\n", start)) {
        const std::string line = text.substr(start, end - start);
        if (line.find(" ..") != std::string::npos)
            EXPECT_EQ(line.find(". ", line.find(" ..")) + 2, 28u) << line;
    }
}

TEST_F(ttyCmdTest, ShowTtySummaryAllAndErrors)
{
    const uint32_t peer = PeerAttach();
    ASSERT_EQ(peer, 17u);
    const std::string rule(80, '-');
    const std::string header =
        "\r\nTTY Description      User name        Module Inst Mgr Connections Idle Timeout\r\n" + rule + "\r\n";
    const std::string all = Run("show tty=all summary");
    ASSERT_EQ(all.find(header), 0u) << all;
    const size_t console = all.find("016 Asyn 0           manager          TSER   000  yes ");
    const size_t second = all.find("017 Peer");
    EXPECT_NE(console, std::string::npos) << all;
    EXPECT_NE(second, std::string::npos) << all;
    EXPECT_LT(console, second) << "rows in TTY order";
    EXPECT_EQ(all.substr(all.size() - rule.size() - 4), rule + "\r\n\r\n");

    const std::string own = Run("show tty summary");
    EXPECT_NE(own.find("016 Asyn 0"), std::string::npos);
    EXPECT_EQ(own.find("017 Peer"), std::string::npos) << "only the own session";

    const std::string blocks = Run("show tty=all");
    EXPECT_NE(blocks.find("Instance .................. 16\r\n"), std::string::npos);
    EXPECT_NE(blocks.find("Instance .................. 17\r\n"), std::string::npos);

    const lineCaseT cases[] = {
        {"show tty=99", "Error (3036258): Specified TTY instance is not configured."},
        {"show tty summary default", "Error (3036259): Invalid parameters combination. Command: SHOW TTY"},
        {"show tty=17", "Instance .................. 17"},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line;
}

TEST_F(ttyCmdTest, ShowTtyWithoutManagerPrivilegeShowsOnlyTheOwnSession)
{
    const lineCaseT cases[] = {
        {"show tty=all", "Error (3036279): Not permitted to show TTY(s), unless with MANAGER privilege."},
        {"show tty=17", "Error (3036279)"},
        {"show tty default", "Error (3036269): Not enough privilege to show tty default, must be MANAGER privilege."},
        {"show tty", "Instance .................. 16"},
        {"show tty=16", "Instance .................. 16"},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line, 0).find(c.expected), std::string::npos) << c.line;
}

TEST_F(ttyCmdTest, SessionCommandErrors)
{
    const std::string port = "connect port=" + std::to_string(asynPortCountGet());
    const lineCaseT cases[] = {
        {"disconnect 6", "Error (3036273): Invalid session number\r\n\r\nInfo. DISCONNECT session {1 .. 5 }."},
        {"disconnect x", "Error (3036273): Invalid session number"},
        {"disconnect", "Error (3036272): Invalid disconnect command\r\n\r\nInfo. DISCONNECT session {1 .. 5 }."},
        {"disconnect 2", "Error (3036274): Session 2 not currently connected."},
        {"reconnect 2", "Error (3036270): Session 2 not currently connected."},
        {"reconnect 0", "Error (3036273): Invalid session number\r\n\r\nInfo. RECONNECT session {1 .. 5 }."},
        {"reconnect", "Error (3036268): Invalid reconnect command"},
        {"connect", "Error (3036261): CONNECT, no service name specified."},
        {"connect PRINTER", "Error (3036264): CONNECT, service requested not found."},
        {"connect 9LIVES", "Error (3036262): CONNECT, invalid service name \"9LIVES\"."},
        {"connect sixteen0letters0", "Error (3036262)"},
        {port.c_str(), "Error (3036283): Invalid port number."},
        {"connect port=0", "Error (3036282): Local port ( asyn0 ) is busy, try again later."},
        {"show sessions now", "Error (3036276): Invalid show session command\r\n\r\nInfo. SHOW SESSIONS."},
    };
    for (const lineCaseT &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line << "\n" << Run(c.line);
    EXPECT_NE(Run(port, 0).find("Error (3036264)"), std::string::npos) << "PORT is a service name to a user";
}

TEST_F(ttyCmdTest, SessionsAreListedReconnectedAndDisconnected)
{
    std::string text = Run("show sessions");
    EXPECT_NE(text.find("\r\nSession information for Asyn 0\r\n\r\nsession 1 not connected\r\n"
                        "session 2 not connected\r\nsession 3 not connected\r\nsession 4 not connected\r\n"
                        "session 5 not connected\r\n\r\n"),
              std::string::npos)
        << text;

    const uint32_t peer = PeerAttach();
    ASSERT_EQ(ttyConnect(CONSOLE, peer), 1u);
    ttySessionT *console = ttySessionFind(CONSOLE);
    console->connected = 0;
    text = Run("show sessions");
    EXPECT_NE(text.find("session 1 connected to Peer\r\nsession 2 not connected\r\n"), std::string::npos) << text;
    EXPECT_NE(Run("show tty").find("Connections to ............ 17 \r\nCurrent connection ........ 0\r\n"),
              std::string::npos);

    text = Run("reconnect 1");
    EXPECT_NE(text.find("Info (1036271): Reconnected to session 1 ( Peer ).\r\n\r\n\r\n"), std::string::npos) << text;
    EXPECT_EQ(console->connected, 1u);
    EXPECT_EQ(console->currentSlot, 0u);
    EXPECT_EQ(console->commandBusy, 0u);
    EXPECT_EQ(peerCalls_f, std::vector<std::string>{"resume 7"});

    text = Run("disconnect 1");
    EXPECT_NE(text.find("Info (1036275): Disconnected from session 1 ( Peer )."), std::string::npos) << text;
    EXPECT_EQ(peerCalls_f.back(), "close 7");
    EXPECT_EQ(ttyConnectionActiveGet(CONSOLE), 0u);
}

}  // namespace
