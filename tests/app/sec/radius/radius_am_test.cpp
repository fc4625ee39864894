// The access manager and accounting through the RADIUS client of the test
// process: a fake port-authentication owner drives sessions, the client's
// datagrams are taken at IP output, and answers made with the server's
// secret come back through the UDP receive path. The uptime is a fake
// clock the test moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os.h"
#include "pa.h"
#include "radius_fixture.h"
#include "sys.h"
#include "userradint.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t PORTAUTH_f = 118;
constexpr uint32_t NAS_PORT_f = 5003;

uint32_t clock_f;

uint32_t fakeClock_f()
{
    return clock_f;
}

std::string text_f(const radiusSentT &sent, uint8_t type)
{
    const auto values = sent.Values(type);
    return values.empty() ? std::string() : std::string(values[0].begin(), values[0].end());
}

uint32_t number_f(const radiusSentT &sent, uint8_t type)
{
    const auto values = sent.Values(type);
    if (values.size() != 1 || values[0].size() != 4)
        return 0xDEADBEEF;
    const std::vector<uint8_t> &v = values[0];
    return uint32_t(v[0]) << 24 | v[1] << 16 | v[2] << 8 | v[3];
}

// 'Q' Access-Request, 'S' Start, 'P' Stop, 'O' Accounting-On.
char kind_f(const radiusSentT &sent)
{
    if (sent.code() == RADIUS_CODE_ACCESS_REQUEST)
        return 'Q';
    switch (number_f(sent, RADIUS_ATTR_ACCT_STATUS_TYPE)) {
    case RADIUS_ACCT_STATUS_START:
        return 'S';
    case RADIUS_ACCT_STATUS_STOP:
        return 'P';
    case RADIUS_ACCT_STATUS_ON:
        return 'O';
    }
    return '?';
}

// The authenticator an Accounting-Request must carry: MD5 over the packet
// with 16 zero bytes in its place, then the secret.
std::vector<uint8_t> accountingAuthenticator_f(const radiusSentT &sent)
{
    std::vector<uint8_t> data(sent.bytes);
    std::memset(data.data() + 4, 0, RADIUS_AUTHENTICATOR_SIZE);
    data.insert(data.end(), RADIUS_TEST_SECRET, RADIUS_TEST_SECRET + std::strlen(RADIUS_TEST_SECRET));
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(data.data(), static_cast<uint32_t>(data.size()), digest);
    return std::vector<uint8_t>(digest, digest + UTL_MD5_DIGEST_SIZE);
}

std::vector<uint8_t> authenticatorOf_f(const radiusSentT &sent)
{
    return std::vector<uint8_t>(sent.bytes.begin() + 4, sent.bytes.begin() + 4 + RADIUS_AUTHENTICATOR_SIZE);
}

class RadiusAM : public radiusTest {
protected:
    void SetUp() override
    {
        radiusTest::SetUp();
        radiusAMInit();
        radiusAMUptimeTicks_g = fakeClock_f;
        clock_f = 1000;
        server_ = Server(RADIUS_TEST_A);
    }

    void TearDown() override
    {
        // Sessions a test left: their requests dropped and no accounting
        // server for a Stop, so that each is logged off and freed at once.
        radiusRequestsPurge();
        server_->acctPort = 0;
        for (int left = 100; left > 0 && radiusSessions_g.next != &radiusSessions_g; --left)
            radiusAMDestroy(reinterpret_cast<radiusAMT *>(radiusSessions_g.next));
        EXPECT_EQ(radiusSessions_g.next, &radiusSessions_g);
        radiusAMUptimeTicks_g = sysUptimeTicksGet;
        radiusTest::TearDown();
    }

    // The server's answer: Accept (or `code`) to an Access-Request,
    // Accounting-Response to an Accounting-Request; with a
    // Message-Authenticator for an EAP exchange.
    static void Answer(const radiusSentT &to, uint8_t code = 0, const std::vector<radiusAttrT> &attrs = {},
                       bool messageAuthenticator = false)
    {
        if (code == 0)
            code = to.code() == RADIUS_CODE_ACCESS_REQUEST ? RADIUS_CODE_ACCESS_ACCEPT
                                                            : RADIUS_CODE_ACCOUNTING_RESPONSE;
        Deliver(Response(to, code, attrs, messageAuthenticator), to.destination, to.destinationPort,
                to.sourcePort);
    }

    static radiusAMT *Session(uint32_t accounting = 1, uint32_t eapMode = 0)
    {
        radiusAMT *session =
            radiusAMCreate(PORTAUTH_f, 0x5150, NAS_PORT_f, RADIUS_NAS_PORT_TYPE_ETHERNET, eapMode, accounting, "pa");
        EXPECT_NE(session, nullptr);
        return session;
    }

    static uint32_t LogOn(radiusAMT *session, const char *name)
    {
        const uint8_t mac[6] = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x01};
        return radiusAMLogOn(session, 77, name, 1, mac, 0, nullptr, 0, nullptr);
    }

    static bool Queued(const radiusAMT *session)
    {
        for (utlQueueT *link = radiusSessions_g.next; link != &radiusSessions_g; link = link->next)
            if (link == &session->links)
                return true;
        return false;
    }

    radiusServerT *server_ = nullptr;
};

std::vector<uint8_t> bytes_f(std::initializer_list<uint8_t> list)
{
    return std::vector<uint8_t>(list);
}

// Start and Stop of one session: the attributes in order, the computed
// Request Authenticator, one session id for both, and the session time
// across a wrap of the 32-bit tick count.
TEST_F(RadiusAM, StartAndStopCarryOneSessionIdAndTheTimeAcrossTheClockWrap)
{
    radiusAcctSessionCounter_g = 0x00c0ffee;
    radiusAMT *session = Session();
    ASSERT_EQ(LogOn(session, "alice"), RADIUS_AM_DONE);
    std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destinationPort, RADIUS_AUTH_PORT_DEFAULT);
    EXPECT_EQ(text_f(sent[0], RADIUS_ATTR_USER_NAME), "alice");
    EXPECT_EQ(session->amState, RADIUS_AM_SENDING_AUTH);

    // 42949672.00 s of uptime: the clock wraps 30.96 s later.
    clock_f = 4294967200u;
    Answer(sent[0]);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const radiusSentT start = sent[0];
    EXPECT_EQ(start.destinationPort, RADIUS_ACCT_PORT_DEFAULT);
    EXPECT_EQ(start.Types(), bytes_f({RADIUS_ATTR_USER_NAME, RADIUS_ATTR_ACCT_STATUS_TYPE, RADIUS_ATTR_NAS_PORT,
                                      RADIUS_ATTR_NAS_PORT_TYPE, RADIUS_ATTR_ACCT_AUTHENTIC,
                                      RADIUS_ATTR_ACCT_SESSION_ID, RADIUS_ATTR_NAS_IP_ADDRESS}));
    EXPECT_EQ(number_f(start, RADIUS_ATTR_ACCT_STATUS_TYPE), RADIUS_ACCT_STATUS_START);
    EXPECT_EQ(number_f(start, RADIUS_ATTR_NAS_PORT), NAS_PORT_f);
    EXPECT_EQ(number_f(start, RADIUS_ATTR_NAS_PORT_TYPE), RADIUS_NAS_PORT_TYPE_ETHERNET);
    EXPECT_EQ(number_f(start, RADIUS_ATTR_ACCT_AUTHENTIC), 1u);
    EXPECT_EQ(text_f(start, RADIUS_ATTR_ACCT_SESSION_ID), "00c0ffeeal");
    EXPECT_EQ(number_f(start, RADIUS_ATTR_NAS_IP_ADDRESS), RADIUS_TEST_UNIT);
    EXPECT_EQ(authenticatorOf_f(start), accountingAuthenticator_f(start));
    EXPECT_EQ(session->amState, RADIUS_AM_SENDING_START);

    Answer(start);
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_ON);
    EXPECT_EQ(session->lastResult, RADIUS_AM_DONE);

    clock_f = 3000;  // 30 s after the wrap
    EXPECT_EQ(radiusAMLogOff(session), RADIUS_AM_IN_PROGRESS);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const radiusSentT stop = sent[0];
    EXPECT_EQ(stop.Types(), bytes_f({RADIUS_ATTR_USER_NAME, RADIUS_ATTR_ACCT_STATUS_TYPE, RADIUS_ATTR_NAS_PORT,
                                     RADIUS_ATTR_NAS_PORT_TYPE, RADIUS_ATTR_ACCT_SESSION_TIME,
                                     RADIUS_ATTR_ACCT_TERMINATE_CAUSE, RADIUS_ATTR_ACCT_SESSION_ID,
                                     RADIUS_ATTR_NAS_IP_ADDRESS}));
    EXPECT_EQ(number_f(stop, RADIUS_ATTR_ACCT_STATUS_TYPE), RADIUS_ACCT_STATUS_STOP);
    EXPECT_EQ(number_f(stop, RADIUS_ATTR_ACCT_SESSION_TIME), 30u);
    EXPECT_EQ(number_f(stop, RADIUS_ATTR_ACCT_TERMINATE_CAUSE), 1u);
    EXPECT_EQ(text_f(stop, RADIUS_ATTR_ACCT_SESSION_ID), "00c0ffeeal");
    EXPECT_EQ(authenticatorOf_f(stop), accountingAuthenticator_f(stop));
    EXPECT_EQ(session->amState, RADIUS_AM_SENDING_STOP);

    Answer(stop);
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_OFF);
    EXPECT_EQ(session->lastResult, RADIUS_AM_DONE);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(radiusRequestListNext(nullptr), nullptr);
}

// The session operations as the owner drives them, one row a scenario.
// Each step is an event and the kinds of packet it sends: 'Q'
// Access-Request, 'S' Start, 'P' Stop.
struct stepT {
    char event;  // n LogOn "alice", N LogOn "bob", f LogOff, d Destroy, a answer the last packet sent,
                 // p answer the one before it, r reject the last, c challenge the last, t no answer
                 // until given up
    const char *sends;
};
struct scenarioT {
    const char *name;
    std::vector<stepT> steps;
    uint8_t state;  // at the end; 0xFF: the session was freed
    uint32_t result;
};

const scenarioT SCENARIOS_f[] = {
    {"accepted and started, logged off", {{'n', "Q"}, {'a', "S"}, {'a', ""}, {'f', "P"}, {'a', ""}},
     RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE},
    {"rejected", {{'n', "Q"}, {'r', ""}}, RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED},
    {"unanswered Access-Request", {{'n', "Q"}, {'t', "QQ"}}, RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED},
    {"LogOff in sendingStart, Start answered: Stop then",
     {{'n', "Q"}, {'a', "S"}, {'f', ""}, {'a', "P"}, {'a', ""}}, RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE},
    {"LogOff in sendingStart, Start unanswered: no Stop",
     {{'n', "Q"}, {'a', "S"}, {'f', ""}, {'t', "SS"}}, RADIUS_AM_LOGGED_OFF, RADIUS_AM_FAILED},
    {"Destroy in loggedOn: Stop, freed when answered",
     {{'n', "Q"}, {'a', "S"}, {'a', ""}, {'d', "P"}, {'a', ""}}, 0xFF, 0},
    {"Destroy in loggedOn: Stop, freed when given up",
     {{'n', "Q"}, {'a', "S"}, {'a', ""}, {'d', "P"}, {'t', "PP"}}, 0xFF, 0},
    {"Destroy in sendingAuth: the Access-Request dropped, freed at once", {{'n', "Q"}, {'d', ""}}, 0xFF, 0},
    {"Destroy in sendingStart: Stop after the Start, then freed",
     {{'n', "Q"}, {'a', "S"}, {'d', ""}, {'a', "P"}, {'a', ""}}, 0xFF, 0},
    {"LogOn in loggedOn: Stop, Access-Request, Start",
     {{'n', "Q"}, {'a', "S"}, {'a', ""}, {'N', "P"}, {'a', "Q"}, {'a', "S"}, {'a', ""}}, RADIUS_AM_LOGGED_ON,
     RADIUS_AM_DONE},
    {"LogOn in sendingStart: Stop after the Start, then Access-Request",
     {{'n', "Q"}, {'a', "S"}, {'N', ""}, {'a', "P"}, {'a', "Q"}}, RADIUS_AM_SENDING_AUTH, RADIUS_AM_DONE},
    {"LogOn in sendingStop: Access-Request after the Stop",
     {{'n', "Q"}, {'a', "S"}, {'a', ""}, {'f', "P"}, {'N', ""}, {'a', "Q"}}, RADIUS_AM_SENDING_AUTH,
     RADIUS_AM_DONE},
    {"LogOff in sendingAuth: a late Accept is not taken", {{'n', "Q"}, {'f', ""}, {'a', ""}},
     RADIUS_AM_LOGGED_OFF, RADIUS_AM_DONE},
    {"Destroy after a Challenge: freed at once", {{'n', "Q"}, {'c', ""}, {'d', ""}}, 0xFF, 0},
    {"LogOn in sendingAuth: only the newer request is answered",
     {{'n', "Q"}, {'N', "Q"}, {'p', ""}, {'a', "S"}}, RADIUS_AM_SENDING_START, RADIUS_AM_DONE},
};

TEST_F(RadiusAM, SessionScenarios)
{
    for (const scenarioT &scenario : SCENARIOS_f) {
        SCOPED_TRACE(scenario.name);
        radiusAMT *session = Session();
        std::vector<radiusSentT> sent;
        std::vector<std::string> startIds;
        std::vector<std::string> startNames;
        for (const stepT &step : scenario.steps) {
            SCOPED_TRACE(std::string("event ") + step.event);
            clock_f += 250;
            switch (step.event) {
            case 'n':
            case 'N':
                LogOn(session, step.event == 'n' ? "alice" : "bob");
                break;
            case 'f':
                radiusAMLogOff(session);
                break;
            case 'd':
                radiusAMDestroy(session);
                break;
            case 'a':
            case 'p':
                ASSERT_GE(sent.size(), step.event == 'a' ? 1u : 2u);
                Answer(sent[sent.size() - (step.event == 'a' ? 1 : 2)]);
                break;
            case 'r':
            case 'c':
                ASSERT_FALSE(sent.empty());
                Answer(sent.back(), step.event == 'r' ? RADIUS_CODE_ACCESS_REJECT : RADIUS_CODE_ACCESS_CHALLENGE);
                break;
            case 't':
                Seconds(10);
                break;
            }
            std::string kinds;
            for (const radiusSentT &one : Sent()) {
                kinds.push_back(kind_f(one));
                sent.push_back(one);
                // Every Start opens a new accounting session; a Stop
                // closes the last one started, under its name.
                const bool again = step.event == 't' && !startIds.empty() &&
                                   text_f(one, RADIUS_ATTR_ACCT_SESSION_ID) == startIds.back();
                if (kind_f(one) == 'S' && !again) {
                    for (const std::string &id : startIds)
                        EXPECT_NE(text_f(one, RADIUS_ATTR_ACCT_SESSION_ID), id);
                    startIds.push_back(text_f(one, RADIUS_ATTR_ACCT_SESSION_ID));
                    startNames.push_back(text_f(one, RADIUS_ATTR_USER_NAME));
                }
                if (kind_f(one) == 'P') {
                    ASSERT_FALSE(startIds.empty());
                    EXPECT_EQ(text_f(one, RADIUS_ATTR_ACCT_SESSION_ID), startIds.back());
                    EXPECT_EQ(text_f(one, RADIUS_ATTR_USER_NAME), startNames.back());
                }
            }
            EXPECT_EQ(kinds, step.sends);
        }
        if (scenario.state == 0xFF) {
            EXPECT_FALSE(Queued(session));
            // The free list keeps the record, without the password it carried.
            OsMemoryUnpoison(session->password, sizeof session->password);
            const std::string left(session->password, sizeof session->password);
            OsMemoryPoison(session->password, sizeof session->password);
            EXPECT_EQ(left, std::string(sizeof session->password, '\0'));
        } else {
            ASSERT_TRUE(Queued(session));
            EXPECT_EQ(session->amState, scenario.state);
            EXPECT_EQ(session->lastResult, scenario.result);
            session->amState = RADIUS_AM_LOGGED_OFF;
            radiusAMDestroy(session);
        }
        radiusRequestsPurge();
    }
}

// Re-authentication under a new name: the Stop is the old session's, the
// new Start's id comes from the next counter value and the new name.
TEST_F(RadiusAM, ReauthenticationStartsANewAccountingSession)
{
    radiusAcctSessionCounter_g = 0x7;
    radiusAMT *session = Session();
    LogOn(session, "alice");
    Answer(Sent().at(0));
    Answer(Sent().at(0));
    ASSERT_EQ(session->amState, RADIUS_AM_LOGGED_ON);
    EXPECT_EQ(LogOn(session, "bob"), RADIUS_AM_IN_PROGRESS);
    radiusSentT stop = Sent().at(0);
    EXPECT_EQ(text_f(stop, RADIUS_ATTR_USER_NAME), "alice");
    EXPECT_EQ(text_f(stop, RADIUS_ATTR_ACCT_SESSION_ID), "00000007al");
    Answer(stop);
    radiusSentT request = Sent().at(0);
    EXPECT_EQ(text_f(request, RADIUS_ATTR_USER_NAME), "bob");
    Answer(request);
    radiusSentT start = Sent().at(0);
    EXPECT_EQ(text_f(start, RADIUS_ATTR_USER_NAME), "bob");
    EXPECT_EQ(text_f(start, RADIUS_ATTR_ACCT_SESSION_ID), "00000008bo");
}

// 802.1X: the EAP packet goes out, a Challenge keeps the session in
// sendingAuth, and the next LogOn carries the supplicant's answer and the
// State. Without accounting an Accept ends in loggedOff with result 0.
TEST_F(RadiusAM, EapChallengeThenAcceptWithoutAccounting)
{
    radiusAMT *session = Session(0, 1);
    const uint8_t identity[] = {2, 1, 0, 10, 1, 'a', 'l', 'i', 'c', 'e'};
    ASSERT_EQ(radiusAMLogOn(session, 77, "alice", 0, nullptr, sizeof identity, identity, 0, nullptr),
              RADIUS_AM_DONE);
    radiusSentT first = Sent().at(0);
    EXPECT_EQ(first.Values(RADIUS_ATTR_EAP_MESSAGE).at(0), std::vector<uint8_t>(identity, identity + sizeof identity));
    EXPECT_TRUE(first.Values(RADIUS_ATTR_STATE).empty());

    const std::vector<uint8_t> state{'s', 't', '1'};
    const std::vector<uint8_t> request{1, 2, 0, 6, 4, 0};
    Answer(first, RADIUS_CODE_ACCESS_CHALLENGE, {{RADIUS_ATTR_EAP_MESSAGE, request}, {RADIUS_ATTR_STATE, state}},
           true);
    EXPECT_EQ(session->amState, RADIUS_AM_SENDING_AUTH);
    EXPECT_EQ(session->lastResult, RADIUS_AM_DONE);
    EXPECT_TRUE(Sent().empty());

    const uint8_t answer[] = {2, 2, 0, 6, 3, 4};
    ASSERT_EQ(radiusAMLogOn(session, 78, nullptr, 0, nullptr, sizeof answer, answer, state.size(), state.data()),
              RADIUS_AM_DONE);
    radiusSentT second = Sent().at(0);
    EXPECT_EQ(text_f(second, RADIUS_ATTR_USER_NAME), "alice");
    EXPECT_EQ(second.Values(RADIUS_ATTR_EAP_MESSAGE).at(0), std::vector<uint8_t>(answer, answer + sizeof answer));
    EXPECT_EQ(second.Values(RADIUS_ATTR_STATE), std::vector<std::vector<uint8_t>>{state});

    Answer(second, RADIUS_CODE_ACCESS_ACCEPT, {{RADIUS_ATTR_EAP_MESSAGE, {3, 2, 0, 4}}}, true);
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_OFF);
    EXPECT_EQ(session->lastResult, RADIUS_AM_DONE);
    EXPECT_TRUE(Sent().empty());
}

// A re-authentication waits for the Stop: its Access-Request carries the
// EAP packet LogOn was given, though the caller's buffer changed meanwhile.
TEST_F(RadiusAM, AnAccessRequestBehindAStopCarriesTheEapPacketItWasGiven)
{
    radiusAMT *session = Session(1, 1);
    const uint8_t identity[] = {2, 1, 0, 10, 1, 'a', 'l', 'i', 'c', 'e'};
    ASSERT_EQ(radiusAMLogOn(session, 77, "alice", 0, nullptr, sizeof identity, identity, 0, nullptr),
              RADIUS_AM_DONE);
    Answer(Sent().at(0), RADIUS_CODE_ACCESS_ACCEPT, {{RADIUS_ATTR_EAP_MESSAGE, {3, 1, 0, 4}}}, true);
    Answer(Sent().at(0));
    ASSERT_EQ(session->amState, RADIUS_AM_LOGGED_ON);
    uint8_t again[] = {2, 2, 0, 10, 1, 'a', 'l', 'i', 'c', 'e'};
    const std::vector<uint8_t> given(again, again + sizeof again);
    ASSERT_EQ(radiusAMLogOn(session, 78, "alice", 0, nullptr, sizeof again, again, 0, nullptr),
              RADIUS_AM_IN_PROGRESS);
    std::memset(again, 0xEE, sizeof again);
    Answer(Sent().at(0));
    EXPECT_EQ(Sent().at(0).Values(RADIUS_ATTR_EAP_MESSAGE).at(0), given);
}

// No server for the kind: LogOn without an authentication server gives 1
// and sends nothing; an Accept without an accounting server gives 4.
TEST_F(RadiusAM, MissingServersGiveTheirResults)
{
    server_->authPort = 0;
    radiusAMT *session = Session();
    EXPECT_EQ(LogOn(session, "alice"), RADIUS_AM_NO_SERVER);
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_OFF);
    EXPECT_TRUE(Sent().empty());

    server_->authPort = RADIUS_AUTH_PORT_DEFAULT;
    server_->acctPort = 0;
    EXPECT_EQ(LogOn(session, "alice"), RADIUS_AM_DONE);
    Answer(Sent().at(0));
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_OFF);
    EXPECT_EQ(session->lastResult, RADIUS_AM_FAILED);
    EXPECT_TRUE(Sent().empty());

    const std::string longName(RADIUS_TEXT_MAX + 1, 'x');
    EXPECT_EQ(LogOn(session, longName.c_str()), RADIUS_AM_TOO_LONG);
    server_->acctPort = RADIUS_ACCT_PORT_DEFAULT;
    EXPECT_EQ(radiusAcctStartSend(0, longName.c_str(), "0000000axx", 1, 0, 0, nullptr, 0), 0u);
    EXPECT_TRUE(Sent().empty());
}

// Accounting-On: no User-Name, Acct-Session-Id "Acct On", status 7, sent
// to the server it names with one transmission more than a request.
TEST_F(RadiusAM, AccountingOnIsSentRetransmitCountPlusOneTimes)
{
    ASSERT_EQ(radiusAccountingOnSend(server_), 1u);
    Seconds(12);
    std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), radiusSettings_g.retransmitCount + 1);
    for (const radiusSentT &one : sent) {
        EXPECT_EQ(one.destinationPort, RADIUS_ACCT_PORT_DEFAULT);
        EXPECT_EQ(one.Types(), bytes_f({RADIUS_ATTR_ACCT_STATUS_TYPE, RADIUS_ATTR_ACCT_SESSION_ID,
                                        RADIUS_ATTR_NAS_IP_ADDRESS}));
        EXPECT_EQ(number_f(one, RADIUS_ATTR_ACCT_STATUS_TYPE), RADIUS_ACCT_STATUS_ON);
        EXPECT_EQ(text_f(one, RADIUS_ATTR_ACCT_SESSION_ID), "Acct On");
        EXPECT_EQ(one.bytes[1], sent[0].bytes[1]);
    }
    EXPECT_EQ(radiusRequestListNext(nullptr), nullptr);

    // Answered, it ends at once.
    radiusAccountingOnTimer(reinterpret_cast<uintptr_t>(server_));
    Answer(Sent().at(0));
    Seconds(5);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(radiusRequestListNext(nullptr), nullptr);

    server_->acctPort = 0;
    EXPECT_EQ(radiusAccountingOnSend(server_), 0u);
}

// With the AM option every operation of a session's life is traced once,
// after it took effect; the steps an operation takes (AuthSend inside
// LogOn) are traced before it.
TEST_F(RadiusAM, TraceFollowsEveryOperationWithTheStateItLeft)
{
    radiusDebugHandle_g = 16;
    radiusDebugFlags_g = RADIUS_DEBUG_AM;
    radiusAMT *session = Session();
    LogOn(session, "alice");
    Answer(Sent().at(0));
    Answer(Sent().at(0));
    radiusAMLogOff(session);
    Answer(Sent().at(0));
    radiusAMDestroy(session);
    const auto line = [](std::string operation, std::string state, uint32_t result) {
        operation.resize(17, ' ');
        state.resize(13, ' ');
        return "\r\n" + operation + " pa50 " + state + " " + std::to_string(result);
    };
    EXPECT_EQ(Output(), line("radiusAMCreate", "loggedOff", 0) + line("radiusAMAuthSend", "sendingAuth", 0) +
                            line("radiusAMLogOn", "sendingAuth", 0) + line("radiusAMAuthSent", "sendingStart", 0) +
                            line("radiusAMStartSend", "sendingStart", 0) + line("radiusAMStartSent", "loggedOn", 0) +
                            line("radiusAMStopSend", "sendingStop", 0) + line("radiusAMLogOff", "sendingStop", 5) +
                            line("radiusAMStopSent", "loggedOff", 0) + line("radiusAMDestroy", "loggedOff", 0));
}

TEST(RadiusAcctSessionId, CounterAsEightHexDigitsAndTwoCharactersOfTheName)
{
    struct caseT {
        uint32_t counter;
        const char *name;
        const char *id;
        uint32_t next;
    };
    const caseT cases[] = {
        {0x0000002a, "alice", "0000002aal", 0x2b},
        {0xABCDEF01, "a", "abcdef01a ", 0xABCDEF02},
        {0x00000000, "", "00000000  ", 1},
        {0xFFFFFFFF, "bob", "ffffffffbo", 0},
    };
    for (const caseT &c : cases) {
        radiusAcctSessionCounter_g = c.counter;
        char id[11];
        std::memset(id, '#', sizeof id);
        radiusAcctSessionIdNext(c.name, id);
        EXPECT_STREQ(id, c.id);
        EXPECT_EQ(radiusAcctSessionCounter_g, c.next);
    }
}

}  // namespace
