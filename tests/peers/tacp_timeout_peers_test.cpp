// TACACS+ servers that do not answer, with SET TACPLUS SERVER TIMEOUT=1,
// over Debian's telnet from h2: a server that answers nothing, or stops
// after its prompt, is given up after its time-out and the login goes back
// to the password prompt (the password then goes to the other methods,
// which do not know the name), as it is when the server closes the
// connection on a body it cannot read. A password never typed at the server's
// prompt times the login out a minute after the prompt: "TACACS+ user
// login timed out" and the login prompt, at the console. One boot, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tacp_peers.h"

namespace {

using namespace std::chrono_literals;

class TacpTimeoutPeersTest : public TacpUnitTest<TacpTimeoutPeersTest> {
public:
    static constexpr char TAG[] = "tpt";

protected:
    static void SetUpTestSuite()
    {
        TacpUnitTest::SetUpTestSuite();
        if (!failure_.empty() || !missing_.empty())
            return;
        ServerAdd();
        Configure({std::string("set tacplus server=") + TACP_SERVER + " timeout=1"});
    }

    static double Since(std::chrono::steady_clock::time_point then)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
    }
};

// Nothing answers the START: after the server's second the session is given
// up and the password prompt shows; the password typed then is no TACACS+
// login.
TEST_F(TacpTimeoutPeersTest, ASilentServerHandsTheLoginBackToThePasswordPromptAfterItsTimeout)
{
    std::vector<std::string> options = TacpAccounts({TACP_MANAGER});
    options.push_back("--silent");
    ASSERT_TRUE(ServerStart(options));
    tacpPaneT login(unit_->unitId + "a", Telnet());
    systemTmuxPaneT &pane = login.Pane();
    ASSERT_TRUE(pane.Shows(" login: ", 0, 20s));
    size_t from = pane.Mark();
    const auto typed = std::chrono::steady_clock::now();
    pane.Line(TACP_MANAGER.name);
    ASSERT_TRUE(server_->WaitFor({"start ", "user=tmgr"})) << server_->Log();
    ASSERT_TRUE(pane.Shows("Password: ", from, 20s));
    EXPECT_GT(Since(typed), 0.8) << "the prompt waits for the server's TIMEOUT=1";
    from = pane.Mark();
    pane.Line(TACP_MANAGER.password);
    EXPECT_TRUE(pane.Shows(" login: ", from, 20s));
    EXPECT_EQ(server_->Count({"continue "}), 0u) << "the given-up session carries no password:\n" << server_->Log();
    EXPECT_EQ(server_->Count({"start "}), 1u) << server_->Log();
}

// The server prompts and then answers nothing: the password typed goes
// out, and once the server's second has passed the session is given up and
// the password prompt shows again for the other methods.
TEST_F(TacpTimeoutPeersTest, AServerSilentAfterItsPromptGivesThePasswordPromptBack)
{
    std::vector<std::string> options = TacpAccounts({TACP_MANAGER});
    options.push_back("--silent-continue");
    ASSERT_TRUE(ServerStart(options));
    tacpPaneT login(unit_->unitId + "b", Telnet());
    systemTmuxPaneT &pane = login.Pane();
    ASSERT_TRUE(login.LoginTo(TACP_MANAGER.name));
    size_t from = pane.Mark();
    const auto typed = std::chrono::steady_clock::now();
    pane.Line(TACP_MANAGER.password);
    EXPECT_TRUE(server_->WaitFor({"continue ", "seq=3", "user_msg=tmgr-pw-1"})) << server_->Log();
    ASSERT_TRUE(pane.Shows("Password: ", from, 20s));
    EXPECT_GT(Since(typed), 0.8) << "the prompt waits for the server's TIMEOUT=1";
    from = pane.Mark();
    pane.Line(TACP_MANAGER.password);
    EXPECT_TRUE(pane.Shows(" login: ", from, 20s));
    EXPECT_EQ(server_->Count({"start "}), 1u) << server_->Log();
}

// A key the server cannot read with: it closes the connection, and the
// unit gives the session up at once and shows the password prompt.
TEST_F(TacpTimeoutPeersTest, AServerClosingOnAWrongKeyGivesThePasswordPromptBack)
{
    ASSERT_TRUE(ServerStart(TacpAccounts({TACP_MANAGER}), "not-the-units-key"));
    tacpPaneT login(unit_->unitId + "k", Telnet());
    ASSERT_TRUE(login.LoginTo(TACP_MANAGER.name));
    EXPECT_TRUE(server_->WaitFor({"error ", "START lengths beyond its body"})) << server_->Log();
    EXPECT_TRUE(server_->WaitFor({"close "})) << server_->Log();
    EXPECT_TRUE(login.PasswordTo(TACP_MANAGER.password, " login: ")) << "no TACACS+ login with the wrong key";
    EXPECT_EQ(server_->Count({"reply "}), 0u) << server_->Log();
}

// A password never typed at the server's prompt: a minute after the
// prompt the login times out and the login prompt shows. At the console,
// as a telnet session's own minute at the login ends it at about the same
// time.
TEST_F(TacpTimeoutPeersTest, APasswordNeverTypedTimesTheLoginOutAMinuteAfterThePrompt)
{
    const tacpAccountT manager{"manager", SYSTEM_MANAGER_PASSWORD, "manager:friend:10"};
    ASSERT_TRUE(ServerStart(TacpAccounts({TACP_MANAGER, manager})));
    systemProcessT *console = &unit_->launcher;
    const size_t logins = SystemOutputCount(console, "login: ");
    const size_t passwords = SystemOutputCount(console, "Password: ");
    ASSERT_TRUE(SystemInputWrite(console, "logoff\r"));
    ASSERT_TRUE(SystemOutputWait(console, "login: ", 20s, logins + 1)) << SystemOutputGet(console);
    const size_t from = SystemOutputGet(console).size();
    ASSERT_TRUE(SystemInputWrite(console, std::string(TACP_MANAGER.name) + "\r"));
    ASSERT_TRUE(SystemOutputWait(console, "Password: ", 20s, passwords + 1)) << SystemOutputGet(console);
    const auto prompted = std::chrono::steady_clock::now();
    const std::string timedOut = "\r\nTACACS+ user login timed out\r\n";
    EXPECT_TRUE(TestWaitUntil([&] { return SystemOutputGet(console).find(timedOut, from) != std::string::npos; },
                              120s, 200ms))
        << SystemOutputGet(console).substr(from);
    EXPECT_GT(Since(prompted), 55.0) << "the login entry's minute after the prompt";
    EXPECT_TRUE(SystemOutputWait(console, "login: ", 20s, logins + 2)) << SystemOutputGet(console).substr(from);
    EXPECT_EQ(server_->Count({"continue "}), 0u) << server_->Log();
    // The manager logs in again, through the server.
    const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
    ASSERT_TRUE(SystemInputWrite(console, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(console, "Password: ", 20s, passwords + 2)) << SystemOutputGet(console);
    ASSERT_TRUE(SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    EXPECT_TRUE(SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, 20s, prompts + 1)) << SystemOutputGet(console);
}

}  // namespace
