// SNMPv3 messages through the receive callback and the pipeline's stages:
// discovery and its reports, each failed check with its counter, report
// (with security parameters of its own, not the request's) and log line,
// the digest verified before the time window, the limits of the wire
// fields, and answers signed and encrypted as an independent
// implementation reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "mono.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_engine.h"
#include "snmp_message.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_stats.h"
#include "snmp_usm.h"
#include "snmp_usm_keys.h"
#include "snmp_v3.h"
#include "snmp_v3_message.h"
#include "snmp_v3tab_user.h"
#include "snmp_varbind.h"
#include "sys.h"

namespace {

constexpr uint32_t MANAGER = 0xC6120002;  // 198.18.0.2
constexpr uint32_t AGENT = 0xC6120001;

const bytesT ENGINE = {0x80, 0x00, 0x7E, 0xD9, 0x04, 't', 'e', 's', 't'};

std::vector<bytesT> answers_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    answers_f.emplace_back(data, data + length);
}

// The processing under access control stands in here: every binding gets
// INTEGER 7 and the request is answered.
void answerSevens(snmpRequestT *request)
{
    utlListIterT iterator{};
    if (request->bindings != nullptr && utlListIterInit(&iterator, request->bindings) == 0)
        while (utlListIterValid(&iterator)) {
            auto *binding = reinterpret_cast<snmpVarBindT *>(utlListIterNext(&iterator));
            binding->value.type = SNMP_TYPE_INTEGER;
            binding->value.u.integer = 7;
        }
    snmpV3ResponseSend(request, 0, 0);
}

bytesT datagram(const bytesT &message)
{
    return snmpTestDatagram(message, MANAGER, AGENT);
}

struct testUserT {
    std::string name;
    uint32_t auth, priv;
    bytesT authKey, privKey;
};

class snmpV3MessageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
    }

    void SetUp() override
    {
        monoAppBufferLevelsCompute(0);
        snmpInit();
        snmpWork_g = 0;
        snmpAnswerSenderSet(capture);
        snmpV3AccessHandlerSet(answerSevens);
        ASSERT_EQ(snmpEngineIdSet(ENGINE.data(), static_cast<uint32_t>(ENGINE.size())), 0u);
        snmpAgent_g.enabled = 1;
        free_ = monoAppBufferFreeCountGet();
        sha_ = userAdd("shades", USM_AUTH_SHA, USM_PRIV_DES);
        md5_ = userAdd("md5only", USM_AUTH_MD5, USM_PRIV_NONE);
        plain_ = userAdd("plain", USM_AUTH_NONE, USM_PRIV_NONE);
        answers_f.clear();
        logRecordedTake();
    }

    void TearDown() override
    {
        snmpRxQueueFlush();
        snmpV3AccessHandlerSet(nullptr);
        usmUserDeleteAll();
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_) << "a buffer not given back";
    }

    static testUserT userAdd(const std::string &name, uint32_t auth, uint32_t priv)
    {
        usmUserT *user = nullptr;
        EXPECT_EQ(usmUserCreate(name.c_str(), static_cast<uint32_t>(name.size()), &user), 0u);
        EXPECT_EQ(usmUserAuthProtocolSet(user, auth), 0u);
        EXPECT_EQ(usmUserPrivProtocolSet(user, priv), 0u);
        if (auth != USM_AUTH_NONE)
            EXPECT_EQ(usmUserAuthPasswordSet(user, "authpass12", 10), 0u);
        if (priv != USM_PRIV_NONE)
            EXPECT_EQ(usmUserPrivPasswordSet(user, "privpass12", 10), 0u);
        EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), 0u);
        return {name, auth, priv, bytesT(user->authKey, user->authKey + user->authKeyLength),
                bytesT(user->privKey, user->privKey + user->privKeyLength)};
    }

    // A request of the user at the level its flags name, in time.
    static v3TestMessageT request(const testUserT &user, uint8_t flags)
    {
        v3TestMessageT m;
        m.flags = flags;
        m.engineId = ENGINE;
        m.contextEngineId = ENGINE;
        m.boots = snmpEngineBootsGet();
        m.time = snmpEngineTimeGet();
        m.user = user.name;
        m.authProtocol = user.auth;
        m.authKey = user.authKey;
        m.privKey = user.privKey;
        return m;
    }

    // The message through every stage; the answers it got.
    static std::vector<bytesT> Serve(const bytesT &message)
    {
        answers_f.clear();
        const bytesT packet = datagram(message);
        snmpUdpReceive(packet.data(), 0, 0, nullptr);
        for (int pass = 0; pass < 10 && (snmpWork_g & SNMP_WORK_REQUEST) != 0; ++pass)
            snmpService();
        return answers_f;
    }

    // The one Report the message got: its counter's OID and value.
    static v3TestAnswerT Report(const bytesT &message, const testUserT *user = nullptr)
    {
        const auto answers = Serve(message);
        v3TestAnswerT answer{};
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() == 1)
            EXPECT_TRUE(user != nullptr ? v3TestAnswerRead(answers[0], &answer, user->auth, user->authKey)
                                        : v3TestAnswerRead(answers[0], &answer));
        EXPECT_EQ(answer.pduTag, 0xA8);
        return answer;
    }

    testUserT sha_, md5_, plain_;
    uint32_t free_ = 0;
};

// The contents of a counter's OID with its instance: 1.3.6.1.6.3.15.1.1.n.0
// and 1.3.6.1.6.3.11.2.1.3.0.
bytesT usmStatsOid(uint8_t n)
{
    return {0x2B, 6, 1, 6, 3, 15, 1, 1, n, 0};
}

TEST_F(snmpV3MessageTest, DiscoveryReportsTheEngineAndItsTime)
{
    v3TestMessageT discovery;
    const v3TestAnswerT engine = Report(v3TestMessage(discovery));
    EXPECT_EQ(engine.flags, 0);
    EXPECT_EQ(engine.engineId, ENGINE);
    EXPECT_EQ(engine.boots, snmpEngineBootsGet());
    EXPECT_EQ(engine.requestId, discovery.requestId);
    EXPECT_EQ(engine.msgId, discovery.msgId);
    ASSERT_EQ(engine.names.size(), 1u);
    EXPECT_EQ(engine.names[0], usmStatsOid(4));
    EXPECT_EQ(engine.valueTags[0], 0x41);
    EXPECT_EQ(engine.values[0], 1);

    discovery.pduTag = 0xA7;
    const v3TestAnswerT trap = Report(v3TestMessage(discovery));
    ASSERT_EQ(trap.names.size(), 1u);
    EXPECT_EQ(trap.names[0], (bytesT{0x2B, 6, 1, 6, 3, 11, 2, 1, 3, 0}));
    EXPECT_EQ(snmpUnknownPduHandlersGet(), 1u);

    // The time discovery: signed with the user's key, boots and time 0. The
    // Report is signed too and carries the engine's boots and time.
    v3TestMessageT timed = request(sha_, 0x05);
    timed.boots = 0;
    timed.time = 0;
    const v3TestAnswerT time = Report(v3TestMessage(timed), &sha_);
    EXPECT_EQ(time.flags, 0x01);
    EXPECT_TRUE(time.digestValid);
    EXPECT_EQ(time.boots, snmpEngineBootsGet());
    ASSERT_EQ(time.names.size(), 1u);
    EXPECT_EQ(time.names[0], usmStatsOid(2));
    EXPECT_EQ(usmStats_g.notInTimeWindows, 1u);
}

TEST_F(snmpV3MessageTest, AForgedTimeDiscoveryGetsOnlyAnUnsignedWrongDigestReport)
{
    v3TestMessageT forged = request(sha_, 0x05);
    forged.boots = 0;
    forged.time = 0;
    forged.authKey = md5_.authKey;  // not the user's key
    forged.authKey.resize(20, 0x11);
    const v3TestAnswerT answer = Report(v3TestMessage(forged));
    EXPECT_EQ(answer.flags, 0) << "no report signed for a sender without the key";
    ASSERT_EQ(answer.names.size(), 1u);
    EXPECT_EQ(answer.names[0], usmStatsOid(5));
    EXPECT_EQ(usmStats_g.wrongDigests, 1u);
    EXPECT_EQ(usmStats_g.notInTimeWindows, 0u);
    // Out of the window as well as forged: still a wrong digest.
    forged.boots = snmpEngineBootsGet() + 5;
    forged.time = 99999;
    EXPECT_EQ(Report(v3TestMessage(forged)).names[0], usmStatsOid(5));
    EXPECT_EQ(usmStats_g.notInTimeWindows, 0u);
}

TEST_F(snmpV3MessageTest, EachFailedCheckCountsAndReports)
{
    struct caseT {
        const char *what;
        v3TestMessageT message;
        uint8_t counter;  // usmStats n
        uint8_t flags;    // of the report
    };
    v3TestMessageT otherEngine = request(sha_, 0x07);
    otherEngine.engineId = {0x80, 0x00, 0x00, 0x01, 0x04, 'x'};
    v3TestMessageT unknownUser = request(sha_, 0x05);
    unknownUser.user = "nobody";
    v3TestMessageT privForAuthOnly = request(md5_, 0x07);
    privForAuthOnly.privKey = sha_.privKey;
    v3TestMessageT authForPlain = request(plain_, 0x05);
    authForPlain.authProtocol = USM_AUTH_MD5;
    authForPlain.authKey = md5_.authKey;
    v3TestMessageT wrongPassword = request(md5_, 0x05);
    wrongPassword.authKey[0] ^= 0x01;
    v3TestMessageT shortDigest = request(md5_, 0x05);
    shortDigest.authParamsLength = 11;
    v3TestMessageT late = request(sha_, 0x07);
    late.boots = snmpEngineBootsGet() + 1;
    v3TestMessageT shortCipher = request(sha_, 0x07);
    shortCipher.encryptedOverride = bytesT(20, 0x5A);
    const caseT cases[] = {
        {"another engine ID", otherEngine, 4, 0},
        {"an unknown user", unknownUser, 3, 0},
        {"privacy of an auth-only user", privForAuthOnly, 1, 0x01},
        {"authentication of a user without", authForPlain, 1, 0},
        {"a wrong password", wrongPassword, 5, 0},
        {"11 octets of authentication parameters", shortDigest, 5, 0},
        {"other boots", late, 2, 0x01},
        {"an encryptedPDU of 20 octets", shortCipher, 6, 0},
    };
    for (const caseT &c : cases) {
        const usmStatsT before = usmStats_g;
        const testUserT *signer = c.message.user == md5_.name ? &md5_ : &sha_;
        const v3TestAnswerT answer = Report(v3TestMessage(c.message), signer);
        ASSERT_EQ(answer.names.size(), 1u) << c.what;
        EXPECT_EQ(answer.names[0], usmStatsOid(c.counter)) << c.what;
        EXPECT_EQ(answer.flags, c.flags) << c.what;
        // The report's own security parameters, never the request's: the
        // local engine with its boots and time, no privacy parameters (a
        // report is never encrypted, though the request was), and a digest
        // exactly when signed, made with the user's key.
        EXPECT_EQ(answer.engineId, ENGINE) << c.what;
        EXPECT_EQ(answer.boots, snmpEngineBootsGet()) << c.what;
        EXPECT_LE(snmpEngineTimeGet() - answer.time, 1) << c.what;
        EXPECT_EQ(answer.user, c.message.user) << c.what;
        EXPECT_TRUE(answer.privParams.empty()) << c.what;
        EXPECT_EQ(answer.authParams.size(), (c.flags & 0x01) != 0 ? 12u : 0u) << c.what;
        EXPECT_EQ(answer.digestValid, (c.flags & 0x01) != 0) << c.what;
        const uint32_t counted[] = {0,
                                    usmStats_g.unsupportedSecLevels - before.unsupportedSecLevels,
                                    usmStats_g.notInTimeWindows - before.notInTimeWindows,
                                    usmStats_g.unknownUserNames - before.unknownUserNames,
                                    usmStats_g.unknownEngineIds - before.unknownEngineIds,
                                    usmStats_g.wrongDigests - before.wrongDigests,
                                    usmStats_g.decryptionErrors - before.decryptionErrors};
        for (uint8_t n = 1; n <= 6; ++n)
            EXPECT_EQ(counted[n], n == c.counter ? 1u : 0u) << c.what << " usmStats " << int(n);
        EXPECT_EQ(answer.values[0], (&usmStats_g.unsupportedSecLevels)[c.counter - 1]) << c.what;
    }
}

TEST_F(snmpV3MessageTest, TheTimeWindowIs150SecondsEitherWay)
{
    // Read the engine time again when a second went by while serving.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint32_t now = snmpEngineTimeGet();
        v3TestMessageT ahead = request(md5_, 0x05);
        ahead.time = now + 150;
        const auto accepted = Serve(v3TestMessage(ahead));
        v3TestMessageT beyond = request(md5_, 0x05);
        beyond.time = now + 151;
        const uint32_t windows = usmStats_g.notInTimeWindows;
        const auto rejected = Serve(v3TestMessage(beyond));
        if (snmpEngineTimeGet() != now)
            continue;
        v3TestAnswerT a{}, r{};
        ASSERT_EQ(accepted.size(), 1u);
        ASSERT_TRUE(v3TestAnswerRead(accepted[0], &a, md5_.auth, md5_.authKey));
        EXPECT_EQ(a.pduTag, 0xA2);
        ASSERT_EQ(rejected.size(), 1u);
        ASSERT_TRUE(v3TestAnswerRead(rejected[0], &r, md5_.auth, md5_.authKey));
        EXPECT_EQ(r.pduTag, 0xA8);
        EXPECT_EQ(r.names[0], usmStatsOid(2));
        EXPECT_EQ(usmStats_g.notInTimeWindows, windows + 1);
        EXPECT_TRUE(r.digestValid) << "a report of the time window is signed";
        return;
    }
    FAIL() << "the engine time kept moving";
}

TEST_F(snmpV3MessageTest, AuthenticationFailuresAreLoggedWithTheNameEscaped)
{
    v3TestMessageT odd = request(md5_, 0x01);  // not reportable
    odd.user = std::string("ev\x01l\\", 5);
    EXPECT_TRUE(Serve(v3TestMessage(odd)).empty());
    const auto records = logRecordedTake();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].module, SNMP_MODULE_ID);
    EXPECT_EQ(records[0].type, 11u);
    EXPECT_EQ(records[0].subtype, 2u);
    EXPECT_EQ(records[0].text,
              "SNMP engine failed to authenticate request from 198.18.0.2:40000 for user 'ev\\x01l\\\\'");
}

TEST_F(snmpV3MessageTest, MalformedMessagesAreDroppedAndCounted)
{
    struct caseT {
        const char *what;
        bytesT message;
        uint32_t snmpCountersT::*counter;  // null: an MPD counter below
    };
    v3TestMessageT model2 = request(md5_, 0x05);
    model2.securityModel = 2;
    v3TestMessageT smallMax = request(md5_, 0x05);
    smallMax.maxSize = 483;
    v3TestMessageT bigId = request(md5_, 0x05);
    bigId.msgId = 2147483648LL;
    v3TestMessageT longName = request(md5_, 0x05);
    longName.user = std::string(33, 'u');
    v3TestMessageT longDigest = request(md5_, 0x05);
    longDigest.authParamsLength = 13;
    v3TestMessageT inform = request(md5_, 0x05);
    inform.pduTag = 0xA6;
    v3TestMessageT privNoAuth = request(sha_, 0x06);
    bytesT cut = v3TestMessage(request(sha_, 0x07));
    cut.resize(cut.size() - 3);
    cut[1] = static_cast<uint8_t>(cut[1] - 3);
    const caseT cases[] = {
        {"msgMaxSize 483", v3TestMessage(smallMax), &snmpCountersT::snmpInASNParseErrs},
        {"msgID 2147483648", v3TestMessage(bigId), &snmpCountersT::snmpInASNParseErrs},
        {"a user name of 33 octets", v3TestMessage(longName), &snmpCountersT::snmpInASNParseErrs},
        {"13 octets of authentication parameters", v3TestMessage(longDigest),
         &snmpCountersT::snmpInASNParseErrs},
        {"an InformRequest", v3TestMessage(inform), &snmpCountersT::snmpInASNParseErrs},
        {"an encryptedPDU cut short", cut, &snmpCountersT::snmpInASNParseErrs},
        {"security model 2", v3TestMessage(model2), nullptr},
        {"privacy without authentication", v3TestMessage(privNoAuth), nullptr},
    };
    for (const caseT &c : cases) {
        const snmpCountersT before = snmpCounters_g;
        const uint32_t models = snmpUnknownSecurityModelsGet(), invalid = snmpInvalidMsgsGet();
        EXPECT_TRUE(Serve(c.message).empty()) << c.what;
        if (c.counter != nullptr)
            EXPECT_EQ(snmpCounters_g.*c.counter - before.*c.counter, 1u) << c.what;
        else
            EXPECT_EQ(snmpUnknownSecurityModelsGet() - models + snmpInvalidMsgsGet() - invalid, 1u) << c.what;
    }
    EXPECT_EQ(snmpUnknownSecurityModelsGet(), 1u);
    EXPECT_EQ(snmpInvalidMsgsGet(), 1u);
}

TEST_F(snmpV3MessageTest, AnswersAreSignedAndEncryptedAtTheRequestsLevel)
{
    struct caseT {
        const testUserT *user;
        uint8_t flags;
    };
    for (const caseT c : {caseT{&sha_, 0x07}, caseT{&md5_, 0x05}, caseT{&plain_, 0x04}}) {
        v3TestMessageT m = request(*c.user, c.flags);
        m.contextName = "ctx05";
        m.names = {{1, 3, 6, 1, 2, 1, 1, 3, 0}, {1, 3, 6, 1, 2, 1, 1, 5, 0}};
        const auto answers = Serve(v3TestMessage(m));
        ASSERT_EQ(answers.size(), 1u) << c.user->name;
        v3TestAnswerT a{};
        ASSERT_TRUE(v3TestAnswerRead(answers[0], &a, c.user->auth, c.user->authKey, c.user->privKey))
            << c.user->name;
        EXPECT_EQ(a.flags, c.flags & 0x03) << c.user->name;
        EXPECT_EQ(a.digestValid, (c.flags & 0x01) != 0) << c.user->name;
        EXPECT_EQ(a.user, c.user->name);
        EXPECT_EQ(a.engineId, ENGINE);
        EXPECT_EQ(a.msgId, m.msgId);
        EXPECT_EQ(a.pduTag, 0xA2);
        EXPECT_EQ(a.requestId, m.requestId);
        EXPECT_EQ(a.contextName, "ctx05");
        EXPECT_EQ(a.contextEngineId, ENGINE);
        ASSERT_EQ(a.values.size(), 2u);
        EXPECT_EQ(a.values[1], 7);
    }
    // Each encrypted answer has a salt of its own: the counter moves by one.
    v3TestAnswerT first{}, second{};
    ASSERT_TRUE(v3TestAnswerRead(Serve(v3TestMessage(request(sha_, 0x07)))[0], &first, sha_.auth, sha_.authKey,
                                 sha_.privKey));
    ASSERT_TRUE(v3TestAnswerRead(Serve(v3TestMessage(request(sha_, 0x07)))[0], &second, sha_.auth, sha_.authKey,
                                 sha_.privKey));
    ASSERT_EQ(first.privParams.size(), 8u);
    EXPECT_EQ(bytesT(first.privParams.begin(), first.privParams.begin() + 4),
              bytesT(second.privParams.begin(), second.privParams.begin() + 4));
    uint32_t a = 0, b = 0;
    for (int i = 4; i < 8; ++i) {
        a = (a << 8) | first.privParams[i];
        b = (b << 8) | second.privParams[i];
    }
    EXPECT_EQ(b, a + 1);
}

}  // namespace
