// The RADIUS commands through the command processor: their messages and
// refusals, SHOW RADIUS with live and dead servers, the debug options in
// secure mode, the test packet path, the local interfaces the servers hold,
// and the configuration lines read back through the command processor.
#include <cstdio>
#include <cstring>
#include <string>

#include "mono_app_main.h"
#include "pa.h"
#include "radius_fixture.h"
#include "shell_cmd_debug.h"
#include "tty.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE_f = 16;
constexpr const char *OK_f = "Operation successful";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The client of the RADIUS fixture with the module started as the unit
// starts it, the console an asynchronous port's session (which secure mode
// admits to security commands).
class radiusCmdTest : public radiusTest {
protected:
    void SetUp() override
    {
        radiusTest::SetUp();
        radiusInit();
        ttySessionKindSet(CONSOLE_f, TTY_KIND_ASYN);
        ttySessionContextSet(CONSOLE_f, 0);
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        radiusPurge();
        radiusTest::TearDown();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE_f); }
    static std::string Config()
    {
        cmdDriverCollect();
        radiusConfigWrite(CONSOLE_f);
        return cmdDriverCollect().text(CONSOLE_f);
    }
    static uint32_t ServerCount()
    {
        uint32_t count = 0;
        for (const radiusServerT *server = radiusServerListNext(nullptr); server != nullptr;
             server = radiusServerListNext(server))
            ++count;
        return count;
    }
};

TEST_F(radiusCmdTest, CommandsAnswerWithTheirMessagesAndRefusalsChangeNothing)
{
    const std::string secret63(63, 's');
    const std::string secret64(64, 's');
    struct caseT {
        std::string line;
        const char *message;
        uint32_t servers;  // on the list afterwards
    };
    const caseT cases[] = {
        {"SHOW RADIUS", "There are no RADIUS servers configured", 0},
        {"ADD RADIUS SERVER=198.18.9.2 SECRET=\"two words\"", OK_f, 1},
        {"ADD RADIUS SERVER=198.18.9.3", "The SECRET parameter is required", 1},
        {"ADD RADIUS SECRET=abc", "The SERVER parameter is required", 1},
        {"ADD RADIUS SERVER=0.0.0.0 SECRET=abc", "Parameter SERVER, invalid IP address or netmask \"0.0.0.0\"", 1},
        {"ADD RADIUS SERVER=198.18.9.2 SECRET=abc", "The RADIUS server is already in the server list", 1},
        {"ADD RADIUS SERVER=198.18.9.3 SECRET=" + secret64,
         "The SECRET parameter has a maximum length of 63 characters", 1},
        {"ADD RADIUS SERVER=198.18.9.3 SECRET=a SECRET=b", "Parameter SECRET was incorrectly entered twice", 1},
        {"ADD RADIUS SERVER=198.18.9.3 SECRET=abc LOCAL=5", "The local interface 5 does not exist", 1},
        {"ADD RADIUS SERVER=198.18.9.3 SECRET=abc LOCAL=16", "maximum is 15", 1},
        {"ADD RADIUS SERVER=198.18.9.3 SECRET=" + secret63, OK_f, 2},
        {"DELETE RADIUS SERVER=198.18.9.9", "The RADIUS server is not in the server list", 2},
        {"DELETE RADIUS", "The SERVER parameter is required", 2},
        {"SET RADIUS", "One or more parameters may be missing", 2},
        {"SET RADIUS TIMEOUT=16", "maximum is 15", 2},
        {"SET RADIUS RETRANSMITCOUNT=0", "minimum is 1", 2},
        {"SET RADIUS DEADTIME=1441", "maximum is 1440", 2},
        {"ENABLE RADIUS", "The DEBUG parameter is required", 2},
        {"DISABLE RADIUS", "The DEBUG parameter is required", 2},
        {"ENABLE RADIUS DEBUG=SOME", "not recognised", 2},
        {"DELETE RADIUS SERVER=198.18.9.3", OK_f, 1},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
        EXPECT_EQ(ServerCount(), c.servers) << c.line;
    }
    EXPECT_EQ(radiusSettings_g.timeout, 6u) << "a refused SET changes nothing";
    EXPECT_EQ(radiusSettings_g.retransmitCount, 3u);
    const radiusServerT *server = radiusServerFind(RADIUS_TEST_A);
    ASSERT_NE(server, nullptr);
    EXPECT_STREQ(server->secret, "two words");
    EXPECT_EQ(server->authPort, RADIUS_AUTH_PORT_DEFAULT);
    EXPECT_EQ(server->acctPort, RADIUS_ACCT_PORT_DEFAULT);
    EXPECT_EQ(server->localInterface, RADIUS_LOCAL_INTERFACE_NONE);
}

TEST_F(radiusCmdTest, ConfigurationWritesTheSetLineOnlyAwayFromTheDefaults)
{
    const std::string header = "\r\n# RADIUS configuration\r\n";
    EXPECT_EQ(Config(), header);
    ASSERT_TRUE(Has(Run("SET RADIUS DEADTIME=5"), OK_f));
    EXPECT_EQ(Config(), header + "set radius deadtime=5\r\n");
    EXPECT_EQ(radiusAuthDeadQueue_g.fixedTimeout, 300u);
    EXPECT_EQ(radiusAcctDeadQueue_g.fixedTimeout, 300u);
    ASSERT_TRUE(Has(Run("SET RADIUS DEADTIME=0"), OK_f));
    EXPECT_EQ(Config(), header) << "dead time off: the defaults again";
    EXPECT_EQ(radiusSettings_g.deadTime, 1u) << "the queues keep a count of one minute";
    EXPECT_EQ(radiusAuthDeadQueue_g.fixedTimeout, 60u);
    ASSERT_TRUE(Has(Run("SET RADIUS RETRANSMITCOUNT=2 TIMEOUT=10"), OK_f));
    EXPECT_EQ(radiusRetransmitQueue_g.fixedTimeout, 10u);
    ASSERT_TRUE(Has(Run("ADD IP LOCAL=3 IPADDRESS=198.18.9.5"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.3 SECRET=\"a b  c\" PORT=1812 ACCPORT=0 LOCAL=3"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=plain"), OK_f));
    EXPECT_EQ(Config(), header +
                            "set radius retransmitcount=2 timeout=10\r\n"
                            "add radius server=198.18.9.3 secret=\"a b  c\" port=1812 accport=0 local=3\r\n"
                            "add radius server=198.18.9.2 secret=\"plain\"\r\n");
    EXPECT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.4 SECRET=a\"b"), "imbedded double quote"))
        << "the parser's own refusal";
    EXPECT_EQ(radiusServerFind(ipgAddr(198, 18, 9, 4)), nullptr) << "a secret the script could not read back";
}

TEST_F(radiusCmdTest, ConfigurationReadBackGivesTheSameDisplay)
{
    ASSERT_TRUE(Has(Run("ADD IP LOCAL=2 IPADDRESS=198.18.9.6"), OK_f));
    ASSERT_TRUE(Has(Run("SET RADIUS RETRANSMITCOUNT=5 TIMEOUT=1 DEADTIME=1440"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.3 SECRET=\"with blanks and = signs\" ACCPORT=0 LOCAL=2"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=x PORT=0 ACCPORT=1813"), OK_f));
    const std::string shown = Run("SHOW RADIUS");
    const std::string config = Config();
    const std::string secretBefore = radiusServerFind(ipgAddr(198, 18, 9, 3))->secret;

    radiusPurge();
    Run("SET RADIUS RETRANSMITCOUNT=3 TIMEOUT=6 DEADTIME=0");
    ASSERT_EQ(ServerCount(), 0u);
    size_t at = 0;
    while (at < config.size()) {
        size_t end = config.find("\r\n", at);
        const std::string line = config.substr(at, end - at);
        at = end + 2;
        if (line.empty() || line[0] == '#')
            continue;
        EXPECT_TRUE(Has(Run(line), OK_f)) << line;
    }
    EXPECT_EQ(Run("SHOW RADIUS"), shown);
    EXPECT_EQ(Config(), config);
    EXPECT_EQ(radiusServerFind(ipgAddr(198, 18, 9, 3))->secret, secretBefore);
}

TEST_F(radiusCmdTest, ShowGivesEachServerItsStatesAndNeverTheSecret)
{
    const std::string rule(80, '-');
    ASSERT_TRUE(Has(Run("SET RADIUS DEADTIME=10"), OK_f));
    ASSERT_TRUE(Has(Run("ADD IP LOCAL=4 IPADDRESS=198.18.9.7"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=topsecret1 LOCAL=4"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.3 SECRET=topsecret2 ACCPORT=0"), OK_f));
    radiusServerT *a = radiusServerFind(RADIUS_TEST_A);
    radiusServerT *b = radiusServerFind(ipgAddr(198, 18, 9, 3));
    EXPECT_EQ(utlTimerIsRunning(&b->acctOnTimer), 0u) << "no Accounting-On without an accounting port";
    // A was marked dead for accounting 541 seconds ago (59 left), for
    // authentication 4 minutes ago (6 minutes left). Its unanswered
    // Accounting-On, given up meanwhile, finds the timer running and leaves it.
    a->acctDead = 1;
    utlTimerStart(&a->acctDeadTimer);
    Seconds(541 - 240);
    a->authDead = 1;
    utlTimerStart(&a->authDeadTimer);
    Seconds(240);
    const std::string out = Run("SHOW RADIUS");
    const std::string expected = "\r\nRADIUS Server Parameters\r\n" + rule +
                                 "\r\n"
                                 "  Server Retransmit Count..... 3\r\n"
                                 "  Server Timeout.............. 6 sec\r\n"
                                 "  Server Dead Time............ 10 min\r\n" +
                                 rule +
                                 "\r\n"
                                 "  Server           Port  AccPort  LocalInterface  Radius        Accounting\r\n"
                                 "                                                  Status        Status\r\n" +
                                 rule +
                                 "\r\n"
                                 "  198.18.9.2       1645     1646  local4          Dead(6min)    Dead(59sec)   \r\n"
                                 "  198.18.9.3       1645        0  Not set         Alive         N/A           \r\n" +
                                 rule + "\r\n";
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(Has(out, "topsecret"));
}

TEST_F(radiusCmdTest, PacketDebugNeedsTheSecurityOfficerInSecureModeTheAccessManagerTraceDoesNot)
{
    const std::string added = Run("ADD USER=secoff PASSWORD=officer1 PRIVILEGE=SECURITYOFFICER");
    ASSERT_NE(userFindByName("secoff"), nullptr) << added;
    monoAppSecurityMode_g = 1;
    EXPECT_TRUE(Has(Run("ENABLE RADIUS DEBUG=AM"), OK_f));
    EXPECT_EQ(radiusDebugFlags_g, RADIUS_DEBUG_AM);
    for (const char *option : {"PKT", "DECODE", "ERROR", "ALL", "AM,PKT"}) {
        const std::string out = Run(std::string("ENABLE RADIUS DEBUG=") + option);
        EXPECT_TRUE(Has(out, "Command needs Security Officer privilege")) << option << ": " << out;
        EXPECT_EQ(radiusDebugFlags_g, RADIUS_DEBUG_AM) << option;
    }
    EXPECT_TRUE(Has(Run("DISABLE RADIUS DEBUG=PKT"), OK_f)) << "switching off needs no officer";
    // An officer whose window is open may.
    ttySetUserEntry(CONSOLE_f, userFindByName("secoff"));
    ttySecOffActiveSet(CONSOLE_f, 1);
    EXPECT_TRUE(Has(Run("ENABLE RADIUS DEBUG=PKT,ERROR"), OK_f));
    EXPECT_EQ(radiusDebugFlags_g, RADIUS_DEBUG_AM | RADIUS_DEBUG_PKT | RADIUS_DEBUG_ERROR);
    EXPECT_EQ(radiusDebugHandle_g, CONSOLE_f);
}

TEST_F(radiusCmdTest, DebugOptionsAreShownAndSwitchedOffEveryWay)
{
    const std::string rule(76, '-');
    ASSERT_TRUE(Has(Run("ENABLE RADIUS DEBUG=PKT,ERROR"), OK_f));
    EXPECT_EQ(Run("SHOW RADIUS DEBUG"), "\r\n  RADIUS server         Enabled Debug Modes\r\n  " + rule +
                                            "\r\n  All Servers           PKT, ERROR\r\n  " + rule + "\r\n");
    cmdDriverCollect();
    EXPECT_EQ(radiusDebugShow(CONSOLE_f), 1u);
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE_f),
              "\r\n  RADIUS\r\n  " + rule + "\r\n    RADIUS Debug Options:\r\n      packet\r\n      error\r\n");
    ASSERT_TRUE(Has(Run("DISABLE RADIUS DEBUG=PKT"), OK_f));
    EXPECT_EQ(radiusDebugFlags_g, RADIUS_DEBUG_ERROR);
    ASSERT_TRUE(Has(Run("DISABLE RADIUS DEBUG=ERROR"), OK_f));
    EXPECT_EQ(radiusDebugHandle_g, 0u) << "no option left: no output";
    EXPECT_EQ(radiusDebugShow(CONSOLE_f), 0u);

    // The shell's DISABLE DEBUG, through the registry.
    ASSERT_TRUE(Has(Run("ENABLE RADIUS DEBUG=ALL"), OK_f));
    EXPECT_TRUE(shellDebugModuleHasShow(RADIUS_MODULE_ID));
    shellDebugDisable(CONSOLE_f, RADIUS_MODULE_ID);
    EXPECT_EQ(radiusDebugFlags_g, 0u);

    // The output session's end.
    const uint32_t other = ttySessionAllocateNext();
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(Has(cmdDriverRun("ENABLE RADIUS DEBUG=DECODE", {static_cast<uint16_t>(other), 2, false}).text(other),
                    OK_f));
    EXPECT_EQ(radiusDebugHandle_g, other);
    ttySessionEndNotify(CONSOLE_f);
    EXPECT_EQ(radiusDebugFlags_g, RADIUS_DEBUG_DECODE) << "another session's end leaves it";
    ttySessionEndNotify(other);
    EXPECT_EQ(radiusDebugFlags_g, 0u);
    ttySessionDestroy(other);
}

// The packets go to the session that enabled the option, and to no other.
TEST_F(radiusCmdTest, PacketDebugGoesToTheEnablingSessionOnly)
{
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=abc ACCPORT=0"), OK_f));
    const uint32_t other = ttySessionAllocateNext();
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(Has(cmdDriverRun("ENABLE RADIUS DEBUG=PKT", {static_cast<uint16_t>(other), 2, false}).text(other),
                    OK_f));
    cmdDriverCollect();
    ASSERT_EQ(radiusPapRequestSend("carol", "pw", 0, USER_REQUESTER_PORTAUTH, 9, 1, RADIUS_NAS_PORT_TYPE_ETHERNET,
                                   nullptr, nullptr, 0),
              RADIUS_SEND_OK);
    const cmdDriverResultT printed = cmdDriverCollect();
    EXPECT_TRUE(Has(printed.text(other), "\r\nRADIUS raw PKT Tx: Server:198.18.9.2 \r\n")) << printed.text(other);
    EXPECT_EQ(printed.text(CONSOLE_f), "");
    radiusRequestCancel(USER_REQUESTER_PORTAUTH, 9);
    ttySessionEndNotify(other);
    ttySessionDestroy(other);
}

TEST_F(radiusCmdTest, TestPacketIsConvertedFromHexadecimal)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT refused[] = {
        {"ACTIVATE RADIUS", "Parameter RXPKT was required"},
        {"ACTIVATE RADIUS RXPKT=02a", "Parameter RXPKT of an even length was required"},
        {"ACTIVATE RADIUS RXPKT=02zz", "invalid character \"z\""},
        {"ACTIVATE RADIUS RXPKT", "requires a value"},
    };
    for (const caseT &c : refused) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
    }

    // A hand-made Access-Reject, in either case of digits, for an
    // identifier nothing waits for: the ERROR option shows it.
    ASSERT_TRUE(Has(Run("ENABLE RADIUS DEBUG=ERROR"), OK_f));
    std::string out = Run("ACTIVATE RADIUS RXPKT=03aB0014" + std::string(32, '0'));
    EXPECT_TRUE(Has(out, "\r\nIdentifier  0xAB unknown, PKT:\r\n")) << out;
    EXPECT_TRUE(Has(out, OK_f)) << out;

    // The same for the identifier of a port-authentication request: it is
    // answered (as rejected) and freed, without the authenticator check.
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=abc ACCPORT=0"), OK_f));
    ASSERT_EQ(radiusPapRequestSend("alice", "pw", 0, USER_REQUESTER_PORTAUTH, 77, 1, RADIUS_NAS_PORT_TYPE_ETHERNET,
                                   nullptr, nullptr, 0),
              RADIUS_SEND_OK);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sent[0].identifier());
    // An Accounting-Response with its identifier answers nothing.
    out = Run("ACTIVATE RADIUS RXPKT=05" + std::string(hex) + "0014" + std::string(32, '0'));
    EXPECT_TRUE(Has(out, "unknown, PKT:")) << out;
    EXPECT_EQ(Outstanding(), 1u);
    out = Run("ACTIVATE RADIUS RXPKT=03" + std::string(hex) + "0014" + std::string(32, '0'));
    EXPECT_TRUE(Has(out, OK_f)) << out;
    EXPECT_FALSE(Has(out, "unknown")) << out;
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(radiusCmdTest, ALocalInterfaceAServerUsesIsKept)
{
    const std::string inUse = "Local interface cannot be deleted, in use by another protocol";
    ASSERT_TRUE(Has(Run("ADD IP LOCAL=1 IPADDRESS=198.18.9.8"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=abc LOCAL=1"), OK_f));
    EXPECT_EQ(radiusLocalIntInUse(1), 1u);
    EXPECT_EQ(radiusLocalIntInUse(2), 0u);
    EXPECT_TRUE(Has(Run("DELETE IP LOCAL=1"), inUse));
    ASSERT_TRUE(Has(Run("DELETE RADIUS SERVER=198.18.9.2"), OK_f));
    EXPECT_TRUE(Has(Run("DELETE IP LOCAL=1"), OK_f));
}

TEST_F(radiusCmdTest, AnAccountingPortStartsAccountingOnAndNoneDoesNot)
{
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=abc ACCPORT=0"), OK_f));
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.3 SECRET=abc ACCPORT=1813"), OK_f));
    Seconds(1);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, RADIUS_TEST_B);
    EXPECT_EQ(sent[0].destinationPort, 1813u);
    EXPECT_EQ(sent[0].code(), RADIUS_CODE_ACCOUNTING_REQUEST);
    const auto status = sent[0].Values(RADIUS_ATTR_ACCT_STATUS_TYPE);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], (std::vector<uint8_t>{0, 0, 0, RADIUS_ACCT_STATUS_ON}));
    EXPECT_TRUE(
        Has(Run("SHOW RADIUS"), "  198.18.9.2       1645        0  Not set         Alive         N/A           \r\n"));
}

TEST_F(radiusCmdTest, ABusyServerIsNotDeleted)
{
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=abc ACCPORT=0"), OK_f));
    ASSERT_EQ(radiusPapRequestSend("bob", "pw", 0, USER_REQUESTER_PORTAUTH, 5, 1, RADIUS_NAS_PORT_TYPE_ETHERNET,
                                   nullptr, nullptr, 0),
              RADIUS_SEND_OK);
    EXPECT_TRUE(Has(Run("DELETE RADIUS SERVER=198.18.9.2"), "The RADIUS server is busy and can't be deleted"));
    EXPECT_EQ(ServerCount(), 1u);
    EXPECT_EQ(Outstanding(), 1u) << "its request keeps running";
    ASSERT_EQ(radiusRequestCancel(USER_REQUESTER_PORTAUTH, 5), 1u);
    EXPECT_TRUE(Has(Run("DELETE RADIUS SERVER=198.18.9.2"), OK_f));
    EXPECT_EQ(ServerCount(), 0u);
}

// The command log and the history mask the values of parameters named
// SECRET; an abbreviation would escape the mask, so SECRET takes none.
TEST_F(radiusCmdTest, TheHistoryShowsNoSecret)
{
    EXPECT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.3 SECR=hidden2"), "not recognised as a parameter"));
    EXPECT_EQ(radiusServerFind(ipgAddr(198, 18, 9, 3)), nullptr);
    ASSERT_TRUE(Has(Run("ADD RADIUS SERVER=198.18.9.2 SECRET=\"hidden words\""), OK_f));
    cmdDriverCollect();
    ttyHistorySelect(CONSOLE_f, CONSOLE_f, 1);
    const std::string out = cmdDriverCollect().text(CONSOLE_f);
    EXPECT_TRUE(Has(out, "SERVER=198.18.9.2 SECRET=********")) << out;
    EXPECT_FALSE(Has(out, "hidden")) << out;
}

}  // namespace
