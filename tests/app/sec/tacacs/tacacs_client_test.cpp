// The TACACS client through its public operations and the UDP receive
// path: the packets on the wire, retransmission round the servers, the
// answers it takes and those it drops, and the logins, logouts and address
// announcements of a session.
#include <functional>
#include <set>

#include "tacacs_fixture.h"
#include "tty.h"
#include "user_authint.h"

namespace {

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(tacacsTest, LoginPacketCarriesNameAndPasswordWithAFreshNoncePerTransmission)
{
    tacacsServerAppend(TACACS_TEST_A);
    Retries(3);
    authT auth;
    Start(auth, "carol", "pw-of-carol");
    Ticks(10);
    Ticks(10);
    const std::vector<tacacsSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    const tacacsSentT &first = sent[0];
    EXPECT_EQ(first.destination, TACACS_TEST_A);
    EXPECT_EQ(first.sourcePort, USER_TACACS_PORT);
    EXPECT_EQ(first.destinationPort, USER_TACACS_PORT);
    EXPECT_EQ(first.packet.version, TACACS_VERSION);
    EXPECT_EQ(first.packet.type, TACACS_TYPE_LOGIN);
    EXPECT_EQ(first.name, "carol");
    EXPECT_EQ(first.password, "pw-of-carol");
    EXPECT_EQ(first.payload.size(), TACACS_HEADER_SIZE + 5 + 11);
    std::set<uint16_t> nonces;
    for (const tacacsSentT &each : sent)
        nonces.insert(each.packet.nonce);
    EXPECT_EQ(nonces.size(), 3u) << "every transmission carries its own nonce";

    // An answer to an earlier transmission is dropped; the last one's is taken.
    const uint32_t dropped = tacacsAnswersDroppedGet();
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    EXPECT_EQ(tacacsAnswersDroppedGet(), dropped + 1);
    EXPECT_TRUE(auth.answers.empty());
    Deliver(Answer(sent[2], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    ASSERT_EQ(auth.answers.size(), 1u);
    EXPECT_EQ(auth.answers[0].code, USER_AUTH_OK);
    EXPECT_EQ(auth.answers[0].source, USER_METHOD_TACACS);
    EXPECT_EQ(userCountersGet()->tacacsLoginReqs, 4u) << "three LOGINs and the LOGOUT that follows";
    EXPECT_EQ(userCountersGet()->tacacsReqTimeouts, 2u);
}

TEST_F(tacacsTest, TransmissionsGoRoundTheServersUntilOneHasUsedItsAttempts)
{
    struct caseT {
        std::vector<uint32_t> servers;
        uint16_t retries;
        std::vector<uint32_t> destinations;
    };
    const caseT cases[] = {
        {{TACACS_TEST_A}, 3, {TACACS_TEST_A, TACACS_TEST_A, TACACS_TEST_A}},
        {{TACACS_TEST_A}, 2, {TACACS_TEST_A, TACACS_TEST_A}},
        // Given up when the first server has used its attempts.
        {{TACACS_TEST_A, TACACS_TEST_B}, 2, {TACACS_TEST_A, TACACS_TEST_B, TACACS_TEST_A}},
        {{TACACS_TEST_A, TACACS_TEST_B},
         3,
         {TACACS_TEST_A, TACACS_TEST_B, TACACS_TEST_A, TACACS_TEST_B, TACACS_TEST_A}},
        {{TACACS_TEST_A, TACACS_TEST_B}, 0, {}},
    };
    for (const caseT &c : cases) {
        userPurge();
        for (uint32_t server : c.servers)
            tacacsServerAppend(server);
        Retries(c.retries, 2);
        authT auth;
        Start(auth, "dave", "secret");
        std::vector<uint32_t> destinations;
        for (uint32_t step = 0; step < 12 && auth.answers.empty(); ++step) {
            for (const tacacsSentT &each : Sent())
                destinations.push_back(each.destination);
            Ticks(10);
        }
        for (const tacacsSentT &each : Sent())
            destinations.push_back(each.destination);
        EXPECT_EQ(destinations, c.destinations) << "retries " << c.retries;
        ASSERT_EQ(auth.answers.size(), 1u) << "the service learns that TACACS gave up";
        EXPECT_EQ(auth.answers[0].code, USER_AUTH_NO_SUCH_USER) << "so the next method is tried";
        EXPECT_EQ(userCountersGet()->tacacsReqFails, 1u);
        EXPECT_EQ(tacacsRequestCount(), 0u);
    }
}

TEST_F(tacacsTest, AnAnswerIsTakenOnlyFromTheServerAndPortTheRequestWentToInItsVersion)
{
    tacacsServerAppend(TACACS_TEST_A);
    authT auth;
    Start(auth, "erin", "secret");
    const std::vector<tacacsSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> accept = Answer(sent[0], TACACS_RESPONSE_ACCEPTED);
    std::vector<uint8_t> shortened(accept.begin(), accept.end() - 1);
    std::vector<uint8_t> header(accept.begin(), accept.begin() + 10);
    std::vector<uint8_t> version = accept;
    version[0] = 0x81;
    struct caseT {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t source;
        uint16_t port;
    } const cases[] = {
        {"another host", accept, TACACS_TEST_B, USER_TACACS_PORT},
        {"another port", accept, TACACS_TEST_A, 1049},
        {"a name longer than the datagram", shortened, TACACS_TEST_A, USER_TACACS_PORT},
        {"half a header", header, TACACS_TEST_A, USER_TACACS_PORT},
        {"another version", version, TACACS_TEST_A, USER_TACACS_PORT},
    };
    uint32_t dropped = tacacsAnswersDroppedGet();
    for (const caseT &c : cases) {
        Deliver(c.bytes, c.source, c.port);
        EXPECT_EQ(tacacsAnswersDroppedGet(), ++dropped) << c.what;
        EXPECT_TRUE(auth.answers.empty()) << c.what;
    }
    EXPECT_EQ(tacacsRequestCount(), 1u) << "the request still waits";
    cmdDriverCollect();
    Deliver(Answer(sent[0], TACACS_RESPONSE_REJECTED), TACACS_TEST_A);
    ASSERT_EQ(auth.answers.size(), 1u);
    EXPECT_EQ(auth.answers[0].code, USER_AUTH_BAD_PASSWORD);
    EXPECT_EQ(userCountersGet()->tacacsLoginRejs, 1u);
    EXPECT_EQ(tacacsRequestCount(), 0u);
    // A second copy of the answer finds no request.
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    EXPECT_EQ(auth.answers.size(), 1u);
}

TEST_F(tacacsTest, QueryAndAnswerAreLoggedWithoutThePassword)
{
    tacacsServerAppend(TACACS_TEST_A);
    authT auth;
    Start(auth, "frank", "hush-hush");
    const std::vector<tacacsSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    std::vector<std::string> texts;
    for (const logRecordedT &log : cmdDriverCollect().logs)
        if (log.module == USER_MODULE_ID)
            texts.push_back(std::to_string(log.subtype) + " " + log.text);
    const std::string nonce = std::to_string(sent[0].packet.nonce);
    const std::vector<tacacsSentT> logout = Sent();
    ASSERT_EQ(logout.size(), 1u);
    const std::vector<std::string> expected = {
        "9 TACACS login query to 198.18.7.2 (" + nonce + ") for frank on lport0, dhost 0.0.0.0",
        "10 TACACS login accepted from 198.18.7.2 (" + nonce + ") for frank on lport0",
        "9 TACACS logout query to 198.18.7.2 (" + std::to_string(logout[0].packet.nonce) +
            ") for frank on lport0, dhost 0.0.0.0",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(tacacsTest, TerminalLoginLogsInAndItsLogoffSendsLogoutWithoutPassword)
{
    tacacsServerAppend(TACACS_TEST_A);
    const uint32_t tty = Session();
    ASSERT_EQ(userTacacsLoginCheckStart(tty, 0, USER_REQUESTER_LOGIN, "gina", "secret"), USER_CHECK_SENT_TO_TACACS);
    std::vector<tacacsSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet.line, tty);
    uint8_t mode = 0;
    ttyPromptGet(tty, &mode, nullptr);
    EXPECT_EQ(mode, TTY_PROMPT_NONE) << "the session waits for the server";
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    uint8_t kind = 0;
    ttyLoggedInGet(tty, &kind);
    EXPECT_EQ(kind, 2u) << "logged in through TACACS";
    ttyLoginNameSet(tty, "gina");
    bool loginLogged = false;
    for (const logRecordedT &log : cmdDriverCollect().logs)
        loginLogged = loginLogged || log.text == "gina TACACS login on TTY" + std::to_string(tty);
    EXPECT_TRUE(loginLogged);

    userTacacsLogoff(tty);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet.type, TACACS_TYPE_LOGOUT);
    EXPECT_EQ(sent[0].name, "gina");
    EXPECT_EQ(sent[0].packet.passwordLength, 0u);
    userTacacsLogoff(tty);
    EXPECT_TRUE(Sent().empty()) << "one LOGOUT per login";
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    EXPECT_EQ(tacacsRequestCount(), 0u);
}

TEST_F(tacacsTest, AcceptedLoginOfACallerWithoutASessionSendsItsLogoutAtOnce)
{
    // No session, and a session that ended while the LOGIN waited: nobody
    // will log off, so the LOGOUT goes at once and its answer frees the request.
    for (const bool withSession : {false, true}) {
        userPurge();
        tacacsServerAppend(TACACS_TEST_A);
        const uint32_t tty = withSession ? Session() : 0;
        authT auth;
        Start(auth, "jill", "secret", tty);
        if (withSession)
            userTacacsSessionEnded(tty);
        std::vector<tacacsSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
        ASSERT_EQ(auth.answers.size(), 1u);
        EXPECT_EQ(auth.answers[0].code, USER_AUTH_OK);
        sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << "session " << withSession;
        EXPECT_EQ(sent[0].packet.type, TACACS_TYPE_LOGOUT);
        EXPECT_EQ(sent[0].name, "jill");
        Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
        EXPECT_EQ(tacacsRequestCount(), 0u) << "session " << withSession;
        EXPECT_EQ(auth.answers.size(), 1u);
    }
}

// Both roads of a terminal login: userLoginCheck's, and the login dialogue
// through the authentication service.
TEST_F(tacacsTest, TerminalLoginThatGetsNoAnswerReturnsToTheLoginPrompt)
{
    tacacsServerAppend(TACACS_TEST_A);
    Retries(2, 1);
    for (const bool dialogue : {false, true}) {
        SCOPED_TRACE(dialogue ? "login dialogue" : "userLoginCheck");
        const uint32_t tty = Session();
        if (dialogue) {
            ttySecureSet(tty, 1);
            userLoginInput(tty, "hank\r");
            userLoginInput(tty, "secret\r");
        } else {
            ASSERT_EQ(userTacacsLoginCheckStart(tty, 0, USER_REQUESTER_LOGIN, "hank", "secret"),
                      USER_CHECK_SENT_TO_TACACS);
        }
        Output(tty);
        EXPECT_EQ(tacacsRequestCount(), 1u);
        Ticks(20);
        EXPECT_EQ(Sent().size(), 2u);
        const std::string out = Output(tty);
        EXPECT_TRUE(Has(out, "TACACS server timeout. Username could not be verified")) << out;
        uint8_t mode = 0;
        ttyPromptGet(tty, &mode, nullptr);
        EXPECT_EQ(mode, TTY_PROMPT_LOGIN);
        EXPECT_EQ(ttyInputModeGet(tty), 2u) << "the login name is asked again";
        uint8_t echo = 0;
        ttyEchoGet(tty, &echo);
        EXPECT_EQ(echo, 1u);
        EXPECT_EQ(tacacsRequestCount(), 0u);
    }
}

TEST_F(tacacsTest, AnnouncedAddressEndsTheLoginPartAtOnceAndLogoffSendsSlipOff)
{
    tacacsServerAppend(TACACS_TEST_A);
    const uint32_t tty = Session();
    authT login;
    Start(login, "ivy", "secret", tty);
    std::vector<tacacsSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    ASSERT_EQ(login.answers.size(), 1u);

    authT address;
    address.request.callback = [](uintptr_t argument, userAuthResultT *result) {
        reinterpret_cast<std::vector<userAuthResultT> *>(argument)->push_back(*result);
    };
    address.request.callbackArg = reinterpret_cast<uintptr_t>(&address.answers);
    ASSERT_EQ(userTacacsSlipOn(tty, ipgAddr(198, 18, 7, 50), userAuthRequestCopy(&address.request)), 3u);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet.type, TACACS_TYPE_SLIPON);
    EXPECT_EQ(sent[0].packet.destinationHost, ipgAddr(198, 18, 7, 50));
    EXPECT_EQ(sent[0].packet.passwordLength, 0u);
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    ASSERT_EQ(address.answers.size(), 1u);
    EXPECT_EQ(address.answers[0].code, USER_AUTH_OK);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "a LOGOUT follows the accepted SLIPON at once";
    EXPECT_EQ(sent[0].packet.type, TACACS_TYPE_LOGOUT);
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    EXPECT_EQ(tacacsRequestCount(), 1u) << "the address stays announced";

    userTacacsLogoff(tty);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet.type, TACACS_TYPE_SLIPOFF);
    EXPECT_EQ(sent[0].packet.destinationHost, ipgAddr(198, 18, 7, 50));
    Deliver(Answer(sent[0], TACACS_RESPONSE_ACCEPTED), TACACS_TEST_A);
    EXPECT_EQ(tacacsRequestCount(), 0u);
}

TEST_F(tacacsTest, DeletingTheServerOrAPurgeEndsTheRequestsWaitingOnIt)
{
    const std::function<void()> ends[] = {
        [this] {
            const std::string out = Run("DELETE TACACS SERVER=198.18.7.2");
            EXPECT_TRUE(Has(out, "DELETE TACACS SERVER, TACACS server 198.18.7.2 was deleted")) << out;
        },
        [] { userPurge(); },
    };
    for (const auto &end : ends) {
        tacacsServerAppend(TACACS_TEST_A);
        authT auth;
        Start(auth, "jack", "secret");
        EXPECT_EQ(Sent().size(), 1u);
        end();
        ASSERT_EQ(auth.answers.size(), 1u) << "the waiting login is not left hanging";
        EXPECT_EQ(auth.answers[0].code, USER_AUTH_NO_SUCH_USER);
        EXPECT_EQ(tacacsRequestCount(), 0u);
        Ticks(60);
        EXPECT_TRUE(Sent().empty());
    }
}

}  // namespace
