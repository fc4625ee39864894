// TACACS+ terminal logins through the login dialogue against a scripted
// server: the password prompt, authorisation and the privilege it gives,
// the walk down the server list, and the ends of a login.
#include <gtest/gtest.h>

#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "tacp_login_fixture.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "userint.h"

namespace {

constexpr char NAME_f[] = "alice";
constexpr char PASSWORD_f[] = "secret";

uint32_t heldRuns_f = 0;

int32_t heldCommand_f(cmdContextT *, void *)
{
    ++heldRuns_f;
    return 1;
}

class tacpLogin : public tacpLoginTest {
protected:
    // The name typed: the START to the server, answered with a prompt.
    tacpSentT Prompted(uint32_t tty, const std::string &prompt = "Password: ")
    {
        Type(tty, NAME_f);
        const std::vector<tacpSentT> sent = Serve();
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty())
            return {};
        Answer(sent[0], Reply(TACP_AUTHEN_GETPASS, prompt));
        return sent[0];
    }
    // The password typed at the prompt: the CONTINUE, answered PASS; the
    // packets that follow (the authorisation REQUEST).
    std::vector<tacpSentT> Passed(uint32_t tty)
    {
        Type(tty, PASSWORD_f);
        const std::vector<tacpSentT> sent = Serve();
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty())
            return {};
        EXPECT_EQ(sent[0].message(), PASSWORD_f);
        Answer(sent[0], Reply(TACP_AUTHEN_PASS));
        return Serve();
    }
    // A login up to its authorisation REQUEST.
    tacpSentT Requested(uint32_t tty)
    {
        Prompted(tty);
        const std::vector<tacpSentT> sent = Passed(tty);
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? tacpSentT{} : sent[0];
    }
    static uint8_t LoggedInKind(uint32_t tty)
    {
        uint8_t kind = 0;
        ttyLoggedInGet(tty, &kind);
        return kind;
    }
    static uint8_t PromptMode(uint32_t tty)
    {
        uint8_t mode = 0;
        char *text = nullptr;
        ttyPromptGet(tty, &mode, &text);
        return mode;
    }
};

TEST_F(tacpLogin, PasswordPromptThenPassAsksLevel15AndLogsInAsOfficer)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    const tacpSentT start = Prompted(tty);
    ASSERT_EQ(start.type, TACP_TYPE_AUTHEN);
    EXPECT_EQ(start.seqNo, 1);
    EXPECT_EQ(start.user(), NAME_f);
    // The server's prompt is the session's password prompt, echo off.
    ASSERT_NE(ttyServerPrompt_g[tty], nullptr);
    EXPECT_STREQ(ttyServerPrompt_g[tty], "Password: ");
    EXPECT_EQ(Entry(tty, NAME_f)->promptKind, 1);
    EXPECT_EQ(ttyInputModeGet(tty), 3u);
    EXPECT_EQ(PromptMode(tty), 4);
    uint8_t echo = 1;
    ttyEchoGet(tty, &echo);
    EXPECT_EQ(echo, 0);
    Output(tty);
    Ticks(3);
    EXPECT_NE(Output(tty).find("Password: "), std::string::npos) << "the prompt is shown";

    const std::vector<tacpSentT> sent = Passed(tty);
    ASSERT_EQ(sent.size(), 1u);
    const tacpSentT &request = sent[0];
    EXPECT_EQ(request.type, TACP_TYPE_AUTHOR);
    EXPECT_EQ(request.seqNo, 1);
    EXPECT_NE(request.sessionId, start.sessionId);
    EXPECT_NE(request.clientPort, start.clientPort) << "a session of its own";
    ASSERT_GE(request.body.size(), 10u);
    EXPECT_EQ(request.body[1], 15) << "priv_lvl";
    EXPECT_EQ(request.body[7], 2) << "arg_cnt";
    EXPECT_EQ(request.arguments(), (std::vector<std::string>{"service=shell", "cmd*"}));

    Answer(request, Response(TACP_AUTHOR_PASS_ADD, {"priv-lvl=15", "idletime=5", "timeout=10"}));
    EXPECT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);
    EXPECT_EQ(Privilege(tty), std::make_pair(uint16_t{1}, uint16_t{1}));
    const tacpUserT *entry = Entry(tty, NAME_f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->idleTime, 300u);
    EXPECT_EQ(entry->timeout, 600u);
    EXPECT_EQ(ttyServerPrompt_g[tty], nullptr) << "the prompt text ends with its exchange";
    // The dialogue completed the login: its handler is gone and the
    // session shows its limits.
    EXPECT_EQ(ttyInputModeGet(tty), 0u);
    Output(tty);
    ttySessionTimersShow(tty);
    const std::string shown = Output(tty);
    EXPECT_NE(shown.find("Idle Time        : 5 minutes 0 seconds"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Timeout          : 10 minutes 0 seconds"), std::string::npos) << shown;
}

// The arguments of a pass, each case a login of its own.
TEST_F(tacpLogin, AuthorisationArgumentsGiveLevelAndLimits)
{
    struct caseT {
        std::vector<std::string> arguments;
        uint8_t level;
        uint32_t idleTime;
        std::pair<uint16_t, uint16_t> privilege;
    };
    const caseT cases[] = {
        {{"priv-lvl=16"}, 0, 0, {0, 0}},
        {{"PRIV-LVL=7", "idletime=2"}, 7, 120, {1, 0}},
        {{"idletime=70000"}, 15, 65535u * 60, {1, 1}},
        {{"idletime=2.5", "priv-lvl=3"}, 3, 150, {0, 0}},
        {{"idletime=1.234", "priv-lvl=x", "timeout=-1"}, 15, 0, {1, 1}},
    };
    Server(TACP_LOGIN_SERVER_A);
    for (const caseT &one : cases) {
        const uint32_t tty = Session();
        const tacpSentT request = Requested(tty);
        Answer(request, Response(TACP_AUTHOR_PASS_REPL, one.arguments));
        const tacpUserT *entry = Entry(tty, NAME_f);
        ASSERT_NE(entry, nullptr) << one.arguments[0];
        EXPECT_EQ(entry->privLevel, one.level) << one.arguments[0];
        EXPECT_EQ(entry->idleTime, one.idleTime) << one.arguments[0];
        EXPECT_EQ(entry->timeout, 0u) << one.arguments[0];
        EXPECT_EQ(Privilege(tty), one.privilege) << one.arguments[0];
        EXPECT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);
    }
}

TEST_F(tacpLogin, RefusalAtLevel15RetriesAtManagerThenGivesLevel1)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Answer(Requested(tty), Response(TACP_AUTHOR_FAIL));
    std::vector<tacpSentT> sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, TACP_TYPE_AUTHOR);
    EXPECT_EQ(sent[0].body[1], 7) << "manager level asked next";
    EXPECT_EQ(LoggedInKind(tty), 0) << "not logged in before the last answer";
    Answer(sent[0], Response(TACP_AUTHOR_FAIL));
    EXPECT_TRUE(Serve().empty());
    EXPECT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);
    EXPECT_EQ(Entry(tty, NAME_f)->privLevel, 1);
    EXPECT_EQ(Privilege(tty), std::make_pair(uint16_t{0}, uint16_t{0}));
}

TEST_F(tacpLogin, OneTimePasswordPromptLogsInAsManagerWithoutAuthorisation)
{
    Server(TACP_LOGIN_SERVER_A);
    for (const char *challenge : {"s/key 98 ab12345\nResponse: ", "otp-md5 497 ke1234"}) {
        const uint32_t tty = Session();
        Prompted(tty, challenge);
        EXPECT_TRUE(Passed(tty).empty()) << "no authorisation REQUEST";
        EXPECT_EQ(LoggedInKind(tty), TACP_LOGGED_IN) << challenge;
        ASSERT_NE(Entry(tty, NAME_f), nullptr);
        EXPECT_EQ(Entry(tty, NAME_f)->privLevel, 7) << challenge;
        EXPECT_EQ(Privilege(tty), std::make_pair(uint16_t{1}, uint16_t{0})) << challenge;
    }
}

TEST_F(tacpLogin, FailAtBothServersEndsAtTheLoginPromptAsAFailedLogin)
{
    Server(TACP_LOGIN_SERVER_A);
    Server(TACP_LOGIN_SERVER_B);
    const uint32_t tty = Session();
    const uint32_t failures = userCountersGet()->totalPwdFails;
    Prompted(tty);
    Type(tty, PASSWORD_f);
    std::vector<tacpSentT> sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    Answer(sent[0], Reply(TACP_AUTHEN_FAIL));
    // The second server is asked from the start and prompts again.
    sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].server, TACP_LOGIN_SERVER_B);
    EXPECT_EQ(sent[0].seqNo, 1);
    EXPECT_EQ(sent[0].user(), NAME_f);
    Answer(sent[0], Reply(TACP_AUTHEN_GETPASS, "Password: "));
    EXPECT_EQ(ttyInputModeGet(tty), 3u);
    Type(tty, "wrong");
    sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message(), "wrong");
    Answer(sent[0], Reply(TACP_AUTHEN_FAIL));
    EXPECT_TRUE(Serve().empty());
    EXPECT_EQ(ttyInputModeGet(tty), 2u) << "the login-name prompt";
    EXPECT_EQ(PromptMode(tty), TTY_PROMPT_LOGIN);
    EXPECT_EQ(Entry(tty, NAME_f), nullptr);
    EXPECT_EQ(LoggedInKind(tty), 0);
    EXPECT_EQ(userCountersGet()->totalPwdFails, failures + 1);
    EXPECT_STREQ(ttyLoginNameGet(tty), "");
}

// The other answers to a START: the server asks for the name again, or
// ends the login with its message or an unknown status.
TEST_F(tacpLogin, GetUserErrorAndUnknownStatusAnswers)
{
    Server(TACP_LOGIN_SERVER_A);
    {
        const uint32_t tty = Session();
        Type(tty, NAME_f);
        std::vector<tacpSentT> sent = Serve();
        ASSERT_EQ(sent.size(), 1u);
        Answer(sent[0], Reply(TACP_AUTHEN_GETUSER, "Username: "));
        sent = Serve();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].seqNo, 3);
        EXPECT_EQ(sent[0].message(), NAME_f) << "CONTINUE with the login name";
    }
    for (const uint8_t status : {TACP_AUTHEN_ERROR, uint8_t{0x55}}) {
        const uint32_t tty = Session();
        Type(tty, NAME_f);
        const std::vector<tacpSentT> sent = Serve();
        ASSERT_EQ(sent.size(), 1u);
        Output(tty);
        Answer(sent[0], Reply(status, "Server busy"));
        const std::string shown = Output(tty);
        EXPECT_EQ(shown.find("\r\nServer busy") != std::string::npos, status == TACP_AUTHEN_ERROR) << shown;
        EXPECT_EQ(ttyInputModeGet(tty), 2u) << static_cast<int>(status);
        EXPECT_EQ(Entry(tty, NAME_f), nullptr);
    }
}

TEST_F(tacpLogin, LongPromptIsCutAndItsLineEndsGetCarriageReturns)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Prompted(tty, "Token\nPasscode: " + std::string(300, 'x'));
    ASSERT_NE(ttyServerPrompt_g[tty], nullptr);
    const std::string prompt = ttyServerPrompt_g[tty];
    EXPECT_EQ(prompt.size(), TACP_PROMPT_MAX);
    EXPECT_EQ(prompt.substr(0, 17), "Token\r\nPasscode: ");
    EXPECT_EQ(Entry(tty, NAME_f)->promptKind, 2);
}

TEST_F(tacpLogin, PasswordNeverTypedTimesOutToTheLoginPrompt)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Prompted(tty);
    Output(tty);
    Ticks(TACP_PASSWORD_WAIT - 5);
    EXPECT_NE(Entry(tty, NAME_f), nullptr) << "60 s to type the password";
    Ticks(10);
    EXPECT_NE(Output(tty).find("\r\nTACACS+ user login timed out\r\n"), std::string::npos);
    EXPECT_EQ(Entry(tty, NAME_f), nullptr);
    EXPECT_EQ(ttyInputModeGet(tty), 2u);
    EXPECT_EQ(ttyServerPrompt_g[tty], nullptr);
}

// A server that never answers: after its timeout the session is at the
// password prompt again, and the password typed there is the other
// methods' (no TACACS+ exchange, no dialogue left waiting).
TEST_F(tacpLogin, UnansweredServerGivesThePasswordPromptBackWithoutTacacsPlus)
{
    for (const bool prompted : {false, true}) {
        const uint32_t tty = Session();
        tacpServerT *server = Server(TACP_LOGIN_SERVER_A, 1);
        if (prompted) {
            Prompted(tty);
            Type(tty, PASSWORD_f);
        } else {
            Type(tty, NAME_f);
        }
        ASSERT_EQ(Serve().size(), 1u);
        Ticks(9);
        EXPECT_EQ(ttyInputModeGet(tty), 4u) << "waiting within the timeout";
        Ticks(3);
        EXPECT_EQ(ttyInputModeGet(tty), 3u) << "the password prompt";
        EXPECT_EQ(Entry(tty, NAME_f), nullptr);
        EXPECT_EQ(server->status, 2);
        Type(tty, PASSWORD_f);
        EXPECT_TRUE(Serve().empty());
        EXPECT_EQ(ttyInputModeGet(tty), 2u) << "the database does not know the name";
        tacpServerSessionsClose(server);
        tacpServerFree(server);
    }
}

// A server deleted while a login waits for it: the login goes on without
// TACACS+ at once, not after the entry's lifetime.
TEST_F(tacpLogin, DeletingTheServerALoginWaitsForGivesThePasswordPromptBack)
{
    const uint32_t tty = Session();
    tacpServerT *server = Server(TACP_LOGIN_SERVER_A, 5);
    Type(tty, NAME_f);
    ASSERT_EQ(Serve().size(), 1u);
    EXPECT_EQ(ttyInputModeGet(tty), 4u) << "waiting for the server";
    tacpServerDelete(server);
    EXPECT_EQ(tacpServerFirstGet(), nullptr);
    EXPECT_EQ(ttyInputModeGet(tty), 3u) << "the password prompt";
    EXPECT_EQ(Entry(tty, NAME_f), nullptr);
    Type(tty, PASSWORD_f);
    EXPECT_EQ(ttyInputModeGet(tty), 2u) << "the database does not know the name";
}

// Authorisation that no server answers: the login completes at level 1.
TEST_F(tacpLogin, UnansweredAuthorisationLogsInAtLevel1)
{
    Server(TACP_LOGIN_SERVER_A, 1);
    const uint32_t tty = Session();
    Requested(tty);
    EXPECT_EQ(LoggedInKind(tty), 0);
    Ticks(12);
    EXPECT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);
    ASSERT_NE(Entry(tty, NAME_f), nullptr);
    EXPECT_EQ(Entry(tty, NAME_f)->privLevel, 1);
    EXPECT_EQ(Privilege(tty), std::make_pair(uint16_t{0}, uint16_t{0}));
}

TEST_F(tacpLogin, QueriesOfALoggedInUser)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Answer(Requested(tty), Response(TACP_AUTHOR_PASS_ADD, {"priv-lvl=7"}));
    ASSERT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);

    EXPECT_EQ(tacpUserPasswordCheck(tty, NAME_f, PASSWORD_f), 1u);
    EXPECT_EQ(tacpUserPasswordCheck(tty, "ALICE", PASSWORD_f), 1u) << "names ignore case";
    EXPECT_EQ(tacpUserPasswordCheck(tty, NAME_f, "SECRET"), 0u) << "passwords do not";
    EXPECT_EQ(tacpUserPasswordCheck(tty, NAME_f, ""), 0u);
    EXPECT_EQ(tacpUserPasswordCheck(tty + 1, NAME_f, PASSWORD_f), 0u);
    EXPECT_EQ(tacpLoginCheckStart(tty, 0, USER_REQUESTER_TTY, NAME_f, "SECRET"), USER_CHECK_UNKNOWN);

    EXPECT_EQ(tacpUserPrivilegeGet(NAME_f), 2u);
    EXPECT_EQ(tacpUserPrivilegeGet("bob"), 0u);

    const struct {
        int32_t telnetLevel;
        uint32_t allowed;
    } telnet[] = {{-1, 0}, {7, 1}, {8, 0}};
    for (const auto &one : telnet) {
        tacpTelnetLevel_g = one.telnetLevel;
        EXPECT_EQ(tacpUserTelnetAllowed(NAME_f), one.allowed) << one.telnetLevel;
        EXPECT_EQ(tacpTelnetPrivilegeCheck(tty), one.allowed) << one.telnetLevel;
    }

    // Logoff deletes the entry.
    tacpSessionLogoff(tty);
    EXPECT_EQ(Entry(tty, NAME_f), nullptr);
    EXPECT_EQ(tacpUserPrivilegeGet(NAME_f), 0u);
}

TEST_F(tacpLogin, EnableRaisesALoggedInUserToSecurityOfficer)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Answer(Requested(tty), Response(TACP_AUTHOR_PASS_ADD, {"priv-lvl=1"}));
    ASSERT_EQ(Privilege(tty), std::make_pair(uint16_t{0}, uint16_t{0}));

    tacpUserEnableUser(tty, NAME_f);
    std::vector<tacpSentT> sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, TACP_TYPE_AUTHEN);
    ASSERT_GE(sent[0].body.size(), 4u);
    EXPECT_EQ(sent[0].body[3], 2) << "service ENABLE";
    Answer(sent[0], Reply(TACP_AUTHEN_GETPASS, "Password: "));
    EXPECT_EQ(ttyInputModeGet(tty), 3u);
    tacpEnableHandler(tty, "enablepw\r");
    sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message(), "enablepw");
    Answer(sent[0], Reply(TACP_AUTHEN_PASS));
    sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, TACP_TYPE_AUTHOR);
    EXPECT_EQ(sent[0].body[1], 15);
    Answer(sent[0], Response(TACP_AUTHOR_PASS_ADD, {"priv-lvl=15"}));
    EXPECT_EQ(Privilege(tty), std::make_pair(uint16_t{1}, uint16_t{1}));
    EXPECT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);
}

// An ENABLE the server refuses leaves the login as it was, for as long as
// the login lasts (no TACACS+ timeout: until logoff).
TEST_F(tacpLogin, RefusedEnableKeepsTheLogin)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Answer(Requested(tty), Response(TACP_AUTHOR_PASS_ADD, {"priv-lvl=1"}));
    tacpUserEnableUser(tty, NAME_f);
    std::vector<tacpSentT> sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    Answer(sent[0], Reply(TACP_AUTHEN_GETPASS, "Password: "));
    tacpEnableHandler(tty, "wrong\r");
    sent = Serve();
    ASSERT_EQ(sent.size(), 1u);
    Answer(sent[0], Reply(TACP_AUTHEN_FAIL));
    EXPECT_TRUE(Serve().empty()) << "no authorisation for a refused ENABLE";
    EXPECT_EQ(Privilege(tty), std::make_pair(uint16_t{0}, uint16_t{0}));
    EXPECT_EQ(PromptMode(tty), TTY_PROMPT_DEFAULT);
    Ticks(TACP_ENTRY_LIFETIME + 10);
    ASSERT_NE(Entry(tty, NAME_f), nullptr) << "the login outlives the ENABLE";
    EXPECT_EQ(tacpLoggedInCount(), 1u);
    EXPECT_EQ(tacpUserPasswordCheck(tty, NAME_f, PASSWORD_f), 1u) << "the login's password";
}

// A security command of a TACACS+ user asks for the login password: the
// right one runs the held command once the prompt waits for the answer,
// a wrong one is refused at once.
TEST_F(tacpLogin, SecurityCommandPasswordOfALoggedInUser)
{
    Server(TACP_LOGIN_SERVER_A);
    const uint32_t tty = Session();
    Answer(Requested(tty), Response(TACP_AUTHOR_PASS_ADD, {"priv-lvl=15"}));
    ASSERT_EQ(LoggedInKind(tty), TACP_LOGGED_IN);
    cmdQueuedCommandT record{};
    std::vector<uint8_t> values(MONO_APP_BUFFER_USER_SIZE);
    for (const bool right : {false, true}) {
        heldRuns_f = 0;
        cmdContextT context{};
        context.handle = static_cast<uint16_t>(tty);
        context.record = &record;
        context.valueArea = values.data();
        ASSERT_EQ(userSecurityCommandHold(&context, nullptr, heldCommand_f), 1);
        userSecurityPasswordInput(tty, right ? "secret\r" : "Secret\r");
        EXPECT_EQ(heldRuns_f, 0u) << "the answer comes after the prompt waits";
        Ticks(2);
        EXPECT_EQ(heldRuns_f, right ? 1u : 0u) << right;
        EXPECT_TRUE(Serve().empty()) << "the check asks no server";
    }
    userSecurityCommandForget(tty);
}

}  // namespace
