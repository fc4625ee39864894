// The supplicant PAE of a switch port facing an authenticator: the
// requests arrive through the port's EAP handlers, what it sends is taken
// from the switch's transmit queue, its timers run on the one-second tick.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "if_table.h"
#include "pa_fixture.h"
#include "pastate_int.h"
#include "pasuppint.h"
#include "utlmd5.h"

namespace {

using bytesT = std::vector<uint8_t>;

const uint8_t AUTHENTICATOR_f[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0xaa};
constexpr uint32_t EAPOL_AT_f = 18;  // after the tagged Ethernet header
constexpr uint8_t EAPOL_EAP_f = 0;
constexpr uint8_t EAPOL_START_f = 1;
constexpr uint8_t EAPOL_LOGOFF_f = 2;

bytesT eap_f(uint8_t code, uint8_t id, int type = -1, const bytesT &data = {})
{
    bytesT packet = {code, id, 0, 0};
    if (type >= 0)
        packet.push_back(static_cast<uint8_t>(type));
    packet.insert(packet.end(), data.begin(), data.end());
    packet[2] = static_cast<uint8_t>(packet.size() >> 8);
    packet[3] = static_cast<uint8_t>(packet.size());
    return packet;
}

bytesT text_f(const std::string &text)
{
    return bytesT(text.begin(), text.end());
}

// What left the port: the EAPOL type and, for an EAP frame, the EAP packet.
struct txT {
    uint8_t eapolType;
    bytesT eap;
};

class paSuppTest : public paTest {
protected:
    void SetUp() override
    {
        paTest::SetUp();
        port_ = PortOf(2);
        ASSERT_NE(port_, nullptr);
        ifOperStatusSet(port_->ifIndex, 1);
        port_->startPeriod = 3;
        port_->authPeriod = 4;
        port_->heldPeriod = 2;
        std::strcpy(port_->userName, "alice");
        std::strcpy(port_->password, "wonderland");
        Sent();
    }

    // Role supplicant, 802.1X on: the first EAPOL-Start goes out.
    void Start(uint8_t role = PA_ROLE_SUPPLICANT)
    {
        port_->role = role;
        ASSERT_EQ(paSystemAuthControlSet(1), 1u);
        ASSERT_EQ(port_->suppPaeState, PA_SUPP_PAE_CONNECTING);
    }

    // Through the hand-off's dispatchers, as the receive routines pass it on.
    void Receive(const bytesT &eap)
    {
        bytesT bytes = {1, EAPOL_EAP_f, static_cast<uint8_t>(eap.size() >> 8), static_cast<uint8_t>(eap.size())};
        bytes.insert(bytes.end(), eap.begin(), eap.end());
        switchPktT packet{};
        packet.data = bytes.data();
        packet.length = static_cast<uint16_t>(bytes.size());
        std::memcpy(packet.srcMac, AUTHENTICATOR_f, 6);
        userEapolFrameDispatch(port_->ifIndex, &packet, bytes.data());
    }

    // The frames port 2 sent since the last take, each to the PAE group.
    std::vector<txT> Tx()
    {
        std::vector<txT> out;
        for (const sentT &s : Sent()) {
            EXPECT_EQ(s.display, 2u);
            EXPECT_EQ(bytesT(s.frame.begin(), s.frame.begin() + 6),
                      bytesT(PA_PAE_GROUP_ADDRESS, PA_PAE_GROUP_ADDRESS + 6));
            const uint8_t *eapol = s.frame.data() + EAPOL_AT_f;
            const uint32_t bodyLength = static_cast<uint32_t>(eapol[2]) << 8 | eapol[3];
            out.push_back({eapol[1], bytesT(eapol + 4, eapol + 4 + bodyLength)});
        }
        return out;
    }

    std::vector<uint32_t> LogNumbers()
    {
        std::vector<uint32_t> numbers;
        for (const logRecordedT &record : Logs())
            numbers.push_back(record.format == "No Response from Authenticator : Port=%w"   ? 297
                              : record.format == "No Authenticator Present : Port=%w"      ? 298
                              : record.format == "Supplicant Logoff : Port=%w User=%s"     ? 299
                              : record.format == "Auth Success : Port=%w User=%s MAC=%E"   ? 295
                              : record.format == "Auth Failure : Port=%w User=%s MAC=%E"   ? 296
                                                                                           : 0);
        return numbers;
    }

    static bytesT Md5Value(uint8_t id, const std::string &password, const bytesT &challenge)
    {
        bytesT input = {id};
        input.insert(input.end(), password.begin(), password.end());
        input.insert(input.end(), challenge.begin(), challenge.end());
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        EXPECT_EQ(utlMd5Digest(input.data(), static_cast<uint32_t>(input.size()), digest), 1u);
        return bytesT(digest, digest + UTL_MD5_DIGEST_SIZE);
    }

    paPortT *port_ = nullptr;
};

// No authenticator: EAPOL-Start at 0, startPeriod and twice startPeriod,
// message 297 twice, then 298 and AUTHENTICATED with no further Start.
TEST_F(paSuppTest, MaxStartWithoutAnAuthenticator)
{
    Start();
    Logs();
    std::vector<uint32_t> startsAt;
    for (uint32_t second = 0; second <= 4 * port_->startPeriod; ++second) {
        for (const txT &tx : Tx()) {
            EXPECT_EQ(tx.eapolType, EAPOL_START_f);
            startsAt.push_back(second);
        }
        Seconds(1);
    }
    EXPECT_EQ(startsAt, (std::vector<uint32_t>{0, 3, 6}));
    EXPECT_EQ(LogNumbers(), (std::vector<uint32_t>{297, 297, 298}));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_AUTHENTICATED);
    EXPECT_EQ(port_->suppStats.eapolStartFramesTx, 3u);
}

// Identity, MD5-Challenge, Success: the name in use, the RFC 3748 value
// (identifier, password, challenge) even with the OTP hash set to MD4.
TEST_F(paSuppTest, Md5ExchangeToAuthenticated)
{
    port_->otpHash = PA_OTP_MD4;
    Start();
    Tx();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 7, USER_EAP_TYPE_IDENTITY));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_ACQUIRED);
    std::vector<txT> tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].eap, eap_f(PA_EAP_CODE_RESPONSE, 7, USER_EAP_TYPE_IDENTITY, text_f("alice")));

    const bytesT challenge = text_f("0123456789abcdefXYZ");
    bytesT data = {static_cast<uint8_t>(challenge.size())};
    data.insert(data.end(), challenge.begin(), challenge.end());
    Receive(eap_f(PA_EAP_CODE_REQUEST, 8, USER_EAP_TYPE_MD5, data));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_AUTHENTICATING);
    tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    bytesT expected = {PA_MD5_VALUE_SIZE};
    const bytesT value = Md5Value(8, "wonderland", challenge);
    expected.insert(expected.end(), value.begin(), value.end());
    expected.insert(expected.end(), {'a', 'l', 'i', 'c', 'e'});
    EXPECT_EQ(tx[0].eap, eap_f(PA_EAP_CODE_RESPONSE, 8, USER_EAP_TYPE_MD5, expected));

    Logs();
    Receive(eap_f(PA_EAP_CODE_SUCCESS, 8));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_AUTHENTICATED);
    EXPECT_EQ(LogNumbers(), std::vector<uint32_t>{295});
    EXPECT_TRUE(Tx().empty());
    EXPECT_EQ(port_->suppStats.eapolRespIdFramesTx, 1u);
    EXPECT_EQ(port_->suppStats.eapolRespFramesTx, 1u);
    // A new Request/Identity (reauthentication) starts over from ACQUIRED.
    Receive(eap_f(PA_EAP_CODE_REQUEST, 9, USER_EAP_TYPE_IDENTITY));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_ACQUIRED);
}

// Failure: HELD for heldPeriod, then a new EAPOL-Start; heldPeriod 0 goes
// on to CONNECTING in the run that entered HELD. An authenticator that
// stops asking sends the port back to CONNECTING after authPeriod.
TEST_F(paSuppTest, FailureHoldsAndSilenceRestarts)
{
    Start();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 1, USER_EAP_TYPE_IDENTITY));
    Tx();
    Logs();
    Receive(eap_f(PA_EAP_CODE_FAILURE, 1));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_HELD);
    EXPECT_EQ(LogNumbers(), std::vector<uint32_t>{296});
    Seconds(port_->heldPeriod - 1);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_HELD);
    EXPECT_TRUE(Tx().empty());
    Seconds(1);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_CONNECTING);
    std::vector<txT> tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].eapolType, EAPOL_START_f);

    port_->heldPeriod = 0;
    Receive(eap_f(PA_EAP_CODE_REQUEST, 2, USER_EAP_TYPE_IDENTITY));
    Receive(eap_f(PA_EAP_CODE_FAILURE, 2));
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_CONNECTING);

    Receive(eap_f(PA_EAP_CODE_REQUEST, 3, USER_EAP_TYPE_IDENTITY));
    Tx();
    Logs();
    Seconds(port_->authPeriod);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_CONNECTING);
    EXPECT_EQ(LogNumbers(), std::vector<uint32_t>{297});
    tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].eapolType, EAPOL_START_f);
}

// Disabling 802.1X sends one EAPOL-Logoff (message 299 with the user
// name) and leaves the machine in DISCONNECTED; enabling starts it again.
TEST_F(paSuppTest, DisableLogsOffOnce)
{
    Start();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 1, USER_EAP_TYPE_IDENTITY));
    Tx();
    Logs();
    ASSERT_EQ(paSystemAuthControlSet(0), 1u);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_DISCONNECTED);
    std::vector<txT> tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].eapolType, EAPOL_LOGOFF_f);
    std::vector<logRecordedT> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].text.find("Supplicant Logoff : Port=2 User=alice"), std::string::npos) << logs[0].text;
    Seconds(10);
    EXPECT_TRUE(Tx().empty());
    ASSERT_EQ(paSystemAuthControlSet(1), 1u);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_CONNECTING);
}

// Role both: the port sends its own EAPOL-Start and its authenticator's
// Request/Identity.
TEST_F(paSuppTest, RoleBothRunsBothMachines)
{
    port_->configuredControl = PA_CONTROL_AUTO;
    Start(PA_ROLE_BOTH);
    std::vector<uint8_t> types;
    bool requestIdentity = false;
    for (const txT &tx : Tx()) {
        types.push_back(tx.eapolType);
        requestIdentity |= tx.eapolType == EAPOL_EAP_f && tx.eap.size() > 4 && tx.eap[0] == PA_EAP_CODE_REQUEST &&
                           tx.eap[4] == USER_EAP_TYPE_IDENTITY;
    }
    EXPECT_NE(std::find(types.begin(), types.end(), EAPOL_START_f), types.end());
    EXPECT_TRUE(requestIdentity);
    EXPECT_EQ(port_->authPaeState, PA_AUTH_PAE_CONNECTING);
}

// Link loss takes the machine to DISCONNECTED with its timers stopped; the
// link back starts it again with an EAPOL-Start.
TEST_F(paSuppTest, LinkLossDisconnectsAndLinkUpStartsAgain)
{
    Start();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 1, USER_EAP_TYPE_IDENTITY));
    ASSERT_TRUE(utlTimerIsRunning(&port_->authWhile));
    Tx();
    ifOperStatusSet(port_->ifIndex, 2);
    paIfStateCallback(IF_STATUS_DOWN, IF_STATUS_UP, port_->ifIndex, 0);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_DISCONNECTED);
    EXPECT_FALSE(utlTimerIsRunning(&port_->authWhile));
    Seconds(port_->authPeriod + port_->startPeriod);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_DISCONNECTED);
    EXPECT_TRUE(Tx().empty());
    ifOperStatusSet(port_->ifIndex, 1);
    paIfStateCallback(IF_STATUS_UP, IF_STATUS_DOWN, port_->ifIndex, 0);
    EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_CONNECTING);
    const std::vector<txT> tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    EXPECT_EQ(tx[0].eapolType, EAPOL_START_f);
}

// The credentials: the port's when its name is set (an empty port password
// is an empty password), else the global name and password together.
TEST_F(paSuppTest, CredentialsInUse)
{
    const bytesT challenge = text_f("abcdefghijklmnop");
    bytesT data = {16};
    data.insert(data.end(), challenge.begin(), challenge.end());
    const bytesT request = eap_f(PA_EAP_CODE_REQUEST, 4, USER_EAP_TYPE_MD5, data);
    struct caseT {
        const char *portName;
        const char *portPassword;
        std::string name;
        std::string password;
    } cases[] = {
        {"alice", "", "alice", ""},
        {"", "ignored", "globaluser", "globalsecret"},
    };
    std::strcpy(paModule_g.suppUserName, "globaluser");
    std::strcpy(paModule_g.suppPassword, "globalsecret");
    for (const caseT &c : cases) {
        std::strcpy(port_->userName, c.portName);
        std::strcpy(port_->password, c.portPassword);
        paSuppCredT cred;
        paSuppCredGet(port_, &cred);
        uint8_t out[PA_SUPP_RESPONSE_MAX];
        uint32_t length = 0;
        ASSERT_EQ(paSuppResponseBuild(&cred, request.data(), 4, out, &length), PA_SUPP_OK);
        bytesT expected = {16};
        const bytesT value = Md5Value(4, c.password, challenge);
        expected.insert(expected.end(), value.begin(), value.end());
        expected.insert(expected.end(), c.name.begin(), c.name.end());
        EXPECT_EQ(bytesT(out, out + length), eap_f(PA_EAP_CODE_RESPONSE, 4, USER_EAP_TYPE_MD5, expected)) << c.name;
    }
}

// Every method and request type: the MD5 and OTP answers, a Nak proposing
// the method otherwise, and a Nak (never a computation with a clipped
// value) for an OTP challenge whose sequence or seed is out of bounds.
TEST_F(paSuppTest, ResponsesByMethodAndRequest)
{
    constexpr int NAK_MD5 = -4;
    constexpr int NAK_OTP = -5;
    constexpr int OTP = 1;
    constexpr int NOTHING = 0;
    struct caseT {
        uint8_t method;
        uint8_t type;
        std::string data;
        int answer;  // NAK_*, OTP or NOTHING
        uint32_t sequence;
        const char *seed;
    } cases[] = {
        {PA_METHOD_STANDARD, 13, "tls", NAK_MD5, 0, ""},
        {PA_METHOD_STANDARD, USER_EAP_TYPE_OTP, "otp-md5 487 dog2", NAK_MD5, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_MD5, std::string("\x01x", 2), NAK_OTP, 0, ""},
        {PA_METHOD_OTP, 6, "gtc", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 487 dog2", OTP, 487, "dog2"},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "Challenge: OTP-MD5\t99  TeSt ext", OTP, 99, "test"},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 9999 abcdefghijklmnop", OTP, 9999, "abcdefghijklmnop"},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "no challenge here", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 0 dog2", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 10000 dog2", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 4294967297 dog2", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 dog2", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 487", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 487 abcdefghijklmnopq", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-md5 487 do-g2", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp-", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "otp\rmd5 487 dog2", NAK_OTP, 0, ""},
        {PA_METHOD_OTP, USER_EAP_TYPE_OTP, "", NAK_OTP, 0, ""},
        // An MD5-Challenge whose value-size overruns the packet, or is 0.
        {PA_METHOD_STANDARD, USER_EAP_TYPE_MD5, std::string("\x10short", 6), NOTHING, 0, ""},
        {PA_METHOD_STANDARD, USER_EAP_TYPE_MD5, std::string("\x00", 1), NOTHING, 0, ""},
        {PA_METHOD_STANDARD, USER_EAP_TYPE_MD5, "", NOTHING, 0, ""},
    };
    for (const caseT &c : cases) {
        const paSuppCredT cred = {"alice", "a pass phrase", c.method, PA_OTP_MD5};
        const bytesT request = eap_f(PA_EAP_CODE_REQUEST, 9, c.type, text_f(c.data));
        uint8_t out[PA_SUPP_RESPONSE_MAX];
        uint32_t length = 0;
        const uint32_t status = paSuppResponseBuild(&cred, request.data(), 9, out, &length);
        const bytesT got(out, out + length);
        if (c.answer == NOTHING) {
            EXPECT_EQ(status, PA_SUPP_MALFORMED) << c.data;
            EXPECT_EQ(length, 0u) << c.data;
        } else if (c.answer == OTP) {
            char seed[SKEY_SEED_LENGTH_MAX + 1];
            std::strcpy(seed, c.seed);
            char text[SKEY_OTP_TEXT_SIZE];
            ASSERT_NE(skeyOtpCompute(text, c.sequence, seed, "a pass phrase", 1), nullptr);
            EXPECT_EQ(got, eap_f(PA_EAP_CODE_RESPONSE, 9, USER_EAP_TYPE_OTP, text_f(text))) << c.data;
        } else {
            EXPECT_EQ(got, eap_f(PA_EAP_CODE_RESPONSE, 9, USER_EAP_TYPE_NAK, {uint8_t(-c.answer)})) << c.data;
        }
    }
}

// A Request of a method the supplicant does not have, whether the hand-off
// has a slot for it (GTC, TLS) or not (EAP-MSCHAPv2, an expanded type), is
// refused with a Nak proposing the port's method.
TEST_F(paSuppTest, EveryOtherMethodGetsANak)
{
    Start();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 1, USER_EAP_TYPE_IDENTITY));
    Tx();
    const struct {
        uint8_t type;
        std::string data;
    } cases[] = {{USER_EAP_TYPE_GTC, "Password: "}, {USER_EAP_TYPE_TLS, " "}, {26, "challenge"}, {26, ""},
                 {254, "vendor"}};
    uint8_t id = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Receive(eap_f(PA_EAP_CODE_REQUEST, id, c.type, text_f(c.data)));
        EXPECT_EQ(port_->suppPaeState, PA_SUPP_PAE_AUTHENTICATING);
        const std::vector<txT> tx = Tx();
        ASSERT_EQ(tx.size(), 1u);
        EXPECT_EQ(tx[0].eap, eap_f(PA_EAP_CODE_RESPONSE, id, USER_EAP_TYPE_NAK, {USER_EAP_TYPE_MD5}));
        ++id;
    }
}

// The OTP path on the wire, with the MD4 hash: Identity, then the OTP
// challenge answered with the calculator's words for the port's pass phrase.
TEST_F(paSuppTest, OtpExchangeOnTheWire)
{
    port_->passwordMethod = PA_METHOD_OTP;
    port_->otpHash = PA_OTP_MD4;
    Start();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 1, USER_EAP_TYPE_IDENTITY));
    Tx();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 2, USER_EAP_TYPE_OTP, text_f("otp-md4 487 dog2")));
    std::vector<txT> tx = Tx();
    ASSERT_EQ(tx.size(), 1u);
    char seed[] = "dog2";
    char text[SKEY_OTP_TEXT_SIZE];
    ASSERT_NE(skeyOtpCompute(text, 487, seed, "wonderland", 0), nullptr);
    EXPECT_EQ(tx[0].eap, eap_f(PA_EAP_CODE_RESPONSE, 2, USER_EAP_TYPE_OTP, text_f(text)));
    EXPECT_EQ(port_->previousId, 2);
}

// PACKET and STATE debug follow the exchange (the machine's transitions,
// each response with its type); neither they nor the log ever show the
// password or the one-time password's pass phrase.
TEST_F(paSuppTest, TracesShowTheExchangeButNeverThePassword)
{
    port_->debugFlags = PA_DEBUG_PACKET | PA_DEBUG_STATE;
    cmdDriverCollect();
    Start();
    Receive(eap_f(PA_EAP_CODE_REQUEST, 7, USER_EAP_TYPE_IDENTITY));
    Receive(eap_f(PA_EAP_CODE_REQUEST, 8, USER_EAP_TYPE_MD5, {4, 'a', 'b', 'c', 'd'}));
    port_->passwordMethod = PA_METHOD_OTP;
    Receive(eap_f(PA_EAP_CODE_REQUEST, 9, USER_EAP_TYPE_OTP, text_f("otp-md5 5 seed")));
    Receive(eap_f(PA_EAP_CODE_SUCCESS, 9));
    ASSERT_EQ(paSystemAuthControlSet(0), 1u);
    std::string logs;
    for (const logRecordedT &record : Logs())
        logs += record.text + "\n";
    const std::string out = cmdDriverCollect().text(PA_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(out.find("Supplicant Pae State Change\r\n           From : CONNECTING"), std::string::npos) << out;
    EXPECT_NE(out.find("EAP Supp Tx: code=RESPONSE type=MD5 id=8 length=27"), std::string::npos) << out;
    EXPECT_NE(out.find("EAP Supp Tx: code=RESPONSE type=OTP id=9"), std::string::npos) << out;
    EXPECT_NE(logs.find("Supplicant Logoff : Port=2 User=alice"), std::string::npos) << logs;
    for (const std::string &text : {out, logs})
        EXPECT_EQ(text.find("wonderland"), std::string::npos) << text;
}

}  // namespace
