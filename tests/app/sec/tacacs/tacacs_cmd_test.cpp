// The TACACS commands through the command processor: their messages and
// refusals, the displays, the debug options with the packet prints, and
// the configuration lines.
#include "ip.h"
#include "shell_cmd_debug.h"
#include "tacacs_fixture.h"

namespace {

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(tacacsTest, ServerCommandsAndTheirMessages)
{
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"SHOW TACACS SERVER", "no TACACS server defined\r\n"},
        {"ADD TACACS SERVER=198.18.7.2", "ADD TACACS SERVER, adding 198.18.7.2 to the TACACS server list"},
        {"ADD TACACS SERVER=198.18.7.2", "ADD TACACS SERVER, server 198.18.7.2 is already defined"},
        {"ADD TACACS SERVER=0.0.0.0", "ADD or DELETE TACACS, the specified IP address was invalid"},
        {"ADD TACACS SERVER=198.18.7.3", "adding 198.18.7.3"},
        {"ADD TACACS SERV=198.18.7.4", "SERV"},
        {"SHOW TACACS SERVER", "\r\nTACACS server addresses\r\n-----------------------\r\n198.18.7.2\r\n198.18.7.3\r\n"
                               "-----------------------\r\n\r\n"},
        {"DELETE TACACS SERVER=198.18.7.9", "DELETE TACACS SERVER, server 198.18.7.9 does not exist in database"},
        {"DELETE TACACS SERVER", "ADD or DELETE TACACS, the specified IP address was invalid"},
        {"DELETE TACACS SERVER=198.18.7.2", "DELETE TACACS SERVER, TACACS server 198.18.7.2 was deleted"},
        {"DELETE TACACS SERVER=198.18.7.3", "DELETE TACACS SERVER, TACACS server 198.18.7.3 was deleted"},
        {"SHOW TACACS SERVER", "no TACACS server defined\r\n"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(Has(out, c.message)) << c.line << ": " << out;
    }
    EXPECT_EQ(userTacacsServerCount(), 0u);
    EXPECT_EQ(ipUdpPortFind(USER_TACACS_PORT), nullptr) << "the last server's deletion closes port 49";
}

TEST_F(tacacsTest, ConfigurationListsTheServersInOrder)
{
    cmdDriverCollect();
    userTacacsConfigWrite(16);
    EXPECT_EQ(cmdDriverCollect().text(16), "") << "no heading without servers";
    Run("ADD TACACS SERVER=198.18.7.3");
    Run("ADD TACACS SERVER=198.18.7.2");
    cmdDriverCollect();
    userTacacsConfigWrite(16);
    EXPECT_EQ(cmdDriverCollect().text(16),
              "\r\n# TACACS configuration\r\nadd tacacs server=198.18.7.3\r\nadd tacacs server=198.18.7.2\r\n");
}

TEST_F(tacacsTest, DebugOptionsAreShownAndSwitchedOff)
{
    const std::string line76(76, '-');
    EXPECT_TRUE(Has(Run("ENABLE TACACS"), "The DEBUG parameter is required"));
    EXPECT_TRUE(Has(Run("DISABLE TACACS"), "The DEBUG parameter is required"));
    EXPECT_TRUE(Has(Run("ENABLE TACACS DEBUG=PKT,ERROR"), "Operation successful"));
    std::string out = Run("SHOW TACACS DEBUG");
    EXPECT_TRUE(Has(out, "\r\n  TACACS server         Enabled Debug Modes\r\n  " + line76 +
                             "\r\n  All Servers           PKT, ERROR\r\n  " + line76 + "\r\n"))
        << out;
    cmdDriverCollect();
    EXPECT_EQ(tacacsDebugShow(16), 1u);
    EXPECT_EQ(cmdDriverCollect().text(16),
              "\r\n  TACACS\r\n  " + line76 + "\r\n    TACACS Debug Options:\r\n      packet\r\n      error\r\n");
    Run("ENABLE TACACS DEBUG=ALL");
    cmdDriverCollect();
    tacacsDebugShow(16);
    EXPECT_TRUE(Has(cmdDriverCollect().text(16), "      all\r\n"));
    EXPECT_TRUE(Has(Run("DISABLE TACACS DEBUG=ALL"), "Operation successful"));
    out = Run("SHOW TACACS DEBUG");
    EXPECT_TRUE(Has(out, "All Servers           \r\n")) << out;
    EXPECT_EQ(tacacsDebugShow(16), 0u) << "SHOW DEBUG gets no TACACS lines";
    Run("ENABLE TACACS DEBUG=DECODE");
    shellDebugDisable(16, USER_MODULE_ID);
    EXPECT_EQ(tacacsDebugFlagsGet(), 0u) << "the shell's debug reset reaches TACACS";
}

TEST_F(tacacsTest, PacketPrintsShowTheNameButNeverThePassword)
{
    Run("ADD TACACS SERVER=198.18.7.2");
    Run("ENABLE TACACS DEBUG=ALL");
    cmdDriverCollect();
    authT auth;
    Start(auth, "kim", "zebra-pass");
    const std::vector<tacacsSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    std::string out = cmdDriverCollect().text(16);
    EXPECT_TRUE(Has(out, "\r\nTACACS raw PKT Tx: Server:198.18.7.2 \r\n")) << out;
    EXPECT_TRUE(Has(out, "\r\nTACACS DECODE PKT Tx: Server:198.18.7.2 \r\n")) << out;
    EXPECT_TRUE(Has(out, "  Type  ...................LOGIN\r\n")) << out;
    EXPECT_TRUE(Has(out, "  Password Length  ........0x0A\r\n"))
        << out;
    EXPECT_TRUE(Has(out, "  UserName  ...............kim\r\n")) << out;
    EXPECT_FALSE(Has(out, "zebra")) << out;
    EXPECT_FALSE(Has(out, "7a 65 62") || Has(out, "7a6562") || Has(out, "7A6562")) << "no password bytes: " << out;

    std::vector<uint8_t> stray = Answer(sent[0], TACACS_RESPONSE_ACCEPTED);
    stray[2] ^= 0xff;
    Deliver(stray, TACACS_TEST_A);
    out = cmdDriverCollect().text(16);
    EXPECT_TRUE(Has(out, "\r\nTACACS ERROR Rx: Server:198.18.7.2 \r\n")) << out;
    EXPECT_TRUE(Has(out, " unknown, PKT:\r\n")) << out;
    Deliver(Answer(sent[0], TACACS_RESPONSE_REJECTED), TACACS_TEST_A);
    out = cmdDriverCollect().text(16);
    EXPECT_TRUE(Has(out, "\r\nTACACS raw PKT Rx: Server:198.18.7.2 \r\n")) << out;
    EXPECT_TRUE(Has(out, "  Response  ...............rejected\r\n")) << out;
}

}  // namespace
