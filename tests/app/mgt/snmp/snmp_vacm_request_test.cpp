// SNMPv3 requests under view-based access control, through every stage of
// the pipeline against a small MIB of the test's own: the read view on
// get, getnext and getbulk, the write view on set (its set functions never
// see a refused binding), the access decision and its log line, tooBig.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "mono.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_engine.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_stats.h"
#include "snmp_mib_tables.h"
#include "snmp_usm_keys.h"
#include "snmp_v3.h"
#include "snmp_v3_message.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "snmp_varbind.h"
#include "sys.h"

namespace {

using subIdsT = std::vector<uint32_t>;

constexpr uint32_t MANAGER = 0xC6120002;  // 198.18.0.2
constexpr uint32_t AGENT = 0xC6120001;
const bytesT ENGINE = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'v', 'a', 'c', 'm'};

const subIdsT DESCR = {1, 3, 6, 1, 2, 1, 1, 1, 0};
const subIdsT NAME = {1, 3, 6, 1, 2, 1, 1, 5, 0};
const subIdsT IFNUMBER = {1, 3, 6, 1, 2, 1, 2, 1, 0};
const subIdsT LONG = {1, 3, 6, 1, 2, 1, 2, 2, 0};
const subIdsT OPEN = {1, 3, 6, 1, 4, 1, 9, 1, 0};
const subIdsT CLOSED = {1, 3, 6, 1, 4, 1, 9, 2, 0};

uint32_t descr_f = 11, name_f = 15, ifNumber_f = 21, open_f = 1, closed_f = 2;
uint32_t setCalls_f = 0;
constexpr uint8_t LONG_TEXT[200] = "long";

uint32_t countingSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value, uint32_t phase)
{
    ++setCalls_f;
    if (phase == SNMP_SET_COMMIT)
        *static_cast<uint32_t *>(descriptor->data) = static_cast<uint32_t>(value->u.integer);
    return SNMP_ERR_NONE;
}

uint32_t longHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t, uint32_t mode,
                     snmpValueT *value)
{
    if (mode != SNMP_MODE_EXACT)
        snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    else if (binding->name.count != descriptor->oidLength)
        return SNMP_HANDLER_NO_INSTANCE;
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {LONG_TEXT, sizeof LONG_TEXT};
    return SNMP_HANDLER_OK;
}

snmpMibObjectT object(subIdsT oid, uint8_t access, void *data, snmpMibHandlerT handler,
                      snmpMibSetFunctionT setFunction)
{
    snmpMibObjectT descriptor{};
    for (uint32_t subId : oid)
        descriptor.oid[descriptor.oidLength++] = subId;
    descriptor.type = handler == longHandler ? SNMP_TYPE_OCTET_STRING : SNMP_TYPE_INTEGER;
    descriptor.access = access;
    descriptor.data = data;
    descriptor.handler = handler;
    descriptor.setFunction = setFunction;
    return descriptor;
}

snmpMibObjectT node(subIdsT oid)
{
    snmpMibObjectT descriptor{};
    for (uint32_t subId : oid)
        descriptor.oid[descriptor.oidLength++] = subId;
    return descriptor;
}

subIdsT parent(subIdsT oid)
{
    oid.pop_back();
    return oid;
}

const std::vector<snmpMibObjectT> &table()
{
    static const std::vector<snmpMibObjectT> objects = {
        node({1}), node({1, 3}), node({1, 3, 6}), node({1, 3, 6, 1}), node({1, 3, 6, 1, 2}),
        node({1, 3, 6, 1, 2, 1}), node({1, 3, 6, 1, 2, 1, 1}),
        node(parent(DESCR)), object(DESCR, SNMP_ACCESS_READ, &descr_f, snmpScalarHandler, nullptr),
        node(parent(NAME)), object(NAME, SNMP_ACCESS_READ, &name_f, snmpScalarHandler, nullptr),
        node({1, 3, 6, 1, 2, 1, 2}),
        node(parent(IFNUMBER)), object(IFNUMBER, SNMP_ACCESS_READ, &ifNumber_f, snmpScalarHandler, nullptr),
        node(parent(LONG)), object(LONG, SNMP_ACCESS_READ, nullptr, longHandler, nullptr),
        node({1, 3, 6, 1, 4}), node({1, 3, 6, 1, 4, 1}), node({1, 3, 6, 1, 4, 1, 9}),
        node(parent(OPEN)), object(OPEN, SNMP_ACCESS_READ_WRITE, &open_f, snmpScalarHandler, countingSet),
        node(parent(CLOSED)), object(CLOSED, SNMP_ACCESS_READ_WRITE, &closed_f, snmpScalarHandler, countingSet),
        node({1, 3, 6, 1, 6}), node({1, 3, 6, 1, 6, 3}), node({1, 3, 6, 1, 6, 3, 15}),
        node({1, 3, 6, 1, 6, 3, 15, 1}), node({1, 3, 6, 1, 6, 3, 15, 1, 2}),
        {},
    };
    return objects;
}

std::vector<bytesT> answers_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    answers_f.emplace_back(data, data + length);
}

bytesT contents(subIdsT oid)
{
    const bytesT encoded = ::oid(oid);
    return bytesT(encoded.begin() + 2, encoded.end());
}

// A request's binding: the name and an INTEGER value (NULL for reads), or
// an OCTET STRING when octets are given.
struct bindingT {
    subIdsT name;
    int64_t value = -1;
    bytesT octets = {};
};

// A user whose requests are signed (HMAC-MD5-96) with its key.
struct signerT {
    const char *name;
    bytesT key;
};

class snmpVacmRequestTest : public ::testing::Test {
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
        snmpMibTreeCreate();
        ASSERT_EQ(snmpMibObjectsRegister(table().data()), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpMibObjectsRegister(mibUsmUserObjects_g), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpEngineIdSet(ENGINE.data(), static_cast<uint32_t>(ENGINE.size())), 0u);
        snmpAgent_g.enabled = 1;
        setCalls_f = 0;
        open_f = 1;
        free_ = monoAppBufferFreeCountGet();
        // View v: the internet but the system group; group g reads v and
        // writes w (1.3.6.1.4.1.9 but its .2); user u is in g.
        Family("v", {1, 3, 6, 1}, VACM_VIEW_INCLUDED);
        Family("v", {1, 3, 6, 1, 2, 1, 1}, VACM_VIEW_EXCLUDED);
        Family("w", {1, 3, 6, 1, 4, 1, 9}, VACM_VIEW_INCLUDED);
        Family("w", {1, 3, 6, 1, 4, 1, 9, 2}, VACM_VIEW_EXCLUDED);
        Access("g", "v", "w");
        Access("empty", "nofamilies", "");
        User("u", "g");
        User("e", "empty");
        User("nogroup", nullptr);
        answers_f.clear();
        logRecordedTake();
    }

    void TearDown() override
    {
        snmpRxQueueFlush();
        vacmTablesPurge();
        usmUserDeleteAll();
        snmpMibTreeCreate();
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_) << "a buffer not given back";
    }

    static void Family(const char *view, subIdsT subtree, uint32_t type)
    {
        const vacmViewKeyT key{view, static_cast<uint32_t>(std::strlen(view)), subtree.data(),
                               static_cast<uint32_t>(subtree.size())};
        vacmViewTreeFamilyT *family = nullptr;
        ASSERT_EQ(vacmViewTreeFamilyCreate(&key, &family), SNMP_V3_OK);
        vacmViewTreeFamilyTypeSet(family, type);
        vacmViewTreeFamilyStatusSet(family, SNMP_ROW_ACTIVE);
    }
    static void Access(const char *group, const char *read, const char *write)
    {
        const vacmAccessKeyT key{group, static_cast<uint32_t>(std::strlen(group)), nullptr, 0,
                                 SNMP_SECURITY_MODEL_USM, SNMP_LEVEL_NO_AUTH};
        vacmAccessT *access = nullptr;
        ASSERT_EQ(vacmAccessCreate(&key, &access), SNMP_V3_OK);
        vacmAccessReadViewSet(access, read, static_cast<uint32_t>(std::strlen(read)));
        vacmAccessWriteViewSet(access, write, static_cast<uint32_t>(std::strlen(write)));
        vacmAccessStatusSet(access, SNMP_ROW_ACTIVE);
    }
    static void User(const char *name, const char *group)
    {
        usmUserT *user = nullptr;
        const auto length = static_cast<uint32_t>(std::strlen(name));
        ASSERT_EQ(usmUserCreate(name, length, &user), SNMP_V3_OK);
        ASSERT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_OK);
        if (group == nullptr)
            return;
        const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, name, length};
        vacmSecurityToGroupT *entry = nullptr;
        ASSERT_EQ(vacmSecurityToGroupCreate(&key, &entry), SNMP_V3_OK);
        vacmSecurityToGroupGroupNameSet(entry, group, static_cast<uint32_t>(std::strlen(group)));
        vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE);
    }

    // A noAuthNoPriv request of the user, through every stage; its one answer.
    static v3TestAnswerT Ask(const char *user, uint8_t pduTag, const std::vector<bindingT> &bindings,
                             int64_t field1 = 0, int64_t field2 = 0, int64_t maxSize = 1472)
    {
        return Signed({user, {}}, pduTag, bindings, field1, field2, maxSize);
    }
    // The same, signed when the signer has a key; the answer's digest is
    // checked with checkKey (the signer's key when empty).
    static v3TestAnswerT Signed(const signerT &signer, uint8_t pduTag, const std::vector<bindingT> &bindings,
                                int64_t field1 = 0, int64_t field2 = 0, int64_t maxSize = 1472,
                                const bytesT &checkKey = {})
    {
        const bool auth = !signer.key.empty();
        const char *user = signer.name;
        bytesT list;
        for (const bindingT &b : bindings) {
            const bytesT value = !b.octets.empty() ? octets(b.octets) : b.value < 0 ? bytesT{0x05, 0x00} : integer(b.value);
            const bytesT binding = tlv(0x30, cat({oid(b.name), value}));
            list.insert(list.end(), binding.begin(), binding.end());
        }
        const bytesT pdu = tlv(pduTag, cat({integer(4242), integer(field1), integer(field2), tlv(0x30, list)}));
        const bytesT scoped = tlv(0x30, cat({octets(ENGINE), text(""), pdu}));
        const bytesT zeros(auth ? 12 : 0, 0);
        const bytesT params = octets(tlv(0x30, cat({octets(ENGINE), integer(snmpEngineBootsGet()),
                                                    integer(snmpEngineTimeGet()), text(user), octets(zeros),
                                                    octets({})})));
        const uint8_t flags = auth ? 0x05 : 0x04;
        const bytesT global = tlv(0x30, cat({integer(77), integer(maxSize), octets({flags}), integer(3)}));
        bytesT message = tlv(0x30, cat({integer(3), global, params, scoped}));
        if (auth) {
            const bytesT digest = v3TestHmac(1, signer.key, message);
            const bytesT marker = {0x04, 0x0C};
            const auto at = std::search(message.begin(), message.end(), marker.begin(), marker.end());
            std::copy(digest.begin(), digest.end(), at + 2);
        }
        const bytesT packet = snmpTestDatagram(message, MANAGER, AGENT);
        answers_f.clear();
        snmpUdpReceive(packet.data(), 0, 0, nullptr);
        for (int pass = 0; pass < 10 && (snmpWork_g & SNMP_WORK_REQUEST) != 0; ++pass)
            snmpService();
        v3TestAnswerT answer{};
        EXPECT_EQ(answers_f.size(), 1u);
        if (answers_f.size() == 1)
            EXPECT_TRUE(v3TestAnswerRead(answers_f[0], &answer, 1, checkKey.empty() ? signer.key : checkKey));
        if (auth)
            EXPECT_TRUE(answer.digestValid);
        EXPECT_EQ(answer.pduTag, 0xA2);
        return answer;
    }

    uint32_t free_ = 0;
};

TEST_F(snmpVacmRequestTest, ReadsStayInsideTheReadView)
{
    // Get: an excluded object is noSuchObject, the others are answered.
    v3TestAnswerT a = Ask("u", 0xA0, {{IFNUMBER}, {DESCR}});
    EXPECT_EQ(a.errorStatus, 0);
    ASSERT_EQ(a.valueTags.size(), 2u);
    EXPECT_EQ(a.valueTags[0], 0x02);
    EXPECT_EQ(a.values[0], 21);
    EXPECT_EQ(a.valueTags[1], 0x80);

    // GetNext walks past the excluded system group.
    a = Ask("u", 0xA1, {{{1, 3, 6, 1, 2}}, {NAME}});
    ASSERT_EQ(a.names.size(), 2u);
    EXPECT_EQ(a.names[0], contents(IFNUMBER));
    EXPECT_EQ(a.names[1], contents(IFNUMBER));
    // From the last object before an excluded subtree to the end of the MIB.
    Family("v", {1, 3, 6, 1, 6}, VACM_VIEW_EXCLUDED);
    a = Ask("u", 0xA1, {{CLOSED}});
    ASSERT_EQ(a.valueTags.size(), 1u);
    EXPECT_EQ(a.valueTags[0], 0x82);

    // GetBulk: one non-repeater, then three repetitions of the other binding.
    a = Ask("u", 0xA5, {{{1, 3, 6, 1}}, {{1, 3, 6, 1, 2}}}, 1, 3);
    ASSERT_EQ(a.names.size(), 4u);
    EXPECT_EQ(a.names[0], contents(IFNUMBER));
    EXPECT_EQ(a.names[1], contents(IFNUMBER));
    EXPECT_EQ(a.names[2], contents(LONG));
    EXPECT_EQ(a.names[3], contents(OPEN));

    // A read view without families: the end of the MIB for every binding.
    for (uint8_t tag : {uint8_t{0xA1}, uint8_t{0xA5}}) {
        a = Ask("e", tag, {{DESCR}, {IFNUMBER}}, 0, 2);
        ASSERT_FALSE(a.valueTags.empty()) << int(tag);
        for (uint8_t valueTag : a.valueTags)
            EXPECT_EQ(valueTag, 0x82) << int(tag);
    }
}

TEST_F(snmpVacmRequestTest, AUserWithoutAGroupIsNotAuthorisedAndLogged)
{
    const v3TestAnswerT a = Ask("nogroup", 0xA0, {{IFNUMBER}});
    EXPECT_EQ(a.errorStatus, 16);
    EXPECT_EQ(a.errorIndex, 0);
    const auto logs = logRecordedTake();
    bool logged = false;
    for (const auto &record : logs)
        logged = logged ||
                 record.text.find("SNMP engine failed to authorise request from 198.18.0.2:40000 for user 'nogroup'") !=
                     std::string::npos;
    EXPECT_TRUE(logged);

    // A group entry that is not active grants nothing either.
    const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, "u", 1};
    vacmSecurityToGroupStatusSet(vacmSecurityToGroupFind(&key), SNMP_ROW_NOT_IN_SERVICE);
    EXPECT_EQ(Ask("u", 0xA1, {{DESCR}}).errorStatus, 16);
}

TEST_F(snmpVacmRequestTest, SetsStayInsideTheWriteView)
{
    // An excluded subtree: noAccess, logged, and no set function runs.
    v3TestAnswerT a = Ask("u", 0xA3, {{OPEN, 5}, {CLOSED, 6}});
    EXPECT_EQ(a.errorStatus, 6);
    EXPECT_EQ(a.errorIndex, 2);
    EXPECT_EQ(setCalls_f, 0u);
    EXPECT_EQ(open_f, 1u);
    bool logged = false;
    for (const auto &record : logRecordedTake())
        logged = logged || record.text.find("failed to authorise request") != std::string::npos;
    EXPECT_TRUE(logged);

    // Outside every family: noAccess without a log line.
    a = Ask("u", 0xA3, {{IFNUMBER, 5}});
    EXPECT_EQ(a.errorStatus, 6);
    EXPECT_TRUE(logRecordedTake().empty());
    EXPECT_EQ(setCalls_f, 0u);

    a = Ask("u", 0xA3, {{OPEN, 5}});
    EXPECT_EQ(a.errorStatus, 0);
    EXPECT_EQ(open_f, 5u);
    EXPECT_GT(setCalls_f, 0u);
}

TEST_F(snmpVacmRequestTest, WriteViewRulesAndAnswerSize)
{
    // A read-only object inside the write view is notWritable.
    Family("w", {1, 3, 6, 1, 2, 1, 2}, VACM_VIEW_INCLUDED);
    v3TestAnswerT a = Ask("u", 0xA3, {{IFNUMBER, 5}});
    EXPECT_EQ(a.errorStatus, 17);
    EXPECT_EQ(a.errorIndex, 1);

    // Three 200-octet answers do not fit a 484-octet message: tooBig, no bindings.
    const uint32_t tooBigs = snmpCounters_g.snmpOutTooBigs;
    a = Ask("u", 0xA0, {{LONG}, {LONG}, {LONG}}, 0, 0, 484);
    EXPECT_EQ(a.errorStatus, 1);
    EXPECT_EQ(a.errorIndex, 0);
    EXPECT_TRUE(a.names.empty());
    EXPECT_EQ(snmpCounters_g.snmpOutTooBigs, tooBigs + 1);
}

// A GetBulk of 50 repetitions is answered at every maximum message size,
// in the clear and with SHA and DES: the answer is cut to what the whole
// message holds (header, security parameters, padding), never dropped and
// never empty.
TEST_F(snmpVacmRequestTest, BulkAnswersFitTheWholeMessageAtEveryMaximumSize)
{
    usmUserT *user = nullptr;
    // A short name leaves the most room to the bindings.
    const std::string name = "p";
    ASSERT_EQ(usmUserCreate(name.c_str(), 1, &user), SNMP_V3_OK);
    ASSERT_EQ(usmUserAuthProtocolSet(user, USM_AUTH_SHA), 0u);
    ASSERT_EQ(usmUserPrivProtocolSet(user, USM_PRIV_DES), 0u);
    ASSERT_EQ(usmUserAuthPasswordSet(user, "authpass12", 10), 0u);
    ASSERT_EQ(usmUserPrivPasswordSet(user, "privpass12", 10), 0u);
    ASSERT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, name.c_str(), 1};
    vacmSecurityToGroupT *entry = nullptr;
    ASSERT_EQ(vacmSecurityToGroupCreate(&key, &entry), SNMP_V3_OK);
    vacmSecurityToGroupGroupNameSet(entry, "g", 1);
    vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE);
    const bytesT authKey(user->authKey, user->authKey + user->authKeyLength);
    const bytesT privKey(user->privKey, user->privKey + user->privKeyLength);

    struct levelT {
        const char *what;
        std::string user;
        uint8_t flags;
    };
    const levelT levels[] = {{"noAuthNoPriv", "u", 0x04}, {"authPriv SHA DES", name, 0x07}};
    for (const levelT &level : levels) {
        for (int64_t maxSize = 484; maxSize <= 1472; ++maxSize) {
            SCOPED_TRACE(std::string(level.what) + " msgMaxSize " + std::to_string(maxSize));
            v3TestMessageT m;
            m.flags = level.flags;
            m.maxSize = maxSize;
            m.engineId = ENGINE;
            m.contextEngineId = ENGINE;
            m.boots = snmpEngineBootsGet();
            m.time = snmpEngineTimeGet();
            m.user = level.user;
            m.authProtocol = USM_AUTH_SHA;
            m.authKey = authKey;
            m.privKey = privKey;
            m.pduTag = 0xA5;
            m.maxRepetitions = 50;
            m.names = {{1, 3, 6, 1}, {1, 3, 6, 1, 2}, {1, 3, 6, 1, 4}};
            const bytesT packet = snmpTestDatagram(v3TestMessage(m), MANAGER, AGENT);
            answers_f.clear();
            snmpUdpReceive(packet.data(), 0, 0, nullptr);
            for (int pass = 0; pass < 10 && (snmpWork_g & SNMP_WORK_REQUEST) != 0; ++pass)
                snmpService();
            ASSERT_EQ(answers_f.size(), 1u);
            v3TestAnswerT a{};
            ASSERT_TRUE(v3TestAnswerRead(answers_f[0], &a, USM_AUTH_SHA, authKey, privKey));
            EXPECT_EQ(a.errorStatus, 0);
            EXPECT_FALSE(a.names.empty());
            EXPECT_LE(answers_f[0].size(), static_cast<size_t>(maxSize));
            // Cut near the limit, not far below it: the largest binding
            // here is the 200-octet string's.
            EXPECT_GT(answers_f[0].size() + 260, static_cast<size_t>(maxSize));
        }
    }
}

// usmUserOwnAuthKeyChange: a user may change its own key, and the answer
// is signed with the key the request came with; another user's row is noAccess.
TEST_F(snmpVacmRequestTest, OwnKeyChangesAreTheUsersOwn)
{
    Family("w", {1, 3, 6, 1, 6, 3, 15}, VACM_VIEW_INCLUDED);
    const auto md5User = [](const char *name) {
        usmUserT *user = nullptr;
        EXPECT_EQ(usmUserCreate(name, static_cast<uint32_t>(std::strlen(name)), &user), SNMP_V3_OK);
        EXPECT_EQ(usmUserAuthProtocolSet(user, USM_AUTH_MD5), SNMP_V3_OK);
        EXPECT_EQ(usmUserAuthPasswordSet(user, "authpass12", 10), SNMP_V3_OK);
        EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_OK);
        const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, name, static_cast<uint32_t>(std::strlen(name))};
        vacmSecurityToGroupT *entry = nullptr;
        EXPECT_EQ(vacmSecurityToGroupCreate(&key, &entry), SNMP_V3_OK);
        vacmSecurityToGroupGroupNameSet(entry, "g", 1);
        vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE);
        return user;
    };
    usmUserT *k = md5User("k");
    md5User("j");
    const bytesT oldKey(k->authKey, k->authKey + 16);
    const auto ownKeyColumn = [](const char *name) {
        subIdsT oid = {1, 3, 6, 1, 6, 3, 15, 1, 2, 2, 1, 7, static_cast<uint32_t>(ENGINE.size())};
        oid.insert(oid.end(), ENGINE.begin(), ENGINE.end());
        oid.push_back(static_cast<uint32_t>(std::strlen(name)));
        for (const char *c = name; *c != '\0'; ++c)
            oid.push_back(static_cast<uint8_t>(*c));
        return oid;
    };
    const bytesT keyChange(32, 0x5A);

    v3TestAnswerT a = Signed({"k", oldKey}, 0xA3, {{ownKeyColumn("j"), -1, keyChange}});
    EXPECT_EQ(a.errorStatus, 6);
    EXPECT_EQ(bytesT(k->authKey, k->authKey + 16), oldKey);

    a = Signed({"k", oldKey}, 0xA3, {{ownKeyColumn("k"), -1, keyChange}});
    EXPECT_EQ(a.errorStatus, 0);
    EXPECT_NE(bytesT(k->authKey, k->authKey + 16), oldKey);
}

}  // namespace
