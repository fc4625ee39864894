// SET SKEY and SHOW SKEY walked from the verb table as a session runs them:
// the settings and their configuration line, every refusal, and the list of
// one-time passwords after the pass phrase prompt (echo off, back on after),
// checked against RFC 2289's vectors.
#include <gtest/gtest.h>

#include <string>

#include "cmd.h"
#include "log.h"
#include "sec_test_setup.h"
#include "skey.h"
#include "skeyint.h"
#include "tty.h"
#include "tty_login.h"
#include "utlcmd.h"
#include "utlprint.h"

namespace {

uint32_t writeNothing(uint32_t, switchPktT *chain)
{
    monoAppBufferChainFree(chain);
    return 1;
}

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class skeyCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { secTestUtilitiesReady(); }
    void SetUp() override
    {
        ttyModuleInit();
        skeyInit();
        console_ = session(TTY_KIND_ASYN, 0, TTY_OWNER_TERMINAL_SERVER);
        utlPrintCaptureSet(true);
        logRecordedTake();
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        skeyInit();
        ttyReset();
    }

    static uint32_t session(uint16_t kind, uint32_t context, uint32_t owner)
    {
        const ttySessionParamsT params = {TTY_STATE_COMMAND, owner, kind, context, writeNothing,
                                          nullptr, nullptr, nullptr, nullptr, 0};
        return ttyAttach(&params);
    }
    static std::string lineOn(uint32_t tty, std::string text)
    {
        text += "\r";
        utlPrintCaptureTake(tty);
        cmdContextT context{};
        context.line = text.data();
        context.lineLimit = text.data() + text.size();
        context.handle = static_cast<uint16_t>(tty);
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return utlPrintCaptureTake(tty);
    }
    std::string line(const std::string &text) const { return lineOn(console_, text); }
    // The pass phrase line as the session hands it to the prompt's handler.
    static std::string answer(uint32_t tty, const std::string &passPhrase)
    {
        const std::string text = passPhrase + "\r";
        utlPrintCaptureTake(tty);
        skeyPasswordInput(tty, text.c_str());
        return utlPrintCaptureTake(tty);
    }
    static uint8_t echo(uint32_t tty)
    {
        uint8_t value = 9;
        ttyEchoGet(tty, &value);
        return value;
    }
    static std::string configLines()
    {
        utlPrintCaptureTake(16);
        skeyConfigOutput(16);
        return utlPrintCaptureTake(16);
    }

    uint32_t console_ = 0;
};

TEST_F(skeyCommandsTest, SetSkeyChangesTheDisplayAndTheConfigurationLine)
{
    EXPECT_EQ(line("show skey"), "\r\nCurrent S/Key Configuration\r\n---------------------------\r\n"
                                 "\r\n    Password Calculation Method.....SKEY"
                                 "\r\n    Encryption Algorithm............MD4\r\n");
    EXPECT_FALSE(has(configLines(), "set skey")) << "the start values write no line";

    EXPECT_TRUE(has(line("set skey method=otp encryption=md5"), "Operation successful"));
    EXPECT_TRUE(has(line("show skey"), "Method.....OTP\r\n    Encryption Algorithm............MD5"));
    EXPECT_TRUE(has(configLines(), "\r\nset skey method=otp encryption=md5\r\n")) << configLines();
    EXPECT_TRUE(has(line("set skey meth=skey"), "Operation successful"));
    EXPECT_TRUE(has(configLines(), "\r\nset skey encryption=md5\r\n")) << configLines();

    const std::string bare = line("set skey");
    EXPECT_TRUE(has(bare, "Incorrect parameter combination. The correct command syntax is:\r\n"
                          "\r\n     SET SKEY [METHOD={SKEY|OTP}] [ENCRYPTION={MD4|MD5}]"))
        << bare;
    EXPECT_TRUE(has(line("set skey method=otp method=skey"), "entered twice")) << line("set skey method=otp method=skey");
    EXPECT_EQ(skeyMethod_g, SKEY_METHOD_SKEY) << "a refused line changes nothing";
    EXPECT_EQ(skeyEncryption_g, SKEY_ENCRYPTION_MD5);
}

// Each refusal prints its message before any prompt; the session keeps its
// echo and its command input.
TEST_F(skeyCommandsTest, ShowSkeyRefusalsComeBeforeThePrompt)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"show skey sequence=5 seed=ab12 number=6",
         "The number of OTP's requested must not exceed the given\r\nsequence number"},
        {"show skey sequence=99", "\r\n     SHOW SKEY [SEQUENCE={1..9999} SEED=seed [NUMBER={1..99}]]"},
        {"show skey seed=ab12 number=3", "\r\n     SHOW SKEY [SEQUENCE={1..9999} SEED=seed [NUMBER={1..99}]]"},
        {"show skey sequence=5 seed=ab.12", "The seed must contain only alpha-numeric characters"},
        {"show skey sequence=5 seed=ab12 seed=cd", "entered twice"},
    };
    for (const auto &c : cases) {
        const std::string said = line(c.line);
        EXPECT_TRUE(has(said, c.message)) << c.line << said;
        EXPECT_FALSE(has(said, "initialisation password")) << c.line;
        EXPECT_EQ(echo(console_), 1u) << c.line;
    }
}

TEST_F(skeyCommandsTest, TheListMatchesTheRfcVectorsAfterTheSilentPrompt)
{
    ASSERT_TRUE(has(line("set skey method=otp encryption=md5"), "Operation successful"));
    const std::string asked = line("show skey sequence=99 seed=AlPhA1 number=1");
    EXPECT_TRUE(has(asked, "\r\nEnter OTP initialisation password : ")) << asked;
    EXPECT_FALSE(has(asked, "not advisable")) << "the console is not remote";
    EXPECT_EQ(echo(console_), 0u) << "the pass phrase is not echoed";
    const std::string list = answer(console_, "AbCdEfGhIjK");
    EXPECT_EQ(echo(console_), 1u);
    EXPECT_EQ(list, "Computing OTP passwords using MD5....\r\n\r\n"
                    "----------------------------------------\r\n"
                    "Seq No        One-Time Password\r\n"
                    "----------------------------------------\r\n"
                    "   99      BODE HOP JAKE STOW JUT RAP\r\n"
                    "----------------------------------------\r\n");

    // NUMBER=5 lists 1 to 5, ending with the one for the sequence number; MD4.
    ASSERT_TRUE(has(line("set skey encryption=md4"), "Operation successful"));
    ASSERT_TRUE(has(line("show skey sequence=5 seed=TeSt number=5"), "Enter OTP initialisation password"));
    const std::string five = answer(console_, "This is a test.");
    EXPECT_TRUE(has(five, "    1      CARD SAD MINI RYE COL KIN\r\n    2      ")) << five;
    EXPECT_TRUE(has(five, "\r\n    5      ")) << five;
    EXPECT_FALSE(has(five, "    6      ")) << five;

    // S/KEY keeps the seed's case, so the same inputs give another password.
    ASSERT_TRUE(has(line("set skey method=skey"), "Operation successful"));
    ASSERT_TRUE(has(line("show skey sequence=1 seed=TeSt"), "\r\nEnter S/KEY initialisation password : "));
    const std::string upper = answer(console_, "This is a test.");
    EXPECT_TRUE(has(upper, "Computing SKEY passwords using MD4")) << upper;
    EXPECT_TRUE(has(upper, "    1      ")) << upper;
    EXPECT_FALSE(has(upper, "CARD SAD MINI RYE COL KIN")) << upper;

    // The pass phrase is in no log.
    for (const logRecordedT &record : logRecordedTake())
        EXPECT_FALSE(has(record.text, "This is a test.")) << record.text;
}

TEST_F(skeyCommandsTest, PassPhraseLengthsAndRemoteSessions)
{
    const std::string longest(63, 'x');
    const std::string over(64, 'x');
    const struct {
        const char *method;
        const char *passPhrase;
        const char *refusal;  // nullptr: the list is printed
    } cases[] = {
        {"otp", "123456789", "The password must be 10-63 characters in length"},
        {"otp", "1234567890", nullptr},
        {"otp", longest.c_str(), nullptr},
        {"otp", "", "The password must be 10-63 characters in length"},
        {"skey", "1234567", "The password must be more than 7 characters in length"},
        {"skey", "12345678", nullptr},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(has(line(std::string("set skey method=") + c.method), "Operation successful"));
        ASSERT_TRUE(has(line("show skey sequence=3 seed=abc number=2"), "initialisation password : "));
        const std::string said = answer(console_, c.passPhrase);
        if (c.refusal != nullptr) {
            EXPECT_TRUE(has(said, c.refusal)) << c.method << " " << c.passPhrase << said;
            EXPECT_FALSE(has(said, "Computing")) << said;
        } else {
            EXPECT_TRUE(has(said, "    3      ")) << c.method << " " << c.passPhrase << said;
        }
        EXPECT_EQ(echo(console_), 1u);
    }
    ASSERT_TRUE(has(line("set skey method=otp"), "Operation successful"));
    ASSERT_TRUE(has(line("show skey sequence=3 seed=abc"), "initialisation password : "));
    EXPECT_TRUE(has(answer(console_, over), "10-63"));

    // A telnet session is warned and still prompted.
    const uint32_t telnet = session(TTY_KIND_NETWORK, 0, TTY_OWNER_TELNET);
    ASSERT_NE(telnet, 0u);
    const std::string asked = lineOn(telnet, "show skey sequence=3 seed=abc");
    EXPECT_TRUE(has(asked, "It is not advisable to use this command whilst remotely\r\nlogged in")) << asked;
    EXPECT_TRUE(has(asked, "Enter OTP initialisation password : ")) << asked;
    EXPECT_TRUE(has(answer(telnet, "A_Valid_Pass_Phrase"), "    3      "));
}

}  // namespace
