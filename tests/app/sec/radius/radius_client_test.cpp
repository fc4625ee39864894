// The RADIUS client's requests on the wire: the User-Password hiding, the
// Access-Request of a login and of port authentication, retransmission,
// failover in list order with its log line, and dead time.
#include <cstring>
#include <set>

#include "log.h"
#include "radius_fixture.h"
#include "tty.h"
#include "user_authint.h"
#include "utlhmac.h"
#include "utlmd5.h"

namespace {

std::vector<uint8_t> Hex(const char *text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

// The password back from its hidden form, by the test's own chain.
std::string Unhide(const std::vector<uint8_t> &hidden, const uint8_t *authenticator)
{
    std::string clear;
    const uint8_t *chain = authenticator;
    for (size_t block = 0; block < hidden.size(); block += 16) {
        std::vector<uint8_t> text(RADIUS_TEST_SECRET, RADIUS_TEST_SECRET + std::strlen(RADIUS_TEST_SECRET));
        text.insert(text.end(), chain, chain + 16);
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlMd5Digest(text.data(), static_cast<uint32_t>(text.size()), digest);
        for (size_t i = 0; i < 16; ++i)
            clear.push_back(static_cast<char>(hidden[block + i] ^ digest[i]));
        chain = hidden.data() + block;
    }
    return clear.substr(0, clear.find('\0'));
}

std::vector<std::string> NotRespondingLines()
{
    std::vector<std::string> lines;
    for (const logRecordedT &record : logRecordedTake())
        if (record.module == RADIUS_MODULE_ID && record.type == 11 && record.subtype == 3 && record.severity == 4)
            lines.push_back(record.text);
    return lines;
}

TEST_F(radiusTest, PasswordHidingMatchesAnIndependentComputation)
{
    // Expected values made with Python's hashlib from RFC 2865 section 5.2:
    // secret "testing123", authenticator 00 01 .. 0f.
    struct caseT {
        const char *password;
        uint32_t hiddenLength;
        const char *hidden;
    };
    const caseT cases[] = {
        {"sixteen-chars-pw", 16, "e58771be11981437732e66567339f2fc"},
        {"seventeen-chars-p", 32, "e58b7faf1a891f7f7e6b644c6166f1a63966c2b7e3aa19b1fc1f19d661eed8f3"},
    };
    uint8_t authenticator[16];
    for (uint8_t i = 0; i < 16; ++i)
        authenticator[i] = i;
    for (const caseT &c : cases) {
        uint8_t out[128];
        const uint32_t length = radiusPasswordHide(reinterpret_cast<const uint8_t *>(c.password),
                                                   static_cast<uint32_t>(std::strlen(c.password)),
                                                   RADIUS_TEST_SECRET, authenticator, out);
        ASSERT_EQ(length, c.hiddenLength) << c.password;
        EXPECT_EQ(std::vector<uint8_t>(out, out + length), Hex(c.hidden)) << c.password;
    }
}

TEST_F(radiusTest, LoginAccessRequestCarriesTheNameTheHiddenPasswordAndTheUnitsAddress)
{
    Server(RADIUS_TEST_A);
    authT auth;
    ASSERT_EQ(Start(auth, "alice", "seventeen-chars-p"), 1u);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const radiusSentT &request = sent[0];
    EXPECT_EQ(request.destination, RADIUS_TEST_A);
    EXPECT_EQ(request.sourcePort, RADIUS_AUTH_PORT_DEFAULT);
    EXPECT_EQ(request.destinationPort, RADIUS_AUTH_PORT_DEFAULT);
    EXPECT_EQ(request.code(), RADIUS_CODE_ACCESS_REQUEST);
    EXPECT_EQ((request.bytes[2] << 8 | request.bytes[3]), static_cast<int>(request.bytes.size()));
    EXPECT_EQ(request.Types(), (std::vector<uint8_t>{RADIUS_ATTR_USER_NAME, RADIUS_ATTR_USER_PASSWORD,
                                                     RADIUS_ATTR_NAS_IP_ADDRESS}));
    EXPECT_EQ(request.Values(RADIUS_ATTR_USER_NAME)[0], (std::vector<uint8_t>{'a', 'l', 'i', 'c', 'e'}));
    const std::vector<uint8_t> hidden = request.Values(RADIUS_ATTR_USER_PASSWORD)[0];
    EXPECT_EQ(hidden.size(), 32u);
    EXPECT_EQ(Unhide(hidden, request.authenticator()), "seventeen-chars-p");
    EXPECT_EQ(request.Values(RADIUS_ATTR_NAS_IP_ADDRESS)[0], (std::vector<uint8_t>{198, 18, 9, 1}));

    // Names and passwords over 63 characters, and no server alive, are
    // not started: the service goes on at once.
    authT longName;
    EXPECT_EQ(Start(longName, std::string(64, 'n').c_str(), "pw"), 0u);
    authT longPassword;
    EXPECT_EQ(Start(longPassword, "bob", std::string(64, 'p').c_str()), 0u);
    radiusServerListNext(nullptr)->authDead = 1;
    authT noServer;
    EXPECT_EQ(Start(noServer, "bob", "pw"), 0u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(radiusTest, ALoginAtAnAsynchronousPortNamesItsPort)
{
    Server(RADIUS_TEST_A);
    struct caseT {
        uint16_t kind;
        uint32_t context;
        bool nasPort;
    };
    const caseT cases[] = {{TTY_KIND_ASYN, 1, true}, {TTY_KIND_NETWORK, 1, false}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.kind);
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.kind = c.kind;
        params.ownerContext = c.context;
        const uint32_t tty = ttyAttach(&params);
        ASSERT_NE(tty, 0u);
        authT auth;
        ASSERT_EQ(Start(auth, "mia", "pw", tty), 1u);
        const std::vector<radiusSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        const auto ports = sent[0].Values(RADIUS_ATTR_NAS_PORT);
        if (c.nasPort) {
            ASSERT_EQ(ports.size(), 1u);
            EXPECT_EQ(ports[0], (std::vector<uint8_t>{0, 0, 0, static_cast<uint8_t>(c.context)}));
        } else {
            EXPECT_TRUE(ports.empty());
        }
        EXPECT_TRUE(sent[0].Values(RADIUS_ATTR_NAS_PORT_TYPE).empty());
        ttySessionDestroy(tty);
    }
}

TEST_F(radiusTest, ChapLoginCarriesTheResponseAndItsChallenge)
{
    Server(RADIUS_TEST_A);
    for (uint32_t challengeLength : {16u, 20u}) {
        SCOPED_TRACE(challengeLength);
        authT auth;
        auth.request.authType = USER_AUTH_TYPE_CHAP;
        auth.request.chapId = 0x42;
        auth.request.challengeLength = challengeLength;
        for (uint32_t i = 0; i < challengeLength; ++i)
            auth.request.challenge[i] = static_cast<uint8_t>(0xA0 + i);
        ASSERT_EQ(Start(auth, "lou", "0123456789abcdef"), 1u);
        const std::vector<radiusSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        std::vector<uint8_t> chap{0x42};
        chap.insert(chap.end(), auth.request.password, auth.request.password + 16);
        EXPECT_EQ(sent[0].Values(RADIUS_ATTR_CHAP_PASSWORD)[0], chap);
        EXPECT_TRUE(sent[0].Values(RADIUS_ATTR_USER_PASSWORD).empty());
        const std::vector<uint8_t> challenge(auth.request.challenge, auth.request.challenge + challengeLength);
        if (challengeLength == 16) {
            // A challenge of 16 bytes travels as the Request Authenticator.
            EXPECT_EQ(std::vector<uint8_t>(sent[0].authenticator(), sent[0].authenticator() + 16), challenge);
            EXPECT_TRUE(sent[0].Values(RADIUS_ATTR_CHAP_CHALLENGE).empty());
        } else {
            EXPECT_EQ(sent[0].Values(RADIUS_ATTR_CHAP_CHALLENGE)[0], challenge);
        }
        radiusRequestsPurge();
    }
}

TEST_F(radiusTest, AShortChapChallengeStaysTheAuthenticatorAtTheNextServer)
{
    Server(RADIUS_TEST_A);
    Server(RADIUS_TEST_B);
    authT auth;
    auth.request.authType = USER_AUTH_TYPE_CHAP;
    auth.request.chapId = 7;
    auth.request.challengeLength = 16;
    for (uint32_t i = 0; i < 16; ++i)
        auth.request.challenge[i] = static_cast<uint8_t>(0x30 + i);
    ASSERT_EQ(Start(auth, "lou", "0123456789abcdef"), 1u);
    Seconds(20);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 7u);
    const std::vector<uint8_t> challenge(auth.request.challenge, auth.request.challenge + 16);
    EXPECT_EQ(sent[3].destination, RADIUS_TEST_B);
    EXPECT_EQ(std::vector<uint8_t>(sent[3].authenticator(), sent[3].authenticator() + 16), challenge);
}

TEST_F(radiusTest, ThreeTransmissionsToTheFirstServerThenFourToTheNextWithTheLogLine)
{
    Server(RADIUS_TEST_A);
    Server(RADIUS_TEST_B);
    authT auth;
    ASSERT_EQ(Start(auth, "carol", "pw-of-carol"), 1u);
    Seconds(20);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 7u);
    std::set<uint8_t> identifiersA;
    std::set<uint8_t> identifiersB;
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].destination, i < 3 ? RADIUS_TEST_A : RADIUS_TEST_B) << i;
        (i < 3 ? identifiersA : identifiersB).insert(sent[i].identifier());
    }
    // A server's retransmissions repeat the packet; the next server gets a
    // new identifier and a new authenticator.
    EXPECT_EQ(identifiersA.size(), 1u);
    EXPECT_EQ(identifiersB.size(), 1u);
    EXPECT_NE(*identifiersA.begin(), *identifiersB.begin());
    EXPECT_EQ(sent[0].bytes, sent[2].bytes);
    EXPECT_NE(std::memcmp(sent[0].authenticator(), sent[3].authenticator(), 16), 0);
    EXPECT_EQ(Unhide(sent[3].Values(RADIUS_ATTR_USER_PASSWORD)[0], sent[3].authenticator()), "pw-of-carol");
    EXPECT_EQ(NotRespondingLines(), (std::vector<std::string>{"RADIUS server 198.18.9.2 not responding to requests",
                                                              "RADIUS server 198.18.9.3 not responding to requests"}));
    // No server answered: the service's turn passes on (no method left).
    ASSERT_EQ(auth.answers.size(), 1u);
    EXPECT_EQ(auth.answers[0].code, USER_AUTH_NO_SUCH_USER);
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(radiusTest, ADeadServerIsSkippedUntilItsDeadTimeEnds)
{
    radiusSettings_g.deadTimeEnabled = 1;
    radiusSettings_g.deadTime = 1;
    radiusClientInit();
    Server(RADIUS_TEST_A);
    Server(RADIUS_TEST_B);
    authT first;
    ASSERT_EQ(Start(first, "dave", "pw"), 1u);
    Seconds(3);
    std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].destination, RADIUS_TEST_B);
    EXPECT_EQ(radiusServerFind(RADIUS_TEST_A)->authDead, 1u);
    Deliver(Response(sent[3], RADIUS_CODE_ACCESS_ACCEPT, {radiusU32(RADIUS_ATTR_SERVICE_TYPE, 1)}), RADIUS_TEST_B);
    ASSERT_EQ(first.answers.size(), 1u);
    EXPECT_EQ(first.answers[0].code, USER_AUTH_OK);

    // Within the dead time a second login goes straight to B.
    authT second;
    ASSERT_EQ(Start(second, "dave", "pw"), 1u);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, RADIUS_TEST_B);
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_REJECT, {}), RADIUS_TEST_B);
    // After it A is asked first again.
    Seconds(60);
    EXPECT_EQ(radiusServerFind(RADIUS_TEST_A)->authDead, 0u);
    authT third;
    ASSERT_EQ(Start(third, "dave", "pw"), 1u);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, RADIUS_TEST_A);
}

TEST_F(radiusTest, EapRequestSplitsThePacketAt253AndSignsIt)
{
    Server(RADIUS_TEST_A);
    std::vector<uint8_t> eap(300);
    for (size_t i = 0; i < eap.size(); ++i)
        eap[i] = static_cast<uint8_t>(i);
    const uint8_t mac[6] = {0x00, 0x0a, 0xbc, 0x01, 0x02, 0x03};
    const uint8_t state[4] = {9, 8, 7, 6};
    ASSERT_EQ(radiusEapRequestSend("supplicant", USER_REQUESTER_PORTAUTH, 0x51, 7, RADIUS_NAS_PORT_TYPE_ETHERNET, 0x77,
                                   mac, static_cast<uint32_t>(eap.size()), eap.data(), state, sizeof state, nullptr,
                                   0),
              RADIUS_SEND_OK);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const radiusSentT &request = sent[0];
    const auto pieces = request.Values(RADIUS_ATTR_EAP_MESSAGE);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 253u);
    EXPECT_EQ(pieces[1].size(), 47u);
    std::vector<uint8_t> joined = pieces[0];
    joined.insert(joined.end(), pieces[1].begin(), pieces[1].end());
    EXPECT_EQ(joined, eap);
    EXPECT_EQ(request.Values(RADIUS_ATTR_STATE)[0], std::vector<uint8_t>(state, state + 4));
    EXPECT_EQ(request.Values(RADIUS_ATTR_NAS_PORT)[0], (std::vector<uint8_t>{0, 0, 0, 7}));
    EXPECT_EQ(request.Values(RADIUS_ATTR_NAS_PORT_TYPE)[0], (std::vector<uint8_t>{0, 0, 0, 15}));
    const std::string calling = "00-0A-BC-01-02-03";
    EXPECT_EQ(request.Values(RADIUS_ATTR_CALLING_STATION_ID)[0], std::vector<uint8_t>(calling.begin(), calling.end()));
    EXPECT_TRUE(request.Values(RADIUS_ATTR_USER_PASSWORD).empty());
    // The Message-Authenticator checks out by the test's own HMAC, and is last.
    ASSERT_EQ(request.Types().back(), RADIUS_ATTR_MESSAGE_AUTHENTICATOR);
    std::vector<uint8_t> zeroed = request.bytes;
    std::fill(zeroed.end() - 16, zeroed.end(), 0);
    uint8_t digest[16];
    utlHmacMd5(zeroed.data(), static_cast<uint32_t>(zeroed.size()), digest,
               reinterpret_cast<const uint8_t *>(RADIUS_TEST_SECRET), std::strlen(RADIUS_TEST_SECRET));
    EXPECT_EQ(std::vector<uint8_t>(request.bytes.end() - 16, request.bytes.end()),
              std::vector<uint8_t>(digest, digest + 16));

    // A name over 63 characters, or an EAP packet no datagram holds, is not sent.
    EXPECT_EQ(radiusEapRequestSend(std::string(64, 'n').c_str(), USER_REQUESTER_PORTAUTH, 1, 1, 15, 1, mac, 4,
                                   eap.data(), nullptr, 0, nullptr, 0),
              RADIUS_SEND_TOO_LONG);
    std::vector<uint8_t> huge(1600);
    EXPECT_EQ(radiusEapRequestSend("s", USER_REQUESTER_PORTAUTH, 1, 1, 15, 1, mac, 1600, huge.data(), nullptr, 0,
                                   nullptr, 0),
              RADIUS_SEND_TOO_LONG);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
