// SHOW SKEY on a booted unit, one unit shared by the suite: the pass phrase
// asked at the console with echo off, the lists for RFC 2289's published
// vectors (MD5 and MD4), the refusals, and the warning a telnet session gets
// (a telnet session from the console to the unit's own address).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char OTP_PROMPT[] = "\r\nEnter OTP initialisation password : ";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class SkeyCmdSystemTest : public SystemSuiteUnitTest<SkeyCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
    }

protected:
    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    // Types SHOW SKEY, waits for `prompt`, types the pass phrase and waits
    // for the manager prompt: what the console showed from the line on.
    static std::string List(const std::string &line, const std::string &prompt, const std::string &passPhrase)
    {
        systemProcessT *console = Launcher();
        const size_t start = SystemOutputGet(console).size();
        const size_t asked = SystemOutputCount(console, prompt);
        const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
        EXPECT_TRUE(SystemInputWrite(console, line + "\r"));
        EXPECT_TRUE(SystemOutputWait(console, prompt, 30s, asked + 1)) << SystemOutputGet(console).substr(start);
        EXPECT_TRUE(SystemInputWrite(console, passPhrase + "\r"));
        EXPECT_TRUE(SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, 30s, prompts + 1))
            << SystemOutputGet(console).substr(start);
        return SystemOutputGet(console).substr(start);
    }
};

TEST_F(SkeyCmdSystemTest, ListsAtTheConsoleMatchTheRfcVectors)
{
    EXPECT_TRUE(Has(Command("show skey"), "Password Calculation Method.....SKEY")) << Command("show skey");
    ASSERT_TRUE(Has(Command("set skey method=otp encryption=md5"), SUCCESS));
    const std::string md5 = List("show skey sequence=99 seed=alpha1 number=1", OTP_PROMPT, "AbCdEfGhIjK");
    EXPECT_TRUE(SystemInOrder(md5, {"Computing OTP passwords using MD5....\r\n\r\n",
                                    "Seq No        One-Time Password\r\n",
                                    "   99      BODE HOP JAKE STOW JUT RAP\r\n"}));
    EXPECT_FALSE(Has(md5, "AbCdEfGhIjK")) << "the pass phrase is echoed:\n" << md5;

    // The seed is lowered under OTP; the list ends with the sequence's password.
    const std::string two = List("show skey sequence=1 seed=TeSt", OTP_PROMPT, "This is a test.");
    EXPECT_TRUE(Has(two, "    1      EASE OIL FUM CURE AWRY AVIS\r\n")) << two;

    ASSERT_TRUE(Has(Command("set skey encryption=md4"), SUCCESS));
    const std::string md4 = List("show skey sequence=99 seed=correct number=1", OTP_PROMPT, "OTP's are good");
    EXPECT_TRUE(Has(md4, "   99      TAG SLOW NOV MIN WOOL KENO\r\n")) << md4;

    // Refusals: a short pass phrase after the prompt, a count above the
    // sequence number before it; the console is back at the command line.
    const std::string shortPhrase = List("show skey sequence=5 seed=ab12", OTP_PROMPT, "123456789");
    EXPECT_TRUE(Has(shortPhrase, "The password must be 10-63 characters in length")) << shortPhrase;
    EXPECT_FALSE(Has(shortPhrase, "Computing")) << shortPhrase;
    const std::string over = Command("show skey sequence=5 seed=ab12 number=6");
    EXPECT_TRUE(Has(over, "The number of OTP's requested must not exceed the given\r\nsequence number")) << over;
    EXPECT_FALSE(Has(over, "initialisation password")) << over;
    EXPECT_TRUE(Has(Command("show skey"), "Encryption Algorithm............MD4")) << "the console takes commands";

    const std::string log = Command("show log");
    EXPECT_FALSE(Has(log, "AbCdEfGhIjK") || Has(log, "OTP's are good")) << log;
    ASSERT_TRUE(Has(Command("set skey method=skey encryption=md4"), SUCCESS));
}

// From a telnet session the command warns and still asks.
TEST_F(SkeyCmdSystemTest, ATelnetSessionIsWarnedAndStillPrompted)
{
    systemProcessT *console = Launcher();
    SystemCheckedCommand(console, "enable ip");
    SystemCheckedCommand(console, "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0");
    const size_t start = SystemOutputGet(console).size();
    ASSERT_TRUE(SystemInputWrite(console, "telnet 198.18.254.15\r"));
    ASSERT_TRUE(SystemOutputWait(console, "login: ", 10s, 2)) << SystemOutputGet(console).substr(start);
    ASSERT_TRUE(SystemInputWrite(console, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(console, "Password: ", 10s, 2)) << SystemOutputGet(console).substr(start);
    ASSERT_TRUE(SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    // The far end's login notice shows once the session is logged in.
    ASSERT_TRUE(SystemOutputWait(console, "Warning (2045301): User 'manager' is already logged in on ", 10s))
        << SystemOutputGet(console).substr(start);

    const std::string prompt = "Enter S/KEY initialisation password : ";
    const size_t asked = SystemOutputCount(console, prompt);
    ASSERT_TRUE(SystemInputWrite(console, "show skey sequence=3 seed=abc\r"));
    ASSERT_TRUE(SystemOutputWait(console, prompt, 30s, asked + 1))
        << SystemOutputGet(console).substr(start);
    const size_t listed = SystemOutputCount(console, "Seq No        One-Time Password");
    ASSERT_TRUE(SystemInputWrite(console, "remote pass phrase\r"));
    EXPECT_TRUE(SystemOutputWait(console, "Seq No        One-Time Password", 30s, listed + 1))
        << SystemOutputGet(console).substr(start);
    const std::string session = SystemOutputGet(console).substr(start);
    EXPECT_TRUE(Has(session, "It is not advisable to use this command whilst remotely\r\nlogged in")) << session;
    EXPECT_FALSE(Has(session, "remote pass phrase")) << session;
    ASSERT_TRUE(SystemInputWrite(console, "logoff\r"));
    EXPECT_TRUE(SystemOutputWait(console, "TELNET session now CLOSED.", 10s)) << SystemOutputGet(console).substr(start);
}

}  // namespace
