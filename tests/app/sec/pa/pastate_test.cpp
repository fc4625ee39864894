// The authenticator machines of a port and of an attached supplicant,
// driven by EAPOL frames through the frame handlers and by the server's
// answers through the backend handlers. The Access-Requests go out
// through the real access manager and RADIUS client (taken at IP output);
// the machines' timers run on the 1-second tick queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "paint.h"
#include "pastate_int.h"
#include "radius_fixture.h"
#include "userradint.h"
#include "utlpkt.h"

namespace {

constexpr uint8_t EAP_REQUEST_f = 1;
constexpr uint8_t EAP_RESPONSE_f = 2;
constexpr uint8_t EAP_SUCCESS_f = 3;
constexpr uint8_t EAP_FAILURE_f = 4;
constexpr uint8_t EAP_IDENTITY_f = 1;
constexpr uint8_t EAP_MD5_f = 4;
constexpr uint8_t EAPOL_EAP_f = 0;
constexpr uint8_t EAPOL_START_f = 1;
constexpr uint8_t EAPOL_LOGOFF_f = 2;

const uint8_t SUPP_MAC_f[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x11};

std::vector<uint8_t> eap_f(uint8_t code, uint8_t id, int type = -1, const std::string &data = "")
{
    std::vector<uint8_t> packet = {code, id, 0, 0};
    if (type >= 0)
        packet.push_back(static_cast<uint8_t>(type));
    packet.insert(packet.end(), data.begin(), data.end());
    packet[2] = static_cast<uint8_t>(packet.size() >> 8);
    packet[3] = static_cast<uint8_t>(packet.size());
    return packet;
}

// A received EAPOL frame: the packet record the hand-off passes, its data
// the EAPOL header and body.
struct frameT {
    switchPktT packet{};
    std::vector<uint8_t> bytes;

    frameT(uint8_t type, const std::vector<uint8_t> &body, const uint8_t *source = SUPP_MAC_f)
    {
        bytes = {1, type, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
        bytes.insert(bytes.end(), body.begin(), body.end());
        packet.data = bytes.data();
        packet.length = static_cast<uint16_t>(bytes.size());
        std::memcpy(packet.srcMac, source, 6);
    }
};

class paStateTest : public radiusTest {
protected:
    void SetUp() override
    {
        radiusTest::SetUp();
        radiusAMInit();
        server_ = Server(RADIUS_TEST_A);
        paInit();
        // 802.1X on, the handlers registered with the hand-off, before the
        // port has a role: the tests start its machines.
        ASSERT_EQ(paSystemAuthControlSet(1), 1u);
        ifEntry_ = ifCreate();
        ASSERT_NE(ifEntry_, nullptr);
        ifIndex_ = ifEntry_->ifIndex;
        ifOperStatusSet(ifIndex_, 1);
        port_ = paPortCreate(ifEntry_, 1);
        ASSERT_NE(port_, nullptr);
        port_->role = PA_ROLE_AUTHENTICATOR;
        port_->configuredControl = PA_CONTROL_AUTO;
        port_->portControl = PA_CONTROL_AUTO;
        port_->quietPeriod = 5;
        port_->txPeriod = 3;
        port_->serverTimeout = 4;
        port_->suppTimeout = 2;
        if (port_->session == nullptr)
            port_->session =
                radiusAMCreate(PA_MODULE_ID, ifIndex_, ifIndex_, RADIUS_NAS_PORT_TYPE_ETHERNET, 1, 0, "pa");
        ASSERT_NE(port_->session, nullptr);
    }

    void TearDown() override
    {
        radiusRequestsPurge();
        paSystemAuthControlSet(0);
        paPortDestroy(ifIndex_);
        ifDestroy(ifEntry_);
        radiusTest::TearDown();
    }

    void Frame(uint8_t type, const std::vector<uint8_t> &body = {}, const uint8_t *source = SUPP_MAC_f)
    {
        frameT frame(type, body, source);
        switch (type) {
        case EAPOL_START_f:
            paRxStart(ifIndex_, &frame.packet, frame.bytes.data());
            break;
        case EAPOL_LOGOFF_f:
            paRxLogoff(ifIndex_, &frame.packet, frame.bytes.data());
            break;
        default:
            if (body.size() > 4 && body[4] == EAP_IDENTITY_f)
                paRxRespIdentity(ifIndex_, &frame.packet, frame.bytes.data());
            else
                paRxResponse(ifIndex_, &frame.packet, frame.bytes.data());
            break;
        }
    }

    void RespIdentity(uint8_t id, const std::string &name, const uint8_t *source = SUPP_MAC_f)
    {
        Frame(EAPOL_EAP_f, eap_f(EAP_RESPONSE_f, id, EAP_IDENTITY_f, name), source);
    }

    void Response(uint8_t id, const uint8_t *source = SUPP_MAC_f)
    {
        Frame(EAPOL_EAP_f, eap_f(EAP_RESPONSE_f, id, EAP_MD5_f, "0123456789abcdef"), source);
    }

    // The server's answers to the last Access-Request, through the RADIUS
    // client and the hand-off's backend table.
    void Answer(uint8_t code, const std::vector<uint8_t> &eap, const std::string &state = "")
    {
        Take();
        ASSERT_FALSE(last_.bytes.empty());
        std::vector<radiusAttrT> attrs = {{RADIUS_ATTR_EAP_MESSAGE, eap}};
        if (!state.empty())
            attrs.push_back(radiusText(RADIUS_ATTR_STATE, state));
        Deliver(radiusTest::Response(last_, code, attrs, true), last_.destination, last_.destinationPort,
                last_.sourcePort);
    }

    void Challenge(uint8_t id, const std::string &state)
    {
        Answer(RADIUS_CODE_ACCESS_CHALLENGE, eap_f(EAP_REQUEST_f, id, EAP_MD5_f, "challenge"), state);
    }

    void Accept(uint8_t id) { Answer(RADIUS_CODE_ACCESS_ACCEPT, eap_f(EAP_SUCCESS_f, id)); }

    void Reject(uint8_t id) { Answer(RADIUS_CODE_ACCESS_REJECT, eap_f(EAP_FAILURE_f, id)); }

    // The Access-Requests the client sent, kept until Requests() takes them.
    void Take()
    {
        for (radiusSentT &sent : Sent()) {
            if (sent.code() != RADIUS_CODE_ACCESS_REQUEST)
                continue;
            last_ = sent;
            requests_.push_back(sent);
        }
    }

    std::vector<radiusSentT> Requests()
    {
        Take();
        std::vector<radiusSentT> taken;
        taken.swap(requests_);
        return taken;
    }

    static std::string Text(const radiusSentT &sent, uint8_t type)
    {
        auto values = sent.Values(type);
        return values.empty() ? std::string() : std::string(values[0].begin(), values[0].end());
    }

    // Through one challenge to AUTHENTICATED.
    void Authenticate()
    {
        paPortInitialize(port_);
        RespIdentity(port_->currentId, "alice");
        Challenge(static_cast<uint8_t>(port_->currentId + 1), "st");
        Response(port_->currentId);
        Accept(static_cast<uint8_t>(port_->currentId + 1));
        ASSERT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATED);
        Requests();
    }

    radiusServerT *server_ = nullptr;
    radiusSentT last_;
    std::vector<radiusSentT> requests_;
    ifRecordT *ifEntry_ = nullptr;
    uint32_t ifIndex_ = 0;
    paPortT *port_ = nullptr;
};

// The whole road: initialize pulse, EAP Failure and Request/Identity, the
// identity to the server, the challenge relayed and its State given back,
// the Accept whose Success identifier is currentId + 1 sent with currentId,
// the port authorised.
TEST_F(paStateTest, AuthenticatesThroughAChallenge)
{
    paPortInitialize(port_);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->backendState, PA_BACKEND_IDLE);
    EXPECT_EQ(port_->authStats.eapolReqIdFramesTx, 1u);
    EXPECT_EQ(port_->authStats.eapolFramesTx, 2u);  // the Failure and the Request/Identity
    EXPECT_EQ(port_->currentId, 1);

    RespIdentity(1, "alice");
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATING);
    EXPECT_EQ(port_->backendState, PA_BACKEND_RESPONSE);
    EXPECT_EQ(std::string(port_->identity), "alice");
    EXPECT_EQ(std::memcmp(port_->suppMac, SUPP_MAC_f, 6), 0);
    std::vector<radiusSentT> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Text(requests[0], RADIUS_ATTR_USER_NAME), "alice");
    EXPECT_EQ(requests[0].Values(RADIUS_ATTR_EAP_MESSAGE),
              (std::vector<std::vector<uint8_t>>{eap_f(EAP_RESPONSE_f, 1, EAP_IDENTITY_f, "alice")}));
    EXPECT_TRUE(requests[0].Values(RADIUS_ATTR_STATE).empty());

    Challenge(2, "st");
    EXPECT_EQ(port_->backendState, PA_BACKEND_REQUEST);
    EXPECT_EQ(port_->authStats.eapolReqFramesTx, 1u);
    EXPECT_EQ(port_->currentId, 2);

    Response(2);
    requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Text(requests[0], RADIUS_ATTR_STATE), "st");
    EXPECT_EQ(Outstanding(), 1u);

    Accept(3);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATED);
    EXPECT_EQ(port_->backendState, PA_BACKEND_IDLE);
    EXPECT_EQ(port_->portStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(port_->reason, PA_REASON_SERVER_AUTH);
    // The Success went with identifier 2; AUTHENTICATED moved on to 3.
    EXPECT_EQ(port_->currentId, 3);
    EXPECT_EQ(port_->authStats.eapolRespIdFramesRx, 1u);
    EXPECT_EQ(port_->authStats.eapolRespFramesRx, 1u);
}

// A response whose identifier is not currentId is kept but moves nothing;
// any Success identifier other than currentId + 1 replaces currentId.
TEST_F(paStateTest, IdentifiersFromSupplicantAndServer)
{
    paPortInitialize(port_);
    RespIdentity(1, "alice");
    Challenge(2, "");
    Requests();
    Response(7);
    EXPECT_EQ(port_->backendState, PA_BACKEND_REQUEST);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(port_->suppResponse[1], 7);
    Response(2);
    EXPECT_EQ(Requests().size(), 1u);
    Accept(9);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATED);
    EXPECT_EQ(port_->currentId, 10);
}

// A reject holds the port for quietPeriod (0: not at all), then a new
// attempt starts with a Request/Identity; frames while held change nothing.
TEST_F(paStateTest, RejectHoldsThePortForQuietPeriod)
{
    for (uint32_t quiet : {5u, 0u}) {
        SCOPED_TRACE(quiet);
        port_->quietPeriod = quiet;
        paPortInitialize(port_);
        RespIdentity(port_->currentId, "mallory");
        Requests();
        uint32_t sentBefore = port_->authStats.eapolReqIdFramesTx;
        Reject(static_cast<uint8_t>(port_->currentId + 1));
        EXPECT_EQ(port_->portStatus, PA_STATUS_UNAUTHORISED);
        EXPECT_EQ(port_->reason, PA_REASON_SERVER_REJECT);
        if (quiet == 0) {
            EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
            EXPECT_EQ(port_->authStats.eapolReqIdFramesTx, sentBefore + 1);
            continue;
        }
        EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_HELD);
        RespIdentity(port_->currentId, "mallory");
        Frame(EAPOL_START_f);
        EXPECT_TRUE(Requests().empty());
        Seconds(quiet - 1);
        EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_HELD);
        Seconds(1);
        EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
        EXPECT_EQ(port_->authStats.eapolReqIdFramesTx, sentBefore + 1);
    }
}

// EAPOL-Logoff: unauthorised at once with reason Logoff, and a new
// Request/Identity.
TEST_F(paStateTest, LogoffUnauthorisesAtOnce)
{
    Authenticate();
    uint32_t reqIds = port_->authStats.eapolReqIdFramesTx;
    Frame(EAPOL_LOGOFF_f);
    EXPECT_EQ(port_->portStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port_->reason, PA_REASON_LOGOFF);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->authStats.eapolLogoffFramesRx, 1u);
    EXPECT_EQ(port_->authStats.eapolReqIdFramesTx, reqIds + 1);
}

// Periodic reauthentication keeps the port authorised; a server that does
// not answer within serverTimeout has its request cancelled, and the port
// stays authorised while the PAE goes back to CONNECTING.
TEST_F(paStateTest, ReauthenticationAndServerTimeoutWhileAuthorised)
{
    port_->reAuthEnabled = PA_TRUE;
    port_->reAuthPeriod = 10;
    Authenticate();
    EXPECT_TRUE(utlTimerIsRunning(&port_->reAuthWhen));
    uint32_t reqIds = port_->authStats.eapolReqIdFramesTx;
    Seconds(9);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATED);
    Seconds(1);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->authStats.eapolReqIdFramesTx, reqIds + 1);
    EXPECT_EQ(port_->portStatus, PA_STATUS_AUTHORISED);

    RespIdentity(port_->currentId, "alice");
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Outstanding(), 1u);
    uint32_t framesTx = port_->authStats.eapolFramesTx;
    Seconds(port_->serverTimeout);
    EXPECT_EQ(Outstanding(), 0u);
    EXPECT_EQ(port_->portStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->backendState, PA_BACKEND_IDLE);
    // No EAP Failure: only the new Request/Identity went out.
    EXPECT_EQ(port_->authStats.eapolFramesTx, framesTx + 1);
}

// The reauthentication timer runs only while the port is authorised with
// reauthentication on: switched on later it starts at the next run, and a
// logoff stops it.
TEST_F(paStateTest, ReauthenticationTimerFollowsSettingAndStatus)
{
    Authenticate();
    EXPECT_FALSE(utlTimerIsRunning(&port_->reAuthWhen));
    port_->reAuthEnabled = PA_TRUE;
    port_->reAuthPeriod = 7;
    paPortMachinesRun(port_, 0);
    EXPECT_TRUE(utlTimerIsRunning(&port_->reAuthWhen));
    EXPECT_EQ(utlTimerRemainingGet(&port_->reAuthWhen), 7u);
    Frame(EAPOL_LOGOFF_f);
    EXPECT_FALSE(utlTimerIsRunning(&port_->reAuthWhen));
    Seconds(8);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->reAuthenticate, PA_FALSE);
}

// The client giving up first: reason Server Timeout, an EAP Failure to the
// unauthorised supplicant, and back to CONNECTING.
TEST_F(paStateTest, ClientTimeoutFailsAnUnauthorisedPort)
{
    paPortInitialize(port_);
    RespIdentity(1, "alice");
    uint32_t framesTx = port_->authStats.eapolFramesTx;
    paRadiusTimeout(ifIndex_, SUPP_MAC_f);
    EXPECT_EQ(port_->reason, PA_REASON_SERVER_TIMEOUT);
    EXPECT_EQ(port_->sessionId, PA_SESSION_NONE);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->authStats.eapolFramesTx, framesTx + 2);  // Failure, Request/Identity
}

// No supplicant: Request/Identity with reAuthCount 1, 2 and 3 txPeriod
// apart, then DISCONNECTED (EAP Failure) and at once CONNECTING again.
TEST_F(paStateTest, SilentSupplicantCyclesThroughDisconnected)
{
    paPortInitialize(port_);
    EXPECT_EQ(port_->reAuthCount, 1);
    Seconds(port_->txPeriod);
    EXPECT_EQ(port_->reAuthCount, 2);
    EXPECT_EQ(port_->currentId, 1);
    Seconds(port_->txPeriod);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->reAuthCount, 1);
    EXPECT_EQ(port_->currentId, 2);
    EXPECT_EQ(port_->authStats.eapolReqIdFramesTx, 4u);
    EXPECT_EQ(port_->authStats.eapolFramesTx, 6u);
}

// A supplicant that does not answer a relayed request: maxReq relays, then
// TIMEOUT, an EAP Failure, and back to CONNECTING.
TEST_F(paStateTest, SilentSupplicantAfterChallenge)
{
    paPortInitialize(port_);
    RespIdentity(1, "alice");
    Challenge(2, "");
    Seconds(port_->suppTimeout);
    EXPECT_EQ(port_->backendState, PA_BACKEND_REQUEST);
    EXPECT_EQ(port_->authStats.eapolReqFramesTx, 2u);
    Seconds(port_->suppTimeout);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->backendState, PA_BACKEND_IDLE);
}

// A Start loop while the identity is with the server: one Access-Request,
// the Starts counted and dropped; once the server has answered, a Start
// restarts the exchange as usual.
TEST_F(paStateTest, StartFloodSendsOneAccessRequest)
{
    paPortInitialize(port_);
    RespIdentity(1, "alice");
    ASSERT_EQ(Requests().size(), 1u);
    uint32_t dropped = paStartsDropped_g;
    for (int i = 0; i < 200; ++i) {
        Frame(EAPOL_START_f);
        RespIdentity(port_->currentId, "alice");
    }
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Outstanding(), 1u);
    EXPECT_EQ(port_->authStats.eapolStartFramesRx, 200u);
    EXPECT_EQ(paStartsDropped_g - dropped, 200u);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATING);

    Challenge(2, "st");
    Frame(EAPOL_START_f);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(Outstanding(), 0u);
}

// No RADIUS server: reason No Active Servers and HELD.
TEST_F(paStateTest, NoServerFailsTheAuthentication)
{
    radiusServerFree(server_);
    paPortInitialize(port_);
    RespIdentity(1, "alice");
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_HELD);
    EXPECT_EQ(port_->reason, PA_REASON_NO_ACTIVE_SERVERS);
}

// 802.1X disabled: FORCEAUTH with an EAP Success, the backend resting;
// every EAPOL-Start is answered with another Success.
TEST_F(paStateTest, DisabledSystemForcesAuthorised)
{
    paSystemAuthControlSet(0);
    paPortInitialize(port_);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_FORCEAUTH);
    EXPECT_EQ(port_->backendState, PA_BACKEND_INITIALIZE);
    EXPECT_EQ(port_->portStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(port_->reason, PA_REASON_FORCED_AUTH);
    uint32_t framesTx = port_->authStats.eapolFramesTx;
    Frame(EAPOL_START_f);
    EXPECT_EQ(port_->authStats.eapolFramesTx, framesTx + 1);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_FORCEAUTH);
}

// Frames the record cannot hold are length errors and change nothing; an
// identity over 64 characters gives an empty user name.
TEST_F(paStateTest, MalformedFramesChangeNothing)
{
    paPortInitialize(port_);
    std::vector<uint8_t> identity = eap_f(EAP_RESPONSE_f, 1, EAP_IDENTITY_f, "alice");
    identity[3] = 40;  // beyond the frame
    Frame(EAPOL_EAP_f, identity);
    Frame(EAPOL_EAP_f, {EAP_RESPONSE_f, 1, 0, 2});  // shorter than its header
    EXPECT_EQ(port_->authStats.eapLengthErrorFramesRx, 2u);
    EXPECT_EQ(port_->authStats.eapolFramesRx, 0u);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
    EXPECT_EQ(port_->suppResponse, nullptr);
    EXPECT_TRUE(Requests().empty());

    RespIdentity(1, std::string(65, 'n'));
    EXPECT_EQ(port_->identity[0], '\0');
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_AUTHENTICATING);
}

// A multi-supplicant port: a new station's Start creates its instance,
// which sends no EAP Failure but two Request/Identity frames with
// identifier 1; each station authenticates on its own and one logging off
// leaves the other authorised.
TEST_F(paStateTest, MultiSupplicantStationsAuthenticateApart)
{
    port_->mode = PA_MODE_MULTI;
    paPortInitialize(port_);
    const uint8_t otherMac[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x22};
    Frame(EAPOL_START_f, {}, SUPP_MAC_f);
    paAttachedSuppT *a = paAttachedSuppFind(ifIndex_, SUPP_MAC_f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->authStats.eapolReqIdFramesTx, 2u);
    EXPECT_EQ(a->authStats.eapolFramesTx, 2u);
    EXPECT_EQ(a->currentId, 1);
    EXPECT_EQ(port_->attachedCount, 1u);

    Frame(EAPOL_START_f, {}, otherMac);
    paAttachedSuppT *b = paAttachedSuppFind(ifIndex_, otherMac);
    ASSERT_NE(b, nullptr);
    for (paAttachedSuppT *s : {a, b}) {
        RespIdentity(s->currentId, s == a ? "alice" : "bob", s->suppMac);
        Accept(static_cast<uint8_t>(s->currentId + 1));
        EXPECT_EQ(s->authPaeState, PA_AUTH_PAE_AUTHENTICATED);
    }
    EXPECT_EQ(port_->authorisedCount, 2u);
    EXPECT_EQ(Requests().size(), 2u);
    // The port's own machines rest.
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_INITIALIZE);

    Frame(EAPOL_LOGOFF_f, {}, SUPP_MAC_f);
    EXPECT_EQ(a->portStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(b->portStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(port_->authorisedCount, 1u);
    // Two Request/Identity frames, the Success, now the Failure and a new
    // Request/Identity.
    EXPECT_EQ(a->authStats.eapolFramesTx, 5u);
}

// With the device's attached supplicants at the limit a new station gets
// nothing, while those attached keep working.
TEST_F(paStateTest, AttachedSupplicantLimit)
{
    port_->mode = PA_MODE_MULTI;
    Frame(EAPOL_START_f, {}, SUPP_MAC_f);
    paAttachedSuppT *a = paAttachedSuppFind(ifIndex_, SUPP_MAC_f);
    ASSERT_NE(a, nullptr);
    uint32_t saved = paModule_g.attachedSuppCount;
    paModule_g.attachedSuppCount = PA_ATTACHED_SUPP_MAX;
    const uint8_t newMac[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x33};
    Frame(EAPOL_START_f, {}, newMac);
    EXPECT_EQ(paAttachedSuppFind(ifIndex_, newMac), nullptr);
    RespIdentity(a->currentId, "alice");
    Accept(static_cast<uint8_t>(a->currentId + 1));
    EXPECT_EQ(a->authPaeState, PA_AUTH_PAE_AUTHENTICATED);
    paModule_g.attachedSuppCount = saved;
}

// PACKET debug: a received frame at the EAPOL and EAP levels, a Key body
// only when the frame holds all of it, and what the port sends.
TEST_F(paStateTest, PacketTrace)
{
    port_->debugFlags = PA_DEBUG_PACKET;
    paPortInitialize(port_);
    Output();
    RespIdentity(1, "alice");
    std::string out = Output();
    EXPECT_NE(out.find("EAPOL Auth Rx: ifIndex=" + std::to_string(ifIndex_) +
                       " src=02-00-5e-00-53-11 ver=1 type=EAP len=10\r\n"
                       "   EAP Auth Rx: ifIndex=" + std::to_string(ifIndex_) +
                       " code=RESPONSE type=IDENTITY id=1 length=10\r\n"),
              std::string::npos)
        << out;

    std::vector<uint8_t> key(44 + 2, 0);
    key[0] = 1;
    key[2] = 2;     // key length
    key[27] = 0x83;  // unicast, index 3
    frameT frame(3, key);
    paRxKey(ifIndex_, &frame.packet, frame.bytes.data());
    out = Output();
    EXPECT_NE(out.find("type=KEY len=46\r\n   EAPOL-KEY: DescType=1 KeyLen=2 "), std::string::npos) << out;
    EXPECT_NE(out.find("index=3 flag=1 "), std::string::npos) << out;
    frameT shortKey(3, std::vector<uint8_t>(10, 0));
    paRxKey(ifIndex_, &shortKey.packet, shortKey.bytes.data());
    out = Output();
    EXPECT_EQ(out.find("EAPOL-KEY"), std::string::npos) << out;
    EXPECT_EQ(port_->authStats.eapolFramesRx, 3u);

    Frame(EAPOL_LOGOFF_f);
    out = Output();
    EXPECT_NE(out.find("EAPOL Auth Tx: ifIndex=" + std::to_string(ifIndex_) +
                       " ver=1 type=EAP len=4\r\n   EAP Auth Tx: code=FAILURE id="),
              std::string::npos)
        << out;
}

// Unknown stations on a multi-supplicant port: force-authorised answers a
// Start with a canned Success (identifier 0 when the frame holds no EAP
// header) and creates nothing; on an auto port a frame other than a Start
// or Response/Identity gets an unsolicited Request/Identity with version 1.
TEST_F(paStateTest, UnknownStationsOnMultiSupplicantPort)
{
    port_->mode = PA_MODE_MULTI;
    port_->debugFlags = PA_DEBUG_PACKET;
    port_->eapolVersion = 2;
    port_->portControl = PA_CONTROL_FORCE_AUTH;
    Output();
    Frame(EAPOL_START_f);
    EXPECT_EQ(paAttachedSuppFind(ifIndex_, SUPP_MAC_f), nullptr);
    std::string out = Output();
    EXPECT_NE(out.find("Supp=02-00-5e-00-53-11 ver=2 type=EAP len=4\r\n   EAP Auth Tx: code=SUCCESS id=0 "),
              std::string::npos)
        << out;

    port_->portControl = PA_CONTROL_AUTO;
    Response(4);
    EXPECT_EQ(paAttachedSuppFind(ifIndex_, SUPP_MAC_f), nullptr);
    out = Output();
    EXPECT_NE(out.find("Supp=02-00-5e-00-53-11 ver=1 type=EAP len=5\r\n   EAP Auth Tx: code=REQUEST "
                       "type=IDENTITY id=0 length=5"),
              std::string::npos)
        << out;
    // A group address is never given a record.
    const uint8_t group[6] = {0x01, 0x00, 0x5e, 0x00, 0x00, 0x01};
    Frame(EAPOL_START_f, {}, group);
    EXPECT_EQ(paAttachedSuppFind(ifIndex_, group), nullptr);
}

}  // namespace
