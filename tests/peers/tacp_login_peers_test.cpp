// TACACS+ logins of names the unit's database does not hold, at the
// console and over Debian's telnet from h2, checked by the TACACS+ server
// in h1 (tacacs_plus_fixture.py): the server reads START with the name,
// the port and the remote address and then CONTINUE with the password
// (sequence numbers 1 and 3 under one session id, both bodies read with the
// key), and the authorisation REQUEST that follows; the session's privilege
// follows the priv-lvl it answers (15: security officer, 10: manager, 3:
// user), with its idle time and timeout. ENABLE at a level-3 session asks
// "Password: ", is refused for a wrong password and raises the session to
// the security officer for the right one; debugging shows the exchange but
// no password or key; a wrong login password goes back to the login prompt. One boot, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tacp_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

class TacpLoginPeersTest : public TacpUnitTest<TacpLoginPeersTest> {
public:
    static constexpr char TAG[] = "tpl";

protected:
    static void SetUpTestSuite()
    {
        TacpUnitTest::SetUpTestSuite();
        if (!failure_.empty() || !missing_.empty())
            return;
        if (auto started = ServerStart(TacpAccounts({TACP_SECOFF, TACP_MANAGER, TACP_USER})); !started) {
            failure_ = started.message();
            return;
        }
        ServerAdd();
    }

    // The block of SHOW TACPLUS USER for the name (up to the next entry).
    static std::string UserShown(const std::string &name)
    {
        const std::string shown = Command("show tacplus user");
        const size_t at = shown.find("User Name: " + name + "\r\n");
        if (at == std::string::npos)
            return "no " + name + " in:\n" + shown;
        const size_t next = shown.find("User Name: ", at + 1);
        return shown.substr(at, next == std::string::npos ? std::string::npos : next - at);
    }
    // Waits for the name's entry to show the privilege word.
    static ::testing::AssertionResult Privilege(const std::string &name, const std::string &word)
    {
        std::string block;
        const std::regex line("Privilege: " + word + " +Login: ");
        if (TestWaitUntil([&] { return std::regex_search(block = UserShown(name), line); }, 20s, 300ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " is not \"" << word << "\":\n" << block;
    }
    // The server's records for the name: its START, the CONTINUE on that
    // START's session, and the authorisation REQUEST after it.
    struct exchangeT {
        tacpSeenT start;
        std::vector<tacpSeenT> continues;
        std::vector<tacpSeenT> authors;
    };
    static exchangeT Exchange(const std::string &name)
    {
        exchangeT found;
        for (const tacpSeenT &one : server_->Seen()) {
            if (one.Get("user") == name && one.kind == "start" && found.start.kind.empty())
                found.start = one;
            else if (one.kind == "continue" && !found.start.kind.empty() &&
                     one.Get("session") == found.start.Get("session"))
                found.continues.push_back(one);
            else if (one.kind == "author" && one.Get("user") == name)
                found.authors.push_back(one);
        }
        return found;
    }
};

// The name only the server knows logs in at the console and over telnet,
// and the server saw what a login carries.
TEST_F(TacpLoginPeersTest, LoginsOfNamesOnlyTheServerKnowsGetTheServersPrivilege)
{
    // At the console: level 10 is a manager.
    ASSERT_TRUE(TacpConsoleLogin(&unit_->launcher, TACP_MANAGER.name, TACP_MANAGER.password, SYSTEM_MANAGER_PROMPT));
    EXPECT_TRUE(Privilege(TACP_MANAGER.name, "manager"));
    exchangeT seen = Exchange(TACP_MANAGER.name);
    ASSERT_EQ(seen.start.kind, "start") << server_->Log();
    EXPECT_EQ(seen.start.Get("seq"), "1");
    EXPECT_EQ(seen.start.Get("version"), "c0");
    EXPECT_EQ(seen.start.Get("action"), "1") << "LOGIN";
    EXPECT_EQ(seen.start.Get("type"), "1") << "ASCII";
    EXPECT_EQ(seen.start.Get("service"), "1") << "LOGIN";
    EXPECT_EQ(seen.start.Get("flags"), "0");
    EXPECT_TRUE(std::regex_match(seen.start.Get("port"), std::regex("tty[0-9]{3}"))) << seen.start.line;
    ASSERT_EQ(seen.continues.size(), 1u) << server_->Log();
    EXPECT_EQ(seen.continues[0].Get("seq"), "3");
    EXPECT_EQ(seen.continues[0].Get("user_msg"), TACP_MANAGER.password) << "the password read with the key";
    EXPECT_EQ(seen.continues[0].peer, seen.start.peer);
    ASSERT_EQ(seen.authors.size(), 1u) << server_->Log();
    const tacpSeenT &author = seen.authors[0];
    EXPECT_EQ(author.Get("seq"), "1");
    EXPECT_EQ(author.Get("priv"), "15") << "the highest level is asked for first";
    EXPECT_EQ(author.Get("args"), "service=shell,cmd*");
    EXPECT_EQ(author.Get("port"), seen.start.Get("port"));
    EXPECT_NE(author.Get("session"), seen.start.Get("session")) << "authorisation is a session of its own";
    EXPECT_TRUE(Logged("TACACS\\+\\s+Authentication\\s+accepted\\s+from\\s+198\\.18\\.1\\.1\\s+for\\s+tmgr"));

    // Over telnet: level 15 is the security officer, with the idle time
    // and timeout the server gave in minutes.
    tacpPaneT officer(unit_->unitId + "a", Telnet());
    ASSERT_TRUE(officer.Login(TACP_SECOFF.name, TACP_SECOFF.password, "SecOff > "));
    EXPECT_TRUE(Privilege(TACP_SECOFF.name, "sec off"));
    EXPECT_TRUE(has(UserShown(TACP_SECOFF.name), "Idletime: 300 seconds   Timeout: 600 seconds"))
        << UserShown(TACP_SECOFF.name);
    seen = Exchange(TACP_SECOFF.name);
    EXPECT_EQ(seen.start.Get("rem_addr"), TACP_CLIENT) << seen.start.line;
    EXPECT_TRUE(std::regex_match(seen.start.Get("port"), std::regex("tty[0-9]{3}"))) << seen.start.line;
    ASSERT_EQ(seen.continues.size(), 1u) << server_->Log();
    EXPECT_EQ(seen.continues[0].Get("seq"), "3");
    EXPECT_EQ(seen.continues[0].Get("user_msg"), TACP_SECOFF.password);
    ASSERT_EQ(seen.authors.size(), 1u) << server_->Log();
    EXPECT_EQ(seen.authors[0].Get("rem_addr"), TACP_CLIENT);

    // Level 3 is a user.
    tacpPaneT user(unit_->unitId + "b", Telnet());
    ASSERT_TRUE(user.Login(TACP_USER.name, TACP_USER.password, "\r\n> "));
    EXPECT_TRUE(Privilege(TACP_USER.name, "user"));
    EXPECT_EQ(server_->Count({"error "}), 0u) << server_->Log();
}

// ENABLE at the level-3 session: "Password: ", a wrong password leaves the
// session a user, the server's ENABLE password makes it the security
// officer.
TEST_F(TacpLoginPeersTest, EnableAsksThePasswordAndRaisesThePrivilegeOnlyOnPass)
{
    tacpPaneT user(unit_->unitId + "c", Telnet());
    ASSERT_TRUE(user.Login(TACP_USER.name, TACP_USER.password, "\r\n> "));
    ASSERT_TRUE(Privilege(TACP_USER.name, "user"));
    systemTmuxPaneT &pane = user.Pane();

    const size_t enables = server_->Count({"start ", "user=tusr", "service=2"});
    size_t from = pane.Mark();
    pane.Line("enable");
    ASSERT_TRUE(pane.Shows("Password: ", from));
    EXPECT_TRUE(server_->WaitFor({"start ", "user=tusr", "service=2"}, enables + 1)) << server_->Log();
    const size_t fails = server_->Count({"reply ", "status=FAIL"});
    from = pane.Mark();
    pane.Line("not-the-enable-pw");
    EXPECT_TRUE(server_->WaitFor({"reply ", "status=FAIL"}, fails + 1)) << server_->Log();
    EXPECT_TRUE(server_->WaitFor({"continue ", "user_msg=not-the-enable-pw"})) << server_->Log();
    EXPECT_TRUE(Privilege(TACP_USER.name, "user"));
    EXPECT_FALSE(has(pane.Output().substr(from), "SecOff > ")) << pane.Output().substr(from);

    const size_t responses = server_->Count({"response ", "priv-lvl=15"});
    from = pane.Mark();
    pane.Line("enable");
    ASSERT_TRUE(pane.Shows("Password: ", from));
    from = pane.Mark();
    pane.Line(TACP_USER_ENABLE);
    EXPECT_TRUE(server_->WaitFor({"response ", "priv-lvl=15"}, responses + 1)) << server_->Log();
    EXPECT_TRUE(Privilege(TACP_USER.name, "sec off"));
    // The session's next prompt is the officer's.
    pane.Line("");
    EXPECT_TRUE(pane.Shows("SecOff > ", from));
    EXPECT_EQ(server_->Count({"error "}), 0u) << server_->Log();
}

// Debugging at the console shows the exchange of a telnet login, but
// neither its password nor the key.
TEST_F(TacpLoginPeersTest, DebugShowsTheExchangeButNoPasswordOrKey)
{
    const size_t from = SystemOutputGet(&unit_->launcher).size();
    ASSERT_TRUE(Says("enable tacplus debug=all", "Operation successful"));
    {
        tacpPaneT officer(unit_->unitId + "g", Telnet());
        ASSERT_TRUE(officer.Login(TACP_SECOFF.name, TACP_SECOFF.password, "SecOff > "));
    }
    EXPECT_TRUE(SystemOutputWait(&unit_->launcher, "TACP Rx Pkt From 198.18.1.1", 20s));
    // The telnet session's end is traced too; typing before it would let
    // that line break into the next command's echo.
    EXPECT_TRUE(SystemOutputWait(&unit_->launcher, std::string("tacpUserDelete: user ") + TACP_SECOFF.name, 20s));
    EXPECT_TRUE(Says("disable tacplus debug=all", "Operation successful"));
    const std::string shown = SystemOutputGet(&unit_->launcher).substr(from);
    EXPECT_TRUE(has(shown, "TACP Tx Pkt To 198.18.1.1")) << shown;
    EXPECT_TRUE(has(shown, "Authorization(")) << shown;
    for (const char *secret : {TACP_SECOFF.password, TACP_KEY})
        EXPECT_FALSE(has(shown, secret)) << secret << " in the debug output:\n" << shown;
}

// Logged-off sessions leave no login entry; a wrong password: the server
// refuses, the log says so and the session is back at the login prompt.
TEST_F(TacpLoginPeersTest, AWrongPasswordGoesBackToTheLoginPrompt)
{
    // The earlier tests' telnet sessions have ended: only the console's
    // login is left.
    std::string shown;
    EXPECT_TRUE(TestWaitUntil(
        [&] { return has(shown = Command("show tacplus"), "Number of login users ........1\r\n"); }, 20s, 300ms))
        << shown;
    EXPECT_FALSE(has(Command("show tacplus user"), "User Name: " + std::string(TACP_SECOFF.name)));
    tacpPaneT pane(unit_->unitId + "d", Telnet());
    const size_t fails = server_->Count({"reply ", "status=FAIL"});
    ASSERT_TRUE(pane.Login(TACP_MANAGER.name, "tmgr-wrong", " login: "));
    EXPECT_TRUE(server_->WaitFor({"reply ", "status=FAIL"}, fails + 1)) << server_->Log();
    EXPECT_TRUE(Logged("TACACS\\+\\s+Authentication\\s+rejected\\s+from\\s+198\\.18\\.1\\.1\\s+for\\s+tmgr"));
}

}  // namespace
