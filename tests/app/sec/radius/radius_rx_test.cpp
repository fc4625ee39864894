// RADIUS responses through the UDP receive path: the checks a response
// must pass (a failing one is dropped and its request keeps running), and
// what each caller is handed: the login's result, MAC-based
// authentication's accept with its tunnels, 802.1X's EAP packet and State.
#include <cstring>
#include <functional>

#include "mono_app_main.h"
#include "pa.h"
#include "paeapol.h"
#include "radius_fixture.h"
#include "tty.h"
#include "user_authint.h"
#include "userradint.h"

namespace {

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

constexpr uint8_t MAC_f[6] = {0x00, 0x0a, 0xbc, 0x01, 0x02, 0x03};

// An EAP packet of that length, its length field set.
std::vector<uint8_t> Eap(size_t length, uint8_t code = 1)
{
    std::vector<uint8_t> eap(length);
    for (size_t i = 0; i < length; ++i)
        eap[i] = static_cast<uint8_t>(i * 7);
    eap[0] = code;
    eap[2] = static_cast<uint8_t>(length >> 8);
    eap[3] = static_cast<uint8_t>(length);
    return eap;
}

// What 802.1X's backend handlers were given, through the EAPOL hand-off.
struct backendSeenT {
    uint32_t dispatches = 0;  // challenge, success and failure calls
    uint32_t notifies = 0;
    uintptr_t context = 0;
    std::vector<uint8_t> mac, eap, state;
    uint32_t tunnels = 0;
    std::string group;
};
backendSeenT seen_f;

void Seen(uintptr_t context, const uint8_t *mac, const uint8_t *eap)
{
    ++seen_f.dispatches;
    seen_f.context = context;
    seen_f.mac.assign(mac, mac + 6);
    // The hand-off gives a packet whose length field is its length.
    const size_t length = eap != nullptr ? (eap[2] << 8 | eap[3]) : 0;
    seen_f.eap.assign(eap, eap + length);
    seen_f.state.clear();
    seen_f.tunnels = 0;
    seen_f.group.clear();
}

const userEapolBackendHandlersT BACKEND_f = {
    PA_MODULE_ID,
    [](uintptr_t context, const uint8_t *mac, const uint8_t *eap, const uint8_t *state, uint32_t stateLength) {
        Seen(context, mac, eap);
        seen_f.state.assign(state, state + stateLength);
    },
    [](uintptr_t context, const uint8_t *mac, const uint8_t *eap, const utlQueueT *tunnels) {
        Seen(context, mac, eap);
        for (const utlQueueT *link = tunnels->next; link != tunnels; link = link->next)
            ++seen_f.tunnels;
        const auto *first = reinterpret_cast<const radiusTunnelT *>(tunnels->next);
        if (seen_f.tunnels > 0 && first->groups.next != &first->groups)
            seen_f.group = reinterpret_cast<const radiusTunnelGroupT *>(first->groups.next)->text;
    },
    [](uintptr_t context, const uint8_t *mac, const uint8_t *eap) { Seen(context, mac, eap); },
    nullptr,
    nullptr,
    [](uintptr_t context, const uint8_t *) {
        ++seen_f.notifies;
        seen_f.context = context;
    },
};

void BackendRecord()
{
    seen_f = {};
    ASSERT_EQ(userEapolBackendRegister(&BACKEND_f), 1u);
}

radiusAttrT Bytes(uint8_t type, const std::vector<uint8_t> &value)
{
    return {type, value};
}

void EapSend()
{
    const std::vector<uint8_t> eap = Eap(20, 2);
    ASSERT_EQ(radiusEapRequestSend("supplicant", USER_REQUESTER_PORTAUTH, 0x51, 7, RADIUS_NAS_PORT_TYPE_ETHERNET, 0x77,
                                   MAC_f, static_cast<uint32_t>(eap.size()), eap.data(), nullptr, 0, nullptr, 0),
              RADIUS_SEND_OK);
}

TEST_F(radiusTest, AFailingResponseIsDroppedAndTheRequestKeepsItsTimerAndRetransmissions)
{
    struct caseT {
        const char *name;
        bool eap;  // an 802.1X request, answered by a Challenge carrying EAP
        std::function<void(std::vector<uint8_t> &, const radiusSentT &, uint32_t &, uint16_t &)> spoil;
        uint32_t radiusDropCountsT::*counter;
    };
    using bytesT = std::vector<uint8_t>;
    const caseT cases[] = {
        {"from another address", false, [](bytesT &, const radiusSentT &, uint32_t &source, uint16_t &) {
             source = RADIUS_TEST_B;
         }, &radiusDropCountsT::unknown},
        {"from another port", false, [](bytesT &, const radiusSentT &, uint32_t &, uint16_t &port) { port = 1700; },
         &radiusDropCountsT::unknown},
        {"another identifier", false, [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b[1] ^= 1;
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::unknown},
        {"an Accounting-Response", false, [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b[0] = RADIUS_CODE_ACCOUNTING_RESPONSE;
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::unknown},
        {"an unknown code", false, [](bytesT &b, const radiusSentT &, uint32_t &, uint16_t &) { b[0] = 7; },
         &radiusDropCountsT::badCode},
        {"a wrong Response Authenticator", false, [](bytesT &b, const radiusSentT &, uint32_t &, uint16_t &) {
             b[4] ^= 0x80;
         }, &radiusDropCountsT::badAuthenticator},
        {"signed with another secret", false, [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             radiusTest::Sign(b, to, "not-the-secret");
         }, &radiusDropCountsT::badAuthenticator},
        {"a length field beyond the datagram", false, [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b[3] = static_cast<uint8_t>(b[3] + 4);
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::badLength},
        {"an attribute running past the packet", false,
         [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b.insert(b.end(), {18, 12, 'h', 'i'});
             b[3] = static_cast<uint8_t>(b.size());
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::badLength},
        {"an attribute of length 1", false, [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b.insert(b.end(), {18, 1, 0, 0});
             b[3] = static_cast<uint8_t>(b.size());
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::badLength},
        {"shorter than a header", false, [](bytesT &b, const radiusSentT &, uint32_t &, uint16_t &) { b.resize(19); },
         &radiusDropCountsT::badLength},
        {"EAP without Message-Authenticator", true, [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b.resize(b.size() - 18);
             b[3] = static_cast<uint8_t>(b.size());
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::badAuthenticator},
        {"EAP with a wrong Message-Authenticator", true,
         [](bytesT &b, const radiusSentT &to, uint32_t &, uint16_t &) {
             b.back() ^= 1;
             radiusTest::Sign(b, to);
         }, &radiusDropCountsT::badAuthenticator},
    };
    Server(RADIUS_TEST_A);
    radiusDebugFlags_g = RADIUS_DEBUG_ERROR;
    radiusDebugHandle_g = 16;
    BackendRecord();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        radiusRequestsPurge();
        seen_f = {};
        authT auth;
        if (c.eap)
            EapSend();
        else
            ASSERT_EQ(Start(auth, "erin", "pw"), 1u);
        std::vector<radiusSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t> good =
            c.eap ? Response(sent[0], RADIUS_CODE_ACCESS_CHALLENGE, {Bytes(RADIUS_ATTR_EAP_MESSAGE, Eap(10))}, true)
                  : Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT, {radiusU32(RADIUS_ATTR_SERVICE_TYPE, 1)});
        std::vector<uint8_t> bad = good;
        uint32_t source = RADIUS_TEST_A;
        uint16_t port = RADIUS_AUTH_PORT_DEFAULT;
        c.spoil(bad, sent[0], source, port);
        const radiusDropCountsT before = radiusDropCounts_g;
        Output();
        Deliver(bad, source, port);
        EXPECT_EQ(radiusDropCounts_g.*c.counter, before.*c.counter + 1);
        EXPECT_TRUE(Has(Output(), "RADIUS ERROR Rx:"));
        EXPECT_TRUE(auth.answers.empty());
        EXPECT_EQ(seen_f.dispatches, 0u);
        ASSERT_EQ(Outstanding(), 1u);
        EXPECT_NE(utlTimerIsRunning(&radiusRequestListNext(nullptr)->timer), 0u);
        // The request is still retransmitted, and its server's real answer taken.
        Seconds(1);
        sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        Deliver(good, RADIUS_TEST_A);
        EXPECT_EQ(Outstanding(), 0u);
        EXPECT_EQ(c.eap ? seen_f.dispatches : static_cast<uint32_t>(auth.answers.size()), 1u);
    }
}

TEST_F(radiusTest, UnknownIdentifierIsReportedWithThePacket)
{
    Server(RADIUS_TEST_A);
    authT auth;
    ASSERT_EQ(Start(auth, "erin", "pw"), 1u);
    const std::vector<radiusSentT> sent = Sent();
    std::vector<uint8_t> bad = Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT, {});
    bad[1] = static_cast<uint8_t>(bad[1] + 1);
    Deliver(bad, RADIUS_TEST_A);
    EXPECT_EQ(Output(), "") << "nothing printed without error debugging";
    radiusDebugFlags_g = RADIUS_DEBUG_ERROR;
    radiusDebugHandle_g = 16;
    Deliver(bad, RADIUS_TEST_A);
    const std::string text = Output();
    EXPECT_TRUE(Has(text, "\r\nRADIUS ERROR Rx: Server:198.18.9.2 \r\n")) << text;
    EXPECT_TRUE(Has(text, "unknown, PKT:\r\n")) << text;
    EXPECT_EQ(Outstanding(), 1u);
}

TEST_F(radiusTest, LoginResultsFromAcceptAndReject)
{
    Server(RADIUS_TEST_A);
    radiusAcctSessionCounter_g = 0x2a;
    authT accepted;
    accepted.request.attributesWanted = USER_ATTR_ADDRESS;
    ASSERT_EQ(Start(accepted, "frank", "pw"), 1u);
    std::vector<radiusSentT> sent = Sent();
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT,
                     {radiusU32(RADIUS_ATTR_SERVICE_TYPE, 7), radiusU32(RADIUS_ATTR_FRAMED_IP_ADDRESS, 0xC6120932),
                      radiusU32(RADIUS_ATTR_FRAMED_IP_NETMASK, 0xFFFFFF00), radiusU32(RADIUS_ATTR_IDLE_TIMEOUT, 300),
                      radiusU32(RADIUS_ATTR_SESSION_TIMEOUT, 600), radiusText(RADIUS_ATTR_CALLBACK_NUMBER, "12345"),
                      radiusText(RADIUS_ATTR_FRAMED_ROUTE, "bad"),
                      radiusText(RADIUS_ATTR_FRAMED_ROUTE, "198.18.10.0/24 198.18.9.254 3"),
                      radiusText(RADIUS_ATTR_FRAMED_ROUTE, "10.1.0.0 198.18.9.253 1"),
                      radiusText(RADIUS_ATTR_FRAMED_ROUTE, "10.2.0.0 198.18.9.252 1")}),
            RADIUS_TEST_A);
    ASSERT_EQ(accepted.answers.size(), 1u);
    const userAuthResultT &result = accepted.answers[0];
    EXPECT_EQ(result.code, USER_AUTH_OK);
    EXPECT_EQ(result.source, USER_METHOD_RADIUS);
    EXPECT_EQ(result.serviceType, 7u);
    EXPECT_EQ(result.ipAddress, 0xC6120932u);
    EXPECT_EQ(result.netmask, 0xFFFFFF00u);
    EXPECT_EQ(result.idleTimeout, 300u);
    EXPECT_EQ(result.sessionTimeout, 600u);
    EXPECT_STREQ(result.callbackNumber, "12345");
    EXPECT_STREQ(result.accountingSessionId, "0000002afr");
    // The first two routes that parse; a classful mask without a length.
    EXPECT_EQ(result.routes[0].destination, 0xC6120A00u);
    EXPECT_EQ(result.routes[0].mask, 0xFFFFFF00u);
    EXPECT_EQ(result.routes[0].nextHop, 0xC61209FEu);
    EXPECT_EQ(result.routes[0].metric, 3u);
    EXPECT_EQ(result.routes[1].destination, 0x0A010000u);
    EXPECT_EQ(result.routes[1].mask, 0xFF000000u);

}

// What the next method of a request was handed when RADIUS rejected it.
uint32_t handedCode_f = 0;

TEST_F(radiusTest, ARejectIsABadPasswordUnlessAMethodThatCanAnswerIsLeft)
{
    Server(RADIUS_TEST_A);
    const userAuthMethodsT saved = userAuthMethods_g;
    struct caseT {
        const char *name;
        uint8_t code;          // Reject, or a Challenge, which counts as one
        uint32_t methods;      // left in the request after RADIUS's turn
        uint32_t tacacsServers;
        uint32_t handed;       // the code the next method saw (0: none ran)
        uint32_t final;
    };
    const caseT cases[] = {
        {"no method left", RADIUS_CODE_ACCESS_REJECT, 0, 0, 0, USER_AUTH_BAD_PASSWORD},
        {"a Challenge", RADIUS_CODE_ACCESS_CHALLENGE, 0, 0, 0, USER_AUTH_BAD_PASSWORD},
        // TACACS's bit is left, but no TACACS server could answer.
        {"TACACS without a server", RADIUS_CODE_ACCESS_REJECT, USER_METHOD_TACACS, 0, 0, USER_AUTH_BAD_PASSWORD},
        {"TACACS with a server", RADIUS_CODE_ACCESS_REJECT, USER_METHOD_TACACS, 1, USER_AUTH_NO_SUCH_USER,
         USER_AUTH_NO_SUCH_USER},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        static uint32_t servers = 0;
        servers = c.tacacsServers;
        handedCode_f = 0;
        // A scripted TACACS method: it notes what it is handed and declines.
        userAuthMethods_g.tacacs = {[]() { return servers; },
                                    [](userAuthRequestT *request) {
                                        handedCode_f = request->result->code;
                                        return 0u;
                                    },
                                    nullptr, nullptr, nullptr, nullptr};
        authT rejected;
        ASSERT_EQ(Start(rejected, "frank", "bad", 0, c.methods), 1u);
        const std::vector<radiusSentT> sent = Sent();
        Deliver(Response(sent[0], c.code, {}), RADIUS_TEST_A);
        ASSERT_EQ(rejected.answers.size(), 1u);
        EXPECT_EQ(handedCode_f, c.handed);
        EXPECT_EQ(rejected.answers[0].code, c.final);
    }
    userAuthMethods_g = saved;
}

TEST_F(radiusTest, AnAdministrativeAcceptInSecureModePassesTheRemoteOfficerCheck)
{
    Server(RADIUS_TEST_A);
    struct caseT {
        uint32_t secure;
        uint32_t serviceType;
        uint32_t requester;  // HTTP without a peer is refused in secure mode; PPP has no session kind to check
        uint32_t code;
    };
    const caseT cases[] = {
        {0, USER_SERVICE_ADMINISTRATIVE, USER_REQUESTER_HTTP, USER_AUTH_OK},
        {1, USER_SERVICE_ADMINISTRATIVE, USER_REQUESTER_HTTP, USER_AUTH_BAD_PASSWORD},
        {1, USER_SERVICE_ADMINISTRATIVE, USER_REQUESTER_PPP, USER_AUTH_OK},
        {1, USER_SERVICE_LOGIN, USER_REQUESTER_HTTP, USER_AUTH_OK},
    };
    const uint32_t secureBefore = monoAppSecurityMode_g;
    for (const caseT &c : cases) {
        SCOPED_TRACE(testing::Message() << c.secure << " " << c.serviceType << " " << c.requester);
        monoAppSecurityMode_g = c.secure;
        authT auth;
        auth.request.requester = c.requester;
        ASSERT_EQ(Start(auth, "kim", "pw"), 1u);
        const std::vector<radiusSentT> sent = Sent();
        Deliver(Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT, {radiusU32(RADIUS_ATTR_SERVICE_TYPE, c.serviceType)}),
                RADIUS_TEST_A);
        ASSERT_EQ(auth.answers.size(), 1u);
        EXPECT_EQ(auth.answers[0].code, c.code);
    }
    monoAppSecurityMode_g = secureBefore;
}

TEST_F(radiusTest, TheLoginOfASessionThatEndsIsDroppedAndItsServiceRequestEnds)
{
    Server(RADIUS_TEST_A);
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t tty = ttyAttach(&params);
    ASSERT_NE(tty, 0u);
    authT auth;
    ASSERT_EQ(Start(auth, "gina", "pw", tty), 1u);
    ASSERT_EQ(Sent().size(), 1u);
    ttySessionDestroy(tty);
    EXPECT_EQ(Outstanding(), 0u);
    EXPECT_EQ(auth.answers.size(), 1u);
    Seconds(5);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(radiusTest, EapAnswersAreConcatenatedAndHandedTo8021X)
{
    Server(RADIUS_TEST_A);
    BackendRecord();
    const std::vector<uint8_t> joined = Eap(293);
    const std::vector<uint8_t> first(joined.begin(), joined.begin() + 253);
    const std::vector<uint8_t> second(joined.begin() + 253, joined.end());

    // A Challenge: the EAP packet and the last State.
    EapSend();
    std::vector<radiusSentT> sent = Sent();
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_CHALLENGE,
                     {Bytes(RADIUS_ATTR_STATE, {1, 1}), Bytes(RADIUS_ATTR_EAP_MESSAGE, first),
                      Bytes(RADIUS_ATTR_EAP_MESSAGE, second), Bytes(RADIUS_ATTR_STATE, {2, 2, 2})},
                     true),
            RADIUS_TEST_A);
    ASSERT_EQ(seen_f.dispatches, 1u);
    EXPECT_EQ(seen_f.context, 0x77u);
    EXPECT_EQ(seen_f.eap, joined);
    EXPECT_EQ(seen_f.state, (std::vector<uint8_t>{2, 2, 2}));
    EXPECT_EQ(seen_f.mac, std::vector<uint8_t>(MAC_f, MAC_f + 6));

    // An Accept with EAP Success: the packet, no State, the tunnels.
    EapSend();
    sent = Sent();
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT,
                     {Bytes(RADIUS_ATTR_EAP_MESSAGE, Eap(4, 3)),
                      Bytes(RADIUS_ATTR_TUNNEL_PRIVATE_GROUP_ID, {'2', '0'})},
                     true),
            RADIUS_TEST_A);
    ASSERT_EQ(seen_f.dispatches, 2u);
    EXPECT_EQ(seen_f.eap, Eap(4, 3));
    EXPECT_TRUE(seen_f.state.empty());
    EXPECT_EQ(seen_f.tunnels, 1u);
    EXPECT_EQ(seen_f.group, "20");

    // An Accept without EAP is not handed on.
    EapSend();
    sent = Sent();
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT, {}, true), RADIUS_TEST_A);
    EXPECT_EQ(seen_f.dispatches, 2u);
    EXPECT_EQ(Outstanding(), 0u);

    // A Reject's EAP packet becomes a Failure.
    EapSend();
    sent = Sent();
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_REJECT, {Bytes(RADIUS_ATTR_EAP_MESSAGE, Eap(4, 3))}, true),
            RADIUS_TEST_A);
    ASSERT_EQ(seen_f.dispatches, 3u);
    EXPECT_EQ(seen_f.eap.size(), 4u);
    EXPECT_EQ(seen_f.eap[0], 4u);

    // No answer: 802.1X is told.
    EapSend();
    Seconds(3);
    EXPECT_EQ(seen_f.notifies, 1u);
    EXPECT_EQ(Outstanding(), 0u);
}

// The tunnel list a MAC-based Accept hands its owner: Tunnel-Type 13
// (VLAN), Tunnel-Medium-Type 6 (802) and the group "10", all under tag 1;
// a repeat of the group text is not kept twice and a later Tunnel-Type of
// the tag does not replace the first. Every answer, and the silence, frees
// the request.
TEST_F(radiusTest, MacBasedAcceptCarriesItsVlanTunnel)
{
    Server(RADIUS_TEST_A);
    ASSERT_EQ(radiusPapRequestSend("000abc010203", "000abc010203", 0, USER_REQUESTER_PORTAUTH, 0x99, 3,
                                   RADIUS_NAS_PORT_TYPE_ETHERNET, MAC_f, nullptr, 0),
              RADIUS_SEND_OK);
    std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> accept =
        Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT,
                 {Bytes(RADIUS_ATTR_TUNNEL_TYPE, {1, 0, 0, 13}), Bytes(RADIUS_ATTR_TUNNEL_MEDIUM_TYPE, {1, 0, 0, 6}),
                  Bytes(RADIUS_ATTR_TUNNEL_PRIVATE_GROUP_ID, {1, '1', '0'}),
                  Bytes(RADIUS_ATTR_TUNNEL_PRIVATE_GROUP_ID, {1, '1', '0'}), Bytes(RADIUS_ATTR_TUNNEL_TYPE, {1, 0, 0, 3})});
    utlQueueT tunnels;
    utlQueueInitNoLock(&tunnels);
    radiusTunnelsParse(accept.data(), static_cast<uint32_t>(accept.size()), &tunnels);
    ASSERT_NE(tunnels.next, &tunnels);
    EXPECT_EQ(tunnels.next->next, &tunnels) << "one tag, one entry";
    const auto *tunnel = reinterpret_cast<const radiusTunnelT *>(tunnels.next);
    EXPECT_EQ(tunnel->tag, 1u);
    EXPECT_EQ(tunnel->tunnelType, 13);
    EXPECT_EQ(tunnel->mediumType, 6);
    ASSERT_NE(tunnel->groups.next, &tunnel->groups);
    EXPECT_EQ(tunnel->groups.next->next, &tunnel->groups) << "the repeated text is kept once";
    EXPECT_STREQ(reinterpret_cast<const radiusTunnelGroupT *>(tunnel->groups.next)->text, "10");
    radiusTunnelsFree(&tunnels);
    Deliver(accept, RADIUS_TEST_A);
    EXPECT_EQ(Outstanding(), 0u);

    // Reject and silence.
    ASSERT_EQ(radiusPapRequestSend("m", "m", 0, USER_REQUESTER_PORTAUTH, 0x98, 3, 15, MAC_f, nullptr, 0),
              RADIUS_SEND_OK);
    sent = Sent();
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_REJECT, {}), RADIUS_TEST_A);
    EXPECT_EQ(Outstanding(), 0u);
    ASSERT_EQ(radiusPapRequestSend("m", "m", 0, USER_REQUESTER_PORTAUTH, 0x97, 3, 15, MAC_f, nullptr, 0),
              RADIUS_SEND_OK);
    Seconds(3);
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(radiusTest, DecodeShowsThePacketButNeverThePassword)
{
    Server(RADIUS_TEST_A);
    radiusDebugFlags_g = RADIUS_DEBUG_PKT | RADIUS_DEBUG_DECODE;
    radiusDebugHandle_g = 16;
    authT auth;
    ASSERT_EQ(Start(auth, "henry", "pw-of-henry"), 1u);
    const std::vector<radiusSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    std::string text = Output();
    EXPECT_TRUE(Has(text, "\r\nRADIUS raw PKT Tx: Server:198.18.9.2 \r\n")) << text;
    EXPECT_TRUE(Has(text, "\r\nRADIUS DECODE PKT Tx: Server:198.18.9.2 \r\n")) << text;
    EXPECT_TRUE(Has(text, "  Code  ...................Access-Request\r\n")) << text;
    EXPECT_TRUE(Has(text, "  Attribute type  .........User-Name\r\n  Attribute length  .......7\r\n"
                          "  Attribute value  ........henry\r\n"))
        << text;
    EXPECT_TRUE(Has(text, "  Attribute value  ........198.18.9.1\r\n")) << text;
    // The decoded User-Password shows no value, hidden or clear.
    const size_t password = text.find("User-Password\r\n");
    ASSERT_NE(password, std::string::npos);
    const size_t value = text.find("  Attribute value  ........", password);
    EXPECT_EQ(text.substr(value, text.find("\r\n", value) - value), "  Attribute value  ........(not shown)");
    EXPECT_FALSE(Has(text, "pw-of-henry"));
    Deliver(Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT, {radiusU32(RADIUS_ATTR_SERVICE_TYPE, 1)}), RADIUS_TEST_A);
    text = Output();
    EXPECT_TRUE(Has(text, "\r\nRADIUS DECODE PKT Rx: Server:198.18.9.2 \r\n")) << text;
    EXPECT_TRUE(Has(text, "Access-Accept")) << text;
}

TEST_F(radiusTest, PurgeEndsAWaitingLoginAsUnansweredAndDropsPortRequests)
{
    Server(RADIUS_TEST_A);
    authT auth;
    ASSERT_EQ(Start(auth, "ivy", "pw"), 1u);
    ASSERT_EQ(radiusPapRequestSend("m", "m", 0, USER_REQUESTER_PORTAUTH, 0x96, 3, 15, MAC_f, nullptr, 0),
              RADIUS_SEND_OK);
    radiusRequestsPurge();
    EXPECT_EQ(Outstanding(), 0u);
    ASSERT_EQ(auth.answers.size(), 1u) << "the login does not wait for ever";
    EXPECT_EQ(auth.answers[0].code, USER_AUTH_NO_SUCH_USER);
}

TEST_F(radiusTest, TestPacketIsMatchedByIdentifierOnly)
{
    Server(RADIUS_TEST_A);
    radiusDebugFlags_g = RADIUS_DEBUG_ERROR;
    radiusDebugHandle_g = 16;
    authT auth;
    ASSERT_EQ(Start(auth, "jack", "pw"), 1u);
    const std::vector<radiusSentT> sent = Sent();
    std::vector<uint8_t> packet = Response(sent[0], RADIUS_CODE_ACCESS_ACCEPT, {radiusU32(RADIUS_ATTR_SERVICE_TYPE, 1)});
    std::vector<uint8_t> unknown = packet;
    unknown[1] = static_cast<uint8_t>(unknown[1] + 1);
    radiusTestReceive(unknown.data(), static_cast<uint32_t>(unknown.size()));
    std::string text = Output();
    EXPECT_TRUE(Has(text, "\r\nRADIUS ERROR Rx: \r\n\r\nIdentifier  0x")) << text;
    EXPECT_TRUE(Has(text, " unknown, PKT:\r\n")) << text;
    const std::vector<uint8_t> shortPacket(packet.begin(), packet.begin() + 12);
    radiusTestReceive(shortPacket.data(), static_cast<uint32_t>(shortPacket.size()));
    EXPECT_TRUE(Has(Output(), "\r\nRADIUS ERROR Rx: Packet length")) << text;
    EXPECT_TRUE(auth.answers.empty());
    // Without a valid authenticator the test packet is still taken.
    packet[4] ^= 0xFF;
    radiusTestReceive(packet.data(), static_cast<uint32_t>(packet.size()));
    ASSERT_EQ(auth.answers.size(), 1u);
    EXPECT_EQ(auth.answers[0].code, USER_AUTH_OK);
    EXPECT_EQ(Outstanding(), 0u);
}

TEST_F(radiusTest, AccessManagerTraceHasFixedWidthFieldsAndOnlyWithItsOption)
{
    radiusAMT session{};
    std::strcpy(session.traceName, "PORT12");
    session.amState = RADIUS_AM_LOGGED_ON;
    radiusDebugHandle_g = 16;
    radiusDebugFlags_g = RADIUS_DEBUG_PKT | RADIUS_DEBUG_DECODE | RADIUS_DEBUG_ERROR;
    radiusAMTrace("radiusAMLogOn", &session, 0);
    EXPECT_EQ(Output(), "");
    radiusDebugFlags_g = RADIUS_DEBUG_AM;
    radiusAMTrace("radiusAMLogOn", &session, 0);
    session.amState = 9;
    radiusAMTrace("radiusAMStartSentAndMore", &session, 4);
    EXPECT_EQ(Output(), "\r\nradiusAMLogOn     PORT loggedOn      0\r\nradiusAMStartSent PORT ?             4");
}

}  // namespace
