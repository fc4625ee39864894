// Logins to the SSH server of a booted unit with Debian's PuTTY tools from
// hosts h1 and h2 on its eth0: a password user's interactive shell bound to
// a TTY session "SSH 2" and one command run in mode Cmd; wrong passwords
// counted, five in a row disabling the user until ENABLE SSH USER; single
// DES and triple DES chosen by the saved session's cipher order, with
// nothing of the command, its output or the user name in the clear after
// the identification lines; an RSA login with a puttygen key whose public
// part was imported into the key store, refused with another key; the
// address restriction, MAXSESSIONS=1 refusing a second client while the
// first stays up, DELETE SSH SESSION and the idle timeout ending sessions.
// One unit, as root with Debian's putty-tools; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "ssh_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char ALICE_PASSWORD[] = "AlicePw1";
constexpr char WRONG[] = "NotHers9";
constexpr char BOB_PASSWORD[] = "BobPw123";
constexpr char CONFIGURATION[] = "Secure Shell Server Configuration";
constexpr auto LOGIN_LIMIT = 60s;  // two RSA jobs on a loaded machine

sshPeersT *peers_f = nullptr;
std::string setUp_f;  // what went wrong in the suite's set-up, empty when nothing

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The number after the counter's dots ("  NAME ...... N") in a display.
int64_t Counter(const std::string &display, const std::string &name)
{
    std::smatch found;
    return std::regex_search(display, found, std::regex(" " + name + " \\.+ +([0-9]+)")) ? std::stoll(found[1]) : -1;
}

// "Failed Logins............. N" of SHOW SSH USER=name.
int64_t FailedLogins(const std::string &name)
{
    const std::string shown = SshPeersCommand(*peers_f, "show ssh user=" + name);
    std::smatch found;
    return std::regex_search(shown, found, std::regex("Failed Logins\\.+ ([0-9]+)")) ? std::stoll(found[1]) : -1;
}

// A login whose command ran: plink ended by itself with the command's
// output and said which cipher it used.
::testing::AssertionResult RanWith(const sshPeersRunT &run, const std::string &output,
                                   const std::string &cipher = "")
{
    if (!run.ended || !has(run.output, output) || (!cipher.empty() && !has(run.output, cipher)))
        return ::testing::AssertionFailure() << "ended " << run.ended << " status " << run.status << ":\n"
                                             << run.output;
    return ::testing::AssertionSuccess();
}

// A login the unit refused: plink ended by itself, failing, without the
// command's output.
::testing::AssertionResult Refused(const sshPeersRunT &run)
{
    if (!run.ended || run.status == 0 || has(run.output, CONFIGURATION))
        return ::testing::AssertionFailure() << "ended " << run.ended << " status " << run.status << ":\n"
                                             << run.output;
    return ::testing::AssertionSuccess();
}

class SshLoginPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peers_f = new sshPeersT;
        sshPeersSetupT setup;
        // Sessions made from now on do not page their output.
        setup.settings = {"set tty page=off",
                          std::string("add user=alice password=") + ALICE_PASSWORD + " privilege=manager",
                          std::string("add user=bob password=") + BOB_PASSWORD + " privilege=manager"};
        setup.keys = {"bob", "eve"};
        SshPeersStart(*peers_f, "sl", setup);
        if (!peers_f->booted)
            return;
        setUp_f = SshPeersServerEnable(*peers_f);
        if (setUp_f.empty())
            setUp_f = SshPeersConfigure(*peers_f, {std::string("add ssh user=alice password=") + ALICE_PASSWORD});
        if (setUp_f.empty()) {
            const ::testing::AssertionResult accepted = SshPeersHostKeyAccept(*peers_f, 0);
            if (!accepted)
                setUp_f = accepted.message();
        }
    }
    static void TearDownTestSuite()
    {
        SshPeersEnd(*peers_f);
        delete peers_f;
        peers_f = nullptr;
    }
    void SetUp() override
    {
        if (!peers_f->missing.empty())
            GTEST_SKIP() << peers_f->missing;
        ASSERT_TRUE(peers_f->booted) << SystemOutputGet(&peers_f->unit.launcher);
        ASSERT_EQ(setUp_f, "");
    }
    static std::string Command(const std::string &line) { return SshPeersCommand(*peers_f, line); }
    // alice from host h runs SHOW SSH with the saved session's cipher.
    static sshPeersRunT Alice(uint32_t h, const std::string &password = ALICE_PASSWORD,
                              const std::string &saved = "3des")
    {
        return SshPeersPlink(*peers_f, h, saved, "alice", password, "show ssh");
    }
    // An interactive shell of alice's from host h, up to the unit's prompt.
    static ::testing::AssertionResult Shell(systemTmuxPaneT &pane, uint32_t h)
    {
        SshPeersShellStart(*peers_f, pane, h, "3des", "alice", ALICE_PASSWORD);
        return pane.Shows("Manager > ", 0, LOGIN_LIMIT);
    }
    // Whether SHOW SSH SESSION lists a session matching the pattern (its
    // number, mode, direction, peer, user and state) within `limit`.
    static bool SessionShown(const std::string &pattern, std::chrono::milliseconds limit = 20s)
    {
        const std::regex row(pattern);
        return TestWaitUntil([&] { return std::regex_search(Command("show ssh session"), row); }, limit, 300ms);
    }
};

TEST_F(SshLoginPeersTest, PasswordLoginGetsAShellBoundToATtyAndACommandRunsInModeCmd)
{
    {
        systemTmuxPaneT pane(peers_f->unit.unitId + "a");
        ASSERT_TRUE(Shell(pane, 0));
        EXPECT_TRUE(has(pane.Output(), "Using 3DES encryption")) << pane.Output();
        const std::string ttys = Command("show tty=all summary");
        EXPECT_TRUE(std::regex_search(ttys, std::regex("\n[0-9]{3} SSH 2 +alice "))) << ttys;
        EXPECT_TRUE(SessionShown(" ?2 +Shell +In +198\\.18\\.255\\.11 +alice +Open")) << Command("show ssh session");

        // The shell runs what is typed, and its logoff ends plink.
        size_t from = pane.Mark();
        pane.Line("show ssh");
        EXPECT_TRUE(pane.Shows("Current Sessions", from, 20s));
        EXPECT_TRUE(pane.Shows("Manager > ", from, 20s));
        from = pane.Mark();
        pane.Line("logoff");
        EXPECT_TRUE(pane.Shows("pane: ended", from, 30s));
    }
    EXPECT_TRUE(TestWaitUntil(
        [] { return !std::regex_search(Command("show ssh session"), std::regex(" alice ")); }, 20s, 300ms))
        << Command("show ssh session");

    // One command: the session is in mode Cmd while it runs, and plink ends
    // with its output.
    TestProcess command({"env", "-u", "SSH_AUTH_SOCK", "HOME=" + peers_f->home, "plink", "-1", "-noagent", "-batch",
                         "-load", "3des", "-l", "alice", "-pw", ALICE_PASSWORD, "-P", "22", SSH_PEERS_UNIT_ADDRESS,
                         "show ssh"},
                        peers_f->hosts[0].get());
    EXPECT_TRUE(SessionShown(" ?2 +Cmd +In +198\\.18\\.255\\.11 +alice +Open", LOGIN_LIMIT))
        << Command("show ssh session");
    int status = -1;
    std::string output;
    EXPECT_TRUE(command.Wait(SSH_PEERS_RUN_LIMIT, &status, &output)) << output;
    EXPECT_TRUE(has(output, CONFIGURATION)) << output;
}

TEST_F(SshLoginPeersTest, WrongPasswordsAreCountedAndFiveInARowDisableTheUserUntilEnabled)
{
    const int64_t failedBefore = FailedLogins("alice");
    const int64_t refusalsBefore = Counter(Command("show ssh counter"), "txSMSGFailure");
    ASSERT_GE(failedBefore, 0);

    const sshPeersRunT wrong = Alice(0, WRONG);
    ASSERT_TRUE(Refused(wrong));
    EXPECT_TRUE(has(wrong.output, "password was not accepted") || has(wrong.output, "Access denied")) << wrong.output;
    EXPECT_EQ(FailedLogins("alice"), failedBefore + 1);
    EXPECT_GT(Counter(Command("show ssh counter"), "txSMSGFailure"), refusalsBefore);

    // Four more in a row make five: the user is disabled, and then even
    // the right password is refused.
    for (int attempt = 2; attempt <= 5; attempt++)
        ASSERT_TRUE(Refused(Alice(0, WRONG))) << "attempt " << attempt;
    EXPECT_EQ(FailedLogins("alice"), failedBefore + 5);
    const std::string listed = Command("show ssh user");
    EXPECT_TRUE(std::regex_search(listed, std::regex("\nalice +.* Pass +0 +disabled\r"))) << listed;
    EXPECT_TRUE(Refused(Alice(0)));

    ASSERT_EQ(SshPeersConfigure(*peers_f, {"enable ssh user=alice"}), "");
    EXPECT_TRUE(RanWith(Alice(0), CONFIGURATION));
    EXPECT_TRUE(std::regex_search(Command("show ssh user"), std::regex("\nalice +.* Pass +0 +enabled\r")));
}

TEST_F(SshLoginPeersTest, TheSavedSessionChoosesDesOrTripleDesAndNothingAfterTheIdentificationIsClear)
{
    struct cipherCaseT {
        const char *saved;
        const char *used;  // plink's verbose words
    };
    for (const cipherCaseT &c : {cipherCaseT{"des", "Using single-DES encryption"},
                                 cipherCaseT{"3des", "Using 3DES encryption"}}) {
        SCOPED_TRACE(c.saved);
        sshPeersCaptureT capture;
        ASSERT_TRUE(SshPeersCaptureStart(*peers_f, 0, capture));
        const sshPeersRunT run =
            SshPeersPlink(*peers_f, 0, c.saved, "alice", ALICE_PASSWORD, "show ssh user=alice");
        const std::string wire = SshPeersCaptureEnd(capture);
        EXPECT_TRUE(RanWith(run, "Authentication method", c.used));
        // The identification lines are the only clear text of the session.
        EXPECT_TRUE(has(wire, "SSH-1.5-Server\n")) << "the capture saw no identification";
        EXPECT_TRUE(has(wire, "SSH-1.5-")) << "no client identification";
        for (const char *secret : {"show ssh user", "alice", ALICE_PASSWORD, "Authentication method"})
            EXPECT_FALSE(has(wire, secret)) << secret << " crossed the wire in the clear";
    }
}

TEST_F(SshLoginPeersTest, RsaKeyFromPuttygenLogsInWithoutAPasswordAndAnotherKeyIsRefused)
{
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"create enco key=3 type=rsa file=bob.key format=ssh",
                                           "add ssh user=bob keyid=3"}),
              "");
    EXPECT_TRUE(RanWith(
        SshPeersPlink(*peers_f, 0, "3des", "bob", "", "show ssh user=bob", peers_f->home + "/bob.priv"),
        "Authentication method..... RSA"));

    const int64_t failedBefore = FailedLogins("bob");
    EXPECT_TRUE(Refused(SshPeersPlink(*peers_f, 0, "3des", "bob", "", "show ssh", peers_f->home + "/eve.priv")));
    EXPECT_EQ(FailedLogins("bob"), failedBefore + 1);
}

TEST_F(SshLoginPeersTest, AddressRestrictionSessionLimitDeleteAndIdleTimeoutEndSessions)
{
    // Only h1's address may log in as alice.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh user=alice ipaddress=198.18.255.11 mask=255.255.255.255"}), "");
    EXPECT_TRUE(RanWith(Alice(0), CONFIGURATION));
    EXPECT_TRUE(Refused(Alice(1)));
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh user=alice ipaddress=198.18.255.0 mask=255.255.255.0",
                                           "set ssh server maxsessions=1"}),
              "");
    {
        // One session allowed: a second client is refused while the first
        // stays up, until DELETE SSH SESSION ends it.
        systemTmuxPaneT first(peers_f->unit.unitId + "m");
        ASSERT_TRUE(Shell(first, 0));
        const sshPeersRunT second = Alice(1);
        EXPECT_TRUE(Refused(second));
        EXPECT_FALSE(has(second.output, "Using 3DES encryption")) << "refused only after the key exchange:\n"
                                                                  << second.output;
        size_t from = first.Mark();
        first.Line("show ssh");
        EXPECT_TRUE(first.Shows("Current Sessions", from, 20s));

        EXPECT_TRUE(has(Command("delete ssh session=1"), "Cannot delete master SSH session"));
        from = first.Mark();
        EXPECT_TRUE(has(Command("delete ssh session=2"), "Disconnecting SSH session"));
        EXPECT_TRUE(first.Shows("session is deleted by user", from, 20s));
        EXPECT_TRUE(first.Shows("pane: ended", from, 20s));
    }

    // An idle session is ended after its idle timeout, not before.
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server maxsessions=6 idletimeout=4"}), "");
    {
        systemTmuxPaneT idle(peers_f->unit.unitId + "i");
        ASSERT_TRUE(Shell(idle, 0));
        // The last input is an empty line; the prompt answers it.
        size_t from = idle.Mark();
        const auto quiet = std::chrono::steady_clock::now();
        idle.Line("");
        ASSERT_TRUE(idle.Shows("Manager > ", from, 20s));
        from = idle.Mark();
        ASSERT_TRUE(idle.Shows("pane: ended", from, 40s));
        // The 100 ms timer tick may end it a tick early.
        EXPECT_GE(std::chrono::steady_clock::now() - quiet, 4s - 200ms);
    }
    ASSERT_EQ(SshPeersConfigure(*peers_f, {"set ssh server idletimeout=0"}), "");
}

}  // namespace
