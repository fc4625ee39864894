// The HTTP commands through the real command processor on TCP with the
// router's own address: the refusals and what they leave alone, the
// listener that ENABLE, DISABLE and SET PORT open and close, the SSL key
// and security checks with the key record given back wiped, the displays
// as the console shows them, the configuration lines and their replay, the
// debug options and their output session; and the loader's file-name check
// that HOMEPAGE goes through.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "encokey.h"
#include "http_unit.h"
#include "httpint.h"
#include "ip.h"
#include "shim_file.h"
#include "loader_name.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "ssltcp.h"
#include "tcp.h"
#include "utllist.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr char OK[] = "Operation successful";
constexpr char MISSING[] = "One or more parameters may be missing";
constexpr char BAD_KEY[] = "Parameter SSLKEY must hold an identification number\r\nthat refers to a valid private key";
constexpr char IN_USE[] = "Server port in use by another module";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The settings a command may change, for comparing before and after.
struct settingsT {
    uint32_t enabled;
    uint32_t port;
    uint32_t security;
    uint32_t sslKeyId;
    uint32_t listenerOpen;
    bool operator==(const settingsT &) const = default;
};
settingsT Settings()
{
    const httpServerT &server = httpServer_g;
    return {server.enabled, server.port, server.security, server.sslKeyId, server.listenerOpen};
}

class httpCmdTest : public httpUnitTest {
protected:
    void SetUp() override
    {
        httpUnitTest::SetUp();
        ipEnabledSet(1);
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        // The sessions made by hand leave the list before the fixture
        // gives the real ones back.
        for (httpServerSessionT *session : fakes_)
            utlListFindRemove(httpServer_g.sessions, reinterpret_cast<uintptr_t>(session));
        ipEnabledSet(0);
        httpUnitTest::TearDown();
    }
    static std::string Command(const std::string &line, uint16_t handle = CONSOLE)
    {
        cmdDriverLineT how;
        how.handle = handle;
        return cmdDriverRun(line, how).text(handle);
    }
    // A server session of the list as the session layer leaves one.
    httpServerSessionT *Fake(uint32_t address, const char *interface, const char *user, uint32_t state)
    {
        httpServerSessionT &session = *fakeRecords_.emplace_back(std::make_unique<httpServerSessionT>());
        std::memset(&session, 0, sizeof session);
        session.tag = HTTP_SERVER_TAG;
        session.kind = HTTP_KIND_SERVER;
        session.clientAddress = address;
        std::strcpy(session.interfaceName, interface);
        std::strcpy(session.userName, user);
        session.state = state;
        utlListSortedAdd(httpServer_g.sessions, reinterpret_cast<uintptr_t>(&session));
        fakes_.push_back(&session);
        return &session;
    }

    std::vector<std::unique_ptr<httpServerSessionT>> fakeRecords_;
    std::vector<httpServerSessionT *> fakes_;
};

// A row of the displays: the label, its dots and the value.
std::string Row(const std::string &label, uint32_t dots, const std::string &value)
{
    return "  " + label + " " + std::string(dots, '.') + " " + value + "\r\n";
}

TEST_F(httpCmdTest, RefusalsPrintOneMessageAndChangeNothing)
{
    const std::string longName(300, 'a');
    struct caseT {
        std::string line;
        std::string expected;
    };
    const caseT cases[] = {
        {"enable http server", "HTTP Server already enabled"},
        {"enable http", MISSING},
        {"disable http", MISSING},
        {"reset http", MISSING},
        {"set http server", MISSING},
        {"set http port=8080", MISSING},
        {"show http", MISSING},
        {"show http session", MISSING},
        {"set http server port=81 port=82", "Parameter PORT was incorrectly entered twice"},
        {"set http server security=on", BAD_KEY},
        {"set http server security=off", BAD_KEY},
        {"set http server sslkey=9", BAD_KEY},
        {"set http server homepage=a*b.htm", "Invalid file name \"a*b.htm\""},
        {"set http server homepage=dir/bad?name.htm", "Invalid file name \"dir/bad?name.htm\""},
        {"set http server homepage=" + longName, "Invalid file name \"aaaaaaaaaaaaaaaaaaaa...\""},
        {"set http server port=70000", "PORT"},
    };
    const settingsT before = Settings();
    ASSERT_EQ(before.enabled, 1u);
    ASSERT_EQ(before.port, HTTP_SERVER_PORT_DEFAULT);
    for (const caseT &c : cases) {
        const std::string shown = Command(c.line);
        EXPECT_TRUE(Has(shown, c.expected)) << c.line << ":\n" << shown;
        EXPECT_TRUE(Has(shown, "Error (")) << c.line << ":\n" << shown;
        EXPECT_FALSE(Has(shown, OK)) << c.line << ":\n" << shown;
        EXPECT_EQ(Settings(), before) << c.line;
    }
    // A good or empty home page name is taken and changes nothing.
    for (const char *line : {"set http server homepage=index.htm", "set http server homepage=flash:web/a.htm",
                             "set http server homepage="}) {
        EXPECT_TRUE(Has(Command(line), OK)) << line;
        EXPECT_EQ(Settings(), before) << line;
    }
}

TEST_F(httpCmdTest, DisableAndEnableCloseAndOpenTheListenerOnly)
{
    ASSERT_NE(TCP_FindListener(HTTP_SERVER_PORT_DEFAULT), nullptr);
    EXPECT_TRUE(Has(Command("disable http server"), OK));
    EXPECT_EQ(TCP_FindListener(HTTP_SERVER_PORT_DEFAULT), nullptr);
    EXPECT_EQ(httpServer_g.listenerOpen, 0u);
    EXPECT_TRUE(Has(Command("disable http server"), "HTTP Server already disabled"));

    // Without IP the server still starts, after a warning.
    ipEnabledSet(0);
    std::string shown = Command("enable http server");
    EXPECT_TRUE(Has(shown, "Warning (")) << shown;
    EXPECT_TRUE(Has(shown, "IP module is not enabled")) << shown;
    EXPECT_TRUE(Has(shown, OK)) << shown;
    EXPECT_NE(TCP_FindListener(HTTP_SERVER_PORT_DEFAULT), nullptr);
    EXPECT_EQ(httpServer_g.enabled, 1u);
    ipEnabledSet(1);

    // Another module on the port: the server falls back to 8008, and with
    // 8008 taken too it stays disabled.
    EXPECT_TRUE(Has(Command("disable http server"), OK));
    listen(HTTP_SERVER_PORT_DEFAULT);
    EXPECT_TRUE(Has(Command("enable http server"), OK));
    EXPECT_NE(TCP_FindListener(HTTP_SERVER_PORT_FALLBACK), nullptr);
    EXPECT_EQ(httpServer_g.port, HTTP_SERVER_PORT_DEFAULT);
    EXPECT_TRUE(Has(Command("disable http server"), OK));
    listen(HTTP_SERVER_PORT_FALLBACK);
    shown = Command("enable http server");
    EXPECT_TRUE(Has(shown, IN_USE)) << shown;
    EXPECT_EQ(httpServer_g.enabled, 0u);
}

TEST_F(httpCmdTest, SetPortMovesTheListenerWhileEnabledAndIsKeptWhileDisabled)
{
    listen(2323);
    std::string shown = Command("set http server port=2323");
    EXPECT_TRUE(Has(shown, IN_USE)) << shown;
    EXPECT_EQ(httpServer_g.port, HTTP_SERVER_PORT_DEFAULT);

    EXPECT_TRUE(Has(Command("set http server port=8081"), OK));
    EXPECT_EQ(httpServer_g.port, 8081u);
    EXPECT_NE(TCP_FindListener(8081), nullptr);
    EXPECT_EQ(TCP_FindListener(HTTP_SERVER_PORT_DEFAULT), nullptr);

    EXPECT_TRUE(Has(Command("disable http server"), OK));
    EXPECT_TRUE(Has(Command("set http server port=8080"), OK));
    EXPECT_EQ(httpServer_g.port, 8080u);
    EXPECT_EQ(TCP_FindListener(8080), nullptr);
    EXPECT_TRUE(Has(Command("enable http server"), OK));
    EXPECT_NE(TCP_FindListener(8080), nullptr);
}

TEST_F(httpCmdTest, ShowServerPrintsEveryRowWithItsDots)
{
    httpServer_g.counters = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string expected =
        "\r\nHTTP Server\r\n" + std::string(65, '-') + "\r\n" + Row("Status", 32, "Enabled") +
        Row("SSL Security", 26, "OFF") + Row("SSL Key ID", 28, "-") + Row("Port", 34, "80") +
        Row("Listen port", 27, "Open") + "\r\n" + Row("Sessions opened", 23, "1") + Row("Sessions closed", 23, "2") +
        Row("Received requests", 21, "3") + Row("Unknown requests", 22, "7") + Row("Transmitted replies", 19, "4") +
        Row("Aborted replies", 23, "5") + Row("Transmitted replies on bad session", 4, "6") +
        Row("Authorisation successes", 15, "8") + Row("Authorisation failures", 16, "9") + "\r\n" +
        std::string(65, '-') + "\r\n";
    EXPECT_EQ(Command("show http server"), expected);

    httpServer_g.sslKeyId = 3;
    EXPECT_TRUE(Has(Command("show http server"), Row("SSL Key ID", 28, "3")));

    const std::string client = "\r\nHTTP Client\r\n" + std::string(55, '-') + "\r\n" +
                               Row("Sessions opened", 12, "0") + Row("Sessions closed", 12, "0") +
                               Row("Transmitted requests", 7, "0") + Row("Received replies", 11, "0") + "\r\n" +
                               std::string(55, '-') + "\r\n";
    EXPECT_EQ(Command("show http client"), client);
    EXPECT_EQ(Command("show http endofoutput"), "ENDOFOUTPUT\r\n");
}

TEST_F(httpCmdTest, ShowSessionListsTheConnectionsByClientAddress)
{
    Fake(0xC612FE10, "eth0", "a-user-with-a-name-too-long", HTTP_SRV_ST_PROC_KEEPUP_REQ);
    Fake(0xC612FE02, "eth0", "manager", HTTP_SRV_ST_AWAITING_REQ);
    Fake(0x0A000001, HTTP_INTERFACE_NOT_EXIST, "", HTTP_SRV_ST_RECEIVING_REQ);
    const std::string rule = std::string(62, '-');
    // Address to 15, interface to 10 and user to 18 characters, a blank after each.
    const std::string expected = "\r\nClient IP       Interface  Current User       State\r\n" + rule + "\r\n" +
                                 "10.0.0.1" + std::string(8, ' ') + "notExist" + std::string(3, ' ') +
                                 std::string(19, ' ') + "RECEIVING_REQ  \r\n" +
                                 "198.18.254.2" + std::string(4, ' ') + "eth0" + std::string(7, ' ') + "manager" +
                                 std::string(12, ' ') + "AWAITING_REQ   \r\n" +
                                 "198.18.254.16" + std::string(3, ' ') + "eth0" + std::string(7, ' ') +
                                 "a-user-with-a-name... PROC_KEEPUP_REQ\r\n" + "\r\n" + rule + "\r\n";
    EXPECT_EQ(Command("show http server session"), expected);
}

TEST_F(httpCmdTest, ShowSessionNamesTheUserOfAKeptConnection)
{
    Put("flash:a.htm", "<p>a</p>");
    tcpTcbT *client = Dial();
    Write(client, Get("/flash/a.htm", "1.1", Basic("manager", "friend")));
    const std::string answer = Read();
    ASSERT_TRUE(Has(answer, "HTTP/1.1 200")) << answer;
    const std::string shown = Command("show http server session");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n198\\.18\\.1\\.1 +[^ ]+ +manager +AWAITING_REQ"))) << shown;
}

TEST_F(httpCmdTest, ShowDebugNamesTheFirstFourOptions)
{
    struct caseT {
        uint32_t mask;
        const char *line;
    };
    const caseT cases[] = {
        {0, "  None\r\n"},
        {HTTP_DEBUG_STATE | HTTP_DEBUG_AUTH, "  AUTH, STATE\r\n"},
        {HTTP_DEBUG_ALL, "  AUTH, MSG, SESSION, STATE\r\n"},
        {HTTP_DEBUG_NOTIFYCLIENT, "  \r\n"},
    };
    for (const caseT &c : cases) {
        httpDebug_g.mask = c.mask;
        const std::string rule = std::string(55, '-') + "\r\n";
        EXPECT_EQ(Command("show http debug"), "\r\nEnabled Debug Modes\r\n" + rule + c.line + rule) << c.mask;
    }
}

TEST_F(httpCmdTest, DebugOptionsFollowTheSessionThatEnabledThem)
{
    EXPECT_TRUE(Has(Command("enable http debug=state", 17), OK));
    EXPECT_EQ(httpDebug_g.mask, HTTP_DEBUG_STATE);
    EXPECT_EQ(httpDebug_g.handle, 17u);
    EXPECT_TRUE(Has(Command("enable http debug=msg"), OK));
    EXPECT_EQ(httpDebug_g.mask, HTTP_DEBUG_STATE | HTTP_DEBUG_MSG);
    EXPECT_EQ(httpDebug_g.handle, CONSOLE);
    EXPECT_TRUE(Has(Command("disable http debug=state"), OK));
    EXPECT_EQ(httpDebug_g.mask, HTTP_DEBUG_MSG);
    EXPECT_TRUE(Has(Command("enable http debug=proxy"), OK));
    EXPECT_EQ(httpDebug_g.mask, HTTP_DEBUG_MSG | HTTP_DEBUG_PROXY);

    // SHOW DEBUG's rows: every option by its name, set or not.
    cmdDriverDiscard();
    shellDebugShow(CONSOLE, HTTP_MODULE_ID);
    const std::string rows = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(Has(rows, "Selected Debug Options for Module")) << rows;
    EXPECT_TRUE(Has(rows, "MSG")) << rows;
    EXPECT_TRUE(Has(rows, "PROXY_SERVER")) << rows;
    EXPECT_FALSE(Has(rows, "NOTIFY_CLIENT")) << rows;
    // DISABLE DEBUG ACTIVE=HTTP runs the module's registered text.
    cmdDriverDiscard();
    shellDebugDisable(CONSOLE, HTTP_MODULE_ID);
    EXPECT_TRUE(Has(cmdDriverCollect().text(CONSOLE), OK));
    EXPECT_EQ(httpDebug_g.mask, 0u);

    // Another session's end leaves the options; their own session's ends them.
    EXPECT_TRUE(Has(Command("enable http debug=all", 18), OK));
    httpDebugOutputClosed(CONSOLE);
    EXPECT_EQ(httpDebug_g.mask, HTTP_DEBUG_ALL);
    httpDebugOutputClosed(18);
    EXPECT_EQ(httpDebug_g.mask, 0u);
    EXPECT_EQ(httpDebug_g.handle, HTTP_DEBUG_HANDLE_DEFAULT);

    EXPECT_TRUE(Has(Command("enable http debug=auth"), OK));
    EXPECT_TRUE(Has(Command("disable http debug=all"), OK));
    EXPECT_EQ(httpDebug_g.mask, 0u);
}

TEST_F(httpCmdTest, ResetZeroesAllButTheAbortedCountersAndKeepsDebug)
{
    httpServer_g.counters = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    httpDebug_g.mask = HTTP_DEBUG_STATE;
    EXPECT_TRUE(Has(Command("reset http server"), OK));
    const httpServerCountersT &counters = httpServer_g.counters;
    EXPECT_EQ(counters.abortedReplies, 5u);
    EXPECT_EQ(counters.repliesOnBadSession, 6u);
    for (uint32_t value : {counters.sessionsOpened, counters.sessionsClosed, counters.receivedRequests,
                           counters.transmittedReplies, counters.unknownRequests, counters.authSuccesses,
                           counters.authFailures})
        EXPECT_EQ(value, 0u);
    EXPECT_EQ(httpDebug_g.mask, HTTP_DEBUG_STATE);
    EXPECT_NE(TCP_FindListener(HTTP_SERVER_PORT_DEFAULT), nullptr);
}

// The configuration lines of a state, and that replaying them on a fresh
// module gives the same state.
TEST_F(httpCmdTest, ConfigurationLinesReplayToTheSameSettings)
{
    struct caseT {
        const char *what;
        std::vector<std::string> commands;
        const char *lines;
    };
    const caseT cases[] = {
        {"start-up", {}, ""},
        {"disabled", {"disable http server"}, "disable http server\r\n"},
        {"moved", {"set http server port=8080"}, "set http server  port=8080\r\n"},
        {"disabled and moved", {"disable http server", "set http server port=81"},
         "disable http server\r\nset http server  port=81\r\n"},
    };
    for (const caseT &c : cases) {
        httpServerListenerClose(HTTP_LISTENER_SERVER);
        httpModuleInit();
        for (const std::string &command : c.commands)
            ASSERT_TRUE(Has(Command(command), OK)) << c.what << ": " << command;
        const settingsT written = Settings();
        cmdDriverDiscard();
        httpConfigWrite(CONSOLE, 1);
        std::string text = cmdDriverCollect().text(CONSOLE);
        // The module's lines, without the writer's heading comments.
        std::string lines;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at);
            end = end == std::string::npos ? text.size() : end;
            const std::string line = text.substr(at, end - at);
            if (!line.empty() && line[0] != '#')
                lines += line + "\r\n";
            at = end + 2;
        }
        EXPECT_EQ(lines, c.lines) << c.what;

        httpServerListenerClose(HTTP_LISTENER_SERVER);
        httpModuleInit();
        for (size_t at = 0; at < lines.size();) {
            const size_t end = lines.find("\r\n", at);
            const std::string line = lines.substr(at, end - at);
            const std::string shown = Command(line);
            EXPECT_FALSE(Has(shown, "Error")) << c.what << ": " << line << "\n" << shown;
            at = end + 2;
        }
        EXPECT_EQ(Settings(), written) << c.what;
        httpServerListenerClose(HTTP_LISTENER_SERVER);
    }
}

// An RSA key file of the type, with parts of the sizes a real one has.
void KeyWrite(uint32_t keyId, uint32_t type)
{
    constexpr uint32_t BITS = 1024;
    static encoKeyRecordT record;
    std::memset(&record, 0, sizeof record);
    record.keyId = keyId;
    record.type = type;
    record.keyLength = BITS;
    record.family = ENCO_KEY_FAMILY_IPV4;
    encoKeyRsaBodyT &rsa = record.body.rsa;
    rsa.nCount = BITS / 32;
    for (uint32_t word = 0; word < rsa.nCount; ++word)
        rsa.n[word] = 1 + word * 0x01010101u;
    rsa.n[rsa.nCount - 1] |= 0x80000000u;
    rsa.eCount = 1;
    rsa.e[0] = 65537;
    if (type == ENCO_KEY_TYPE_RSA_PRIVATE) {
        rsa.dCount = rsa.nCount;
        rsa.pCount = rsa.qCount = rsa.dpCount = rsa.dqCount = rsa.qinvCount = rsa.nCount / 2;
        for (uint32_t word = 0; word < rsa.dCount; ++word)
            rsa.d[word] = 0x5A5A0000u + word;
    }
    ASSERT_EQ(encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u) << keyId;
}

// A double of the SSL layer that knows the context of one key.
constexpr uint32_t PRIVATE_KEY = 3;
constexpr uint32_t PUBLIC_KEY = 4;
int context_f;
void *contextGet_f(uint32_t id) { return id == PRIVATE_KEY ? &context_f : nullptr; }
void connected_f(tcpTcbT *, uint32_t) {}
void event_f(tcpTcbT *) {}
constexpr sslTcpOpsT SSL_DOUBLE = {contextGet_f, connected_f, event_f, event_f, event_f, event_f, event_f};

TEST_F(httpCmdTest, SslKeyMustNameAPrivateKeyAndSecurityAnSslContext)
{
    KeyWrite(PRIVATE_KEY, ENCO_KEY_TYPE_RSA_PRIVATE);
    KeyWrite(PUBLIC_KEY, ENCO_KEY_TYPE_RSA_PUBLIC);
    const uint32_t buffers = monoAppBufferFreeCountGet();
    for (const char *line : {"set http server sslkey=9", "set http server sslkey=4"}) {
        EXPECT_TRUE(Has(Command(line), BAD_KEY)) << line;
        EXPECT_EQ(httpServer_g.sslKeyId, HTTP_SSL_KEY_NONE) << line;
    }
    // The SSL layer loads the private key as the listener's context.
    std::string shown = Command("set http server sslkey=3 security=on");
    EXPECT_TRUE(Has(shown, OK)) << shown;
    EXPECT_EQ(httpServer_g.sslKeyId, PRIVATE_KEY);
    EXPECT_EQ(httpServer_g.security, 1u);
    EXPECT_TRUE(Has(Command("set http server security=off"), OK));

    sslTcpOpsSet(&SSL_DOUBLE);
    EXPECT_TRUE(Has(Command("set http server security=on"), OK));
    EXPECT_EQ(httpServer_g.security, 1u);
    ASSERT_NE(httpServer_g.listener, nullptr);
    EXPECT_EQ(httpServer_g.listener->sslEnabled, 1u);
    EXPECT_EQ(httpServer_g.listener->sslContextId, PRIVATE_KEY);
    cmdDriverDiscard();
    httpConfigWrite(CONSOLE, 1);
    EXPECT_TRUE(Has(cmdDriverCollect().text(CONSOLE), "\r\nset http server security=on sslkey=3 \r\n"));
    // ENABLE puts SSL on the new listener too.
    EXPECT_TRUE(Has(Command("disable http server"), OK));
    EXPECT_TRUE(Has(Command("enable http server"), OK));
    ASSERT_NE(httpServer_g.listener, nullptr);
    EXPECT_EQ(httpServer_g.listener->sslEnabled, 1u);

    EXPECT_TRUE(Has(Command("set http server security=off"), OK));
    EXPECT_EQ(httpServer_g.security, 0u);
    // Every key record read for a check went back to the pool.
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffers);
    fileDelete("flash:enc3.ukf");
    fileDelete("flash:enc4.ukf");
}

// The loader's check of a file name, as HOMEPAGE and the loader use it.
TEST_F(httpCmdTest, LoaderFileNameSplitCutsAtTheLastSlashAndChecksTheName)
{
    struct caseT {
        std::string text;
        uint32_t result;
        uint32_t offset;
    };
    const caseT cases[] = {
        {"", LOADER_NAME_EMPTY, 0},
        {"index.htm", LOADER_NAME_VALID, 0},
        {"web/pages/index.htm", LOADER_NAME_VALID, 10},
        {"c:\\dir\\f.txt", LOADER_NAME_VALID, 7},
        {"flash:a.cfg", LOADER_NAME_VALID, 0},
        {"a*.htm", LOADER_NAME_INVALID, 0},
        {"dir/bad?.htm", LOADER_NAME_INVALID, 4},
        {"d/" + std::string(251, 'a'), LOADER_NAME_INVALID, 2},
        {"d/" + std::string(252, 'a'), LOADER_NAME_INVALID, 2},
        {"d/" + std::string(256, 'a'), LOADER_NAME_TOO_LONG, 2},
        {std::string(300, 'a'), LOADER_NAME_TOO_LONG, 0},
    };
    for (const caseT &c : cases) {
        uint32_t out = 0xFFFFFFFF;
        EXPECT_EQ(loaderFileNameSplit(c.text.c_str(), static_cast<uint32_t>(c.text.size()), &out), c.result)
            << c.text;
        if (c.result != LOADER_NAME_EMPTY) {
            EXPECT_EQ(out, c.offset << 16 | static_cast<uint32_t>(c.text.size())) << c.text;
        }
    }
}

}  // namespace
