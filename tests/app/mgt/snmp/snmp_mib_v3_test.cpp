// USM users: passwords and key changes with their length rules, the clone
// rule that wants changed keys before a cloned user may be active; and the
// SNMPv3 MIB objects driven by SNMPv2c requests: usmUserTable's
// createAndWait, CloneFrom, key change and activation sequence, the
// RowStatus and StorageType refusals, the TestAndIncr spin locks, and the
// VACM and target rows made through their writable columns.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "mono.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_engine.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_mib_tables.h"
#include "snmp_process.h"
#include "snmp_usm_crypto.h"
#include "snmp_usm_keys.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "sys.h"

namespace {

using subIdsT = std::vector<uint32_t>;

const std::vector<uint8_t> ENGINE = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'u', 's', 'm'};
constexpr uint32_t WRITE = 3;

snmpMibObjectT node(std::initializer_list<uint32_t> oid)
{
    snmpMibObjectT descriptor{};
    for (uint32_t subId : oid)
        descriptor.oid[descriptor.oidLength++] = subId;
    return descriptor;
}
const snmpMibObjectT NODES[] = {node({1}), node({1, 3}), node({1, 3, 6}), node({1, 3, 6, 1}), {}};

std::vector<std::vector<uint8_t>> sent_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    sent_f.emplace_back(data, data + length);
}

// The delta a manager writes for the new key: hash(current key half,
// random) XOR new key, after the random half.
std::vector<uint8_t> keyChangeValue(const EVP_MD *md, const uint8_t *current, size_t half,
                                    const uint8_t *newKey)
{
    std::vector<uint8_t> value(half, 0x5C);
    std::vector<uint8_t> input(current, current + half);
    input.insert(input.end(), value.begin(), value.end());
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, md, nullptr);
    for (size_t i = 0; i < half; ++i)
        value.push_back(digest[i] ^ newKey[i]);
    return value;
}

usmUserT *userMake(const char *name, uint32_t auth, uint32_t priv)
{
    usmUserT *user = nullptr;
    EXPECT_EQ(usmUserCreate(name, static_cast<uint32_t>(std::strlen(name)), &user), 0u);
    EXPECT_EQ(usmUserAuthProtocolSet(user, auth), 0u);
    EXPECT_EQ(usmUserPrivProtocolSet(user, priv), 0u);
    if (auth != USM_AUTH_NONE)
        EXPECT_EQ(usmUserAuthPasswordSet(user, "authpass12", 10), 0u);
    if (priv != USM_PRIV_NONE)
        EXPECT_EQ(usmUserPrivPasswordSet(user, "privpass12", 10), 0u);
    return user;
}

class snmpMibV3Test : public ::testing::Test {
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
        ASSERT_EQ(snmpEngineIdSet(ENGINE.data(), static_cast<uint32_t>(ENGINE.size())), 0u);
        snmpMibTreeCreate();
        ASSERT_EQ(snmpMibObjectsRegister(NODES), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpMibObjectsRegister(mibSnmpV3Objects_g), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpMibObjectsRegister(mibUsmUserObjects_g), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpMibObjectsRegister(mibTargetObjects_g), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpMibObjectsRegister(mibVacmObjects_g), SNMP_REGISTER_OK);
        snmpAnswerSenderSet(capture);
    }

    void TearDown() override
    {
        usmUserDeleteAll();
        vacmTablesPurge();
        snmpTargetTablesPurge();
        snmpAnswerSenderSet(nullptr);
        snmpMibTreeCreate();
    }

    static snmpTestAnswerT Ask(uint8_t pduType, std::vector<snmpTestBindingT> bindings)
    {
        const std::vector<uint8_t> message =
            snmpTestMessage({SNMP_VERSION_2C, "w", pduType, 99, 0, 0}, bindings);
        snmpTestAnswerT answer{};
        snmpRequestT *record = snmpTestRequest(message, WRITE);
        EXPECT_NE(record, nullptr);
        if (record == nullptr)
            return answer;
        sent_f.clear();
        snmpV2RequestProcess(record);
        EXPECT_EQ(sent_f.size(), 1u);
        if (sent_f.size() == 1)
            EXPECT_TRUE(snmpTestAnswerDecode(sent_f[0], &answer));
        return answer;
    }

    static int32_t Set(const snmpTestBindingT &binding) { return Ask(SNMP_BER_SET_REQUEST, {binding}).errorStatus; }

    static int32_t Get(const subIdsT &name)
    {
        const snmpTestAnswerT answer = Ask(SNMP_BER_GET_REQUEST, {{name, snmpTestNull(), {}}});
        return answer.bindings.size() == 1 ? answer.bindings[0].integer : -1;
    }
};

// usmUserEntry's column for the user, indexed by the test engine ID.
subIdsT column(uint32_t number, const std::string &name)
{
    subIdsT oid = {1, 3, 6, 1, 6, 3, 15, 1, 2, 2, 1, number, static_cast<uint32_t>(ENGINE.size())};
    oid.insert(oid.end(), ENGINE.begin(), ENGINE.end());
    oid.push_back(static_cast<uint32_t>(name.size()));
    oid.insert(oid.end(), name.begin(), name.end());
    return oid;
}

snmpTestBindingT integer(const subIdsT &name, int32_t value)
{
    return {name, snmpTestInteger(value), {}};
}

snmpTestBindingT octets(const subIdsT &name, const std::vector<uint8_t> &value)
{
    snmpValueT v{};
    v.type = SNMP_TYPE_OCTET_STRING;
    return {name, v, value};
}

snmpTestBindingT oidValue(const subIdsT &name, const subIdsT &value)
{
    snmpValueT v{};
    v.type = SNMP_TYPE_OID;
    snmpOidSet(&v.u.oid, value.data(), static_cast<uint32_t>(value.size()));
    return {name, v, {}};
}

TEST_F(snmpMibV3Test, PasswordsAndKeyChangesKeepTheirLengths)
{
    usmUserT *user = userMake("sha", USM_AUTH_SHA, USM_PRIV_DES);
    EXPECT_EQ(usmUserAuthPasswordSet(user, "seven77", 7), SNMP_V3_WRONG_LENGTH);
    EXPECT_EQ(usmUserPrivPasswordSet(user, std::string(33, 'p').c_str(), 33), SNMP_V3_WRONG_LENGTH);
    uint8_t expected[USM_KEY_MAX] = {};
    uint32_t length = 0;
    ASSERT_EQ(usmPasswordToKeySha("authpass12", ENGINE.data(), static_cast<uint32_t>(ENGINE.size()), expected,
                                  &length),
              1u);
    EXPECT_EQ(user->authKeyLength, 20);
    EXPECT_EQ(0, std::memcmp(user->authKey, expected, 20)) << "the failed sets kept the key";
    EXPECT_EQ(user->privKeyLength, 20) << "a SHA user's privacy key from its password";

    // The privacy key changes with 32 octets under SHA, not 40.
    const uint8_t newPriv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const auto priv32 = keyChangeValue(EVP_sha1(), user->privKey, 16, newPriv);
    EXPECT_EQ(usmUserPrivKeyChange(user, priv32.data(), 40), SNMP_V3_WRONG_LENGTH);
    EXPECT_EQ(usmUserPrivKeyChange(user, priv32.data(), 32), 0u);
    EXPECT_EQ(user->privKeyLength, 16);
    EXPECT_EQ(0, std::memcmp(user->privKey, newPriv, 16));

    usmUserT *none = userMake("none", USM_AUTH_NONE, USM_PRIV_NONE);
    EXPECT_EQ(usmUserAuthPasswordSet(none, "authpass12", 10), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(usmUserAuthKeyChange(none, priv32.data(), 3), 0u) << "nothing to change";
    EXPECT_EQ(usmUserAuthKeyChange(nullptr, priv32.data(), 32), SNMP_V3_GEN_ERR);
}

TEST_F(snmpMibV3Test, ACloneIsReadyOnlyAfterItsKeysChanged)
{
    usmUserT *source = userMake("src", USM_AUTH_MD5, USM_PRIV_DES);
    usmUserT *target = nullptr;
    ASSERT_EQ(usmUserCreate("dst", 3, &target), 0u);
    target->row.flags |= USM_USER_AWAITS_CLONE;
    EXPECT_EQ(usmUserClone(source, target), SNMP_V3_INCONSISTENT_NAME) << "the source is not active";
    ASSERT_EQ(usmUserStatusSet(source, SNMP_ROW_ACTIVE), 0u);
    EXPECT_EQ(usmUserAuthKeyChange(target, source->authKey, 32), SNMP_V3_INCONSISTENT_NAME)
        << "no key change before the clone";
    ASSERT_EQ(usmUserClone(source, target), 0u);
    EXPECT_EQ(target->authProtocol, USM_AUTH_MD5);
    EXPECT_EQ(target->authPassword[0], '\0') << "passwords are not cloned";
    EXPECT_EQ(target->row.status, SNMP_ROW_NOT_READY);

    const uint8_t newAuth[16] = {0xA1};
    EXPECT_EQ(usmUserAuthKeyChange(target, keyChangeValue(EVP_md5(), target->authKey, 16, newAuth).data(), 32), 0u);
    EXPECT_EQ(target->row.status, SNMP_ROW_NOT_READY) << "the privacy key is still the source's";
    const uint8_t newPriv[16] = {0xB2};
    EXPECT_EQ(usmUserPrivKeyChange(target, keyChangeValue(EVP_md5(), target->privKey, 16, newPriv).data(), 32), 0u);
    EXPECT_EQ(target->row.status, SNMP_ROW_NOT_IN_SERVICE);
    EXPECT_EQ(0, std::memcmp(target->authKey, newAuth, 16));

    // A second clone changes nothing.
    ASSERT_EQ(usmUserClone(source, target), 0u);
    EXPECT_EQ(0, std::memcmp(target->authKey, newAuth, 16));
}

TEST_F(snmpMibV3Test, UsersAreMadeOverSnmpByCloneAndKeyChange)
{
    usmUserT *source = userMake("src", USM_AUTH_MD5, USM_PRIV_NONE);
    ASSERT_EQ(usmUserStatusSet(source, SNMP_ROW_ACTIVE), 0u);
    const subIdsT md5 = {1, 3, 6, 1, 6, 3, 10, 1, 1, 2};
    const subIdsT sha = {1, 3, 6, 1, 6, 3, 10, 1, 1, 3};

    EXPECT_EQ(Set(integer(column(13, "new"), 5)), 0);
    EXPECT_EQ(Get(column(13, "new")), SNMP_ROW_NOT_READY);
    EXPECT_EQ(Set(integer(column(13, "new"), 1)), 12) << "active before the clone";
    subIdsT ghost = column(13, "ghost");
    ghost[11] = 13;
    EXPECT_EQ(Set(oidValue(column(4, "new"), ghost)), 18) << "a clone from nobody";
    EXPECT_EQ(Set(oidValue(column(4, "new"), column(13, "src"))), 0);
    EXPECT_EQ(Set(integer(column(13, "new"), 1)), 12) << "active before the key change";
    EXPECT_EQ(Set(octets(column(6, "new"), std::vector<uint8_t>(40, 1))), 8) << "40 octets under MD5";

    uint8_t newKey[USM_KEY_MAX] = {};
    uint32_t newLength = 0;
    ASSERT_EQ(usmPasswordToKeyMd5("newpass99", ENGINE.data(), static_cast<uint32_t>(ENGINE.size()), newKey,
                                  &newLength),
              1u);
    EXPECT_EQ(Set(octets(column(6, "new"), keyChangeValue(EVP_md5(), source->authKey, 16, newKey))), 0);
    EXPECT_EQ(Get(column(13, "new")), SNMP_ROW_NOT_IN_SERVICE);
    EXPECT_EQ(Set(integer(column(13, "new"), 1)), 0);
    const usmUserT *made = usmUserFind("new", 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->row.status, SNMP_ROW_ACTIVE);
    EXPECT_EQ(0, std::memcmp(made->authKey, newKey, 16));

    const snmpTestAnswerT protocol = Ask(SNMP_BER_GET_REQUEST, {{column(5, "new"), snmpTestNull(), {}}});
    ASSERT_EQ(protocol.bindings.size(), 1u);
    EXPECT_EQ(protocol.bindings[0].type, SNMP_TYPE_OID);

    struct caseT {
        const char *what;
        snmpTestBindingT binding;
        int32_t status;
    };
    const caseT refusals[] = {
        {"createAndGo on an existing row", integer(column(13, "new"), 4), 12},
        {"notReady written", integer(column(13, "new"), 3), 10},
        {"SHA on an active MD5 user", oidValue(column(5, "new"), sha), 12},
        {"an unknown protocol", oidValue(column(5, "new"), {1, 3, 6, 1, 6, 3, 10, 1, 1, 9}), 10},
        {"storage nonVolatile", integer(column(12, "new"), 3), 10},
        {"a column of an absent row", oidValue(column(5, "absent"), md5), 12},
        {"a public value of 33 octets", octets(column(11, "new"), std::vector<uint8_t>(33, 'x')), 8},
        {"the security name", octets(column(3, "new"), {'x'}), 17},
        {"an OCTET STRING for the status", octets(column(13, "new"), {1}), 7},
        {"an own key change from a community", octets(column(7, "new"), std::vector<uint8_t>(32, 1)), 6},
    };
    for (const caseT &c : refusals)
        EXPECT_EQ(Set(c.binding), c.status) << c.what;
    EXPECT_EQ(Set(integer(column(12, "new"), 2)), 0);
    EXPECT_EQ(Set(integer(column(13, "absent"), 6)), 0) << "destroy of an absent row";
    EXPECT_EQ(Set(integer(column(13, "new"), 6)), 0);
    EXPECT_EQ(usmUserFind("new", 3), nullptr);
}

TEST_F(snmpMibV3Test, SpinLocksTestAndIncrement)
{
    const subIdsT serial = {1, 3, 6, 1, 6, 3, 1, 1, 6, 1, 0};
    const subIdsT userLock = {1, 3, 6, 1, 6, 3, 15, 1, 2, 1, 0};
    for (const subIdsT &lock : {serial, userLock}) {
        const int32_t n = Get(lock);
        ASSERT_GE(n, 0);
        EXPECT_EQ(Set(integer(lock, n)), 0);
        EXPECT_EQ(Get(lock), n == 2147483647 ? 0 : n + 1);
        EXPECT_EQ(Set(integer(lock, n)), 12) << "a stale value";
        EXPECT_EQ(Set(integer(lock, -1)), 10);
    }

    const snmpTestAnswerT engine = Ask(SNMP_BER_GET_REQUEST, {{{1, 3, 6, 1, 6, 3, 10, 2, 1, 1, 0}, snmpTestNull(), {}},
                                                             {{1, 3, 6, 1, 6, 3, 10, 2, 1, 2, 0}, snmpTestNull(), {}}});
    ASSERT_EQ(engine.bindings.size(), 2u);
    EXPECT_EQ(engine.bindings[0].octets, ENGINE);
    EXPECT_EQ(static_cast<uint32_t>(engine.bindings[1].integer), snmpEngineBootsGet());
    EXPECT_EQ(Set(integer({1, 3, 6, 1, 6, 3, 10, 2, 1, 2, 0}, 5)), 17);
}

// A table's column with a name index: length-prefixed, or implied.
subIdsT named(subIdsT column, const std::string &name, bool implied = false)
{
    if (!implied)
        column.push_back(static_cast<uint32_t>(name.size()));
    column.insert(column.end(), name.begin(), name.end());
    return column;
}

std::vector<uint8_t> bytes(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(snmpMibV3Test, VacmRowsAreMadeThroughTheirWritableColumns)
{
    const subIdsT family = {1, 3, 6, 1, 6, 3, 16, 1, 5, 2, 1};
    const auto view = [&](uint32_t column) {
        subIdsT oid = named(family, "v");
        oid.insert(oid.begin() + 11, column);
        for (uint32_t subId : {4u, 1u, 3u, 6u, 1u})
            oid.push_back(subId);
        return oid;
    };
    EXPECT_EQ(Set(integer(view(6), 5)), 0);
    EXPECT_EQ(Set(integer(view(4), 3)), 10) << "a type that is neither included nor excluded";
    EXPECT_EQ(Set(integer(view(4), 2)), 0);
    EXPECT_EQ(Set(integer(view(6), 1)), 0);
    EXPECT_EQ(Get(view(4)), 2);
    EXPECT_EQ(Set(octets(view(3), {})), 17) << "the mask is read-only";

    subIdsT group = {1, 3, 6, 1, 6, 3, 16, 1, 2, 1, 5, 3};
    group = named(group, "u");
    subIdsT groupName = group;
    groupName[10] = 3;
    EXPECT_EQ(Set(integer(group, 5)), 0);
    EXPECT_EQ(Set(octets(groupName, bytes(std::string(33, 'g')))), 8);
    EXPECT_EQ(Set(octets(groupName, bytes("g"))), 0);
    EXPECT_EQ(Set(integer(group, 1)), 0);

    const auto access = [&](uint32_t column) {
        subIdsT oid = named({1, 3, 6, 1, 6, 3, 16, 1, 4, 1, column}, "g");
        for (uint32_t subId : {0u, 3u, 2u})
            oid.push_back(subId);
        return oid;
    };
    EXPECT_EQ(Set(integer(access(9), 5)), 0);
    EXPECT_EQ(Set(octets(access(5), bytes("v"))), 0);
    EXPECT_EQ(Set(integer(access(4), 1)), 17) << "vacmAccessContextMatch is read-only";
    EXPECT_EQ(Set(integer(access(8), 3)), 10) << "only volatile storage";
    EXPECT_EQ(Set(integer(access(9), 1)), 0);
    const snmpTestAnswerT read = Ask(SNMP_BER_GET_REQUEST, {{access(5), snmpTestNull(), {}}, {access(4), snmpTestNull(), {}}});
    ASSERT_EQ(read.bindings.size(), 2u);
    EXPECT_EQ(read.bindings[0].octets, bytes("v"));
    EXPECT_EQ(read.bindings[1].integer, 1);

    // The one context, the default: a walk of vacmContextTable finds it alone.
    const snmpTestAnswerT first = Ask(SNMP_BER_GETNEXT_REQUEST, {{{1, 3, 6, 1, 6, 3, 16, 1, 1}, snmpTestNull(), {}}});
    ASSERT_EQ(first.bindings.size(), 1u);
    EXPECT_EQ(first.bindings[0].name, (subIdsT{1, 3, 6, 1, 6, 3, 16, 1, 1, 1, 1, 0}));
    const snmpTestAnswerT after = Ask(SNMP_BER_GETNEXT_REQUEST, {{first.bindings[0].name, snmpTestNull(), {}}});
    ASSERT_EQ(after.bindings.size(), 1u);
    EXPECT_NE(after.bindings[0].name, first.bindings[0].name);
    EXPECT_EQ(after.bindings[0].name[8], 2u) << "the next object is in vacmSecurityToGroupTable";
}

TEST_F(snmpMibV3Test, TargetRowsTakeOnlyTheUdpDomainAndSixOctetAddresses)
{
    const auto addr = [&](uint32_t column) { return named({1, 3, 6, 1, 6, 3, 12, 1, 2, 1, column}, "t", true); };
    const auto params = [&](uint32_t column) { return named({1, 3, 6, 1, 6, 3, 12, 1, 3, 1, column}, "p", true); };
    EXPECT_EQ(Set(integer(addr(9), 5)), 0);
    EXPECT_EQ(Set(oidValue(addr(2), {1, 3, 6, 1, 6, 1, 2})), 12) << "not snmpUDPDomain";
    EXPECT_EQ(Set(oidValue(addr(2), {1, 3, 6, 1, 6, 1, 1})), 0);
    EXPECT_EQ(Set(octets(addr(3), {198, 18, 255, 2})), 8) << "a 4-octet address is refused, not ignored";
    EXPECT_EQ(Set(octets(addr(3), {198, 18, 255, 2, 0x04, 0x8A})), 0);
    EXPECT_EQ(Set(octets(addr(7), bytes("p"))), 0);
    EXPECT_EQ(Set(integer(addr(8), 3)), 10);
    EXPECT_EQ(Set(integer(addr(9), 1)), 0);
    EXPECT_EQ(Set(octets(addr(3), {198, 18, 255, 3, 0x04, 0x8A})), 12) << "not while active";
    const snmpTestAnswerT got = Ask(SNMP_BER_GET_REQUEST, {{addr(3), snmpTestNull(), {}}});
    ASSERT_EQ(got.bindings.size(), 1u);
    EXPECT_EQ(got.bindings[0].octets, (std::vector<uint8_t>{198, 18, 255, 2, 0x04, 0x8A}));
    const snmpTargetAddrT *target = snmpTargetAddrFind("t", 1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(snmpTargetAddrPortGet(target), 1162u);

    EXPECT_EQ(Set(integer(params(7), 5)), 0);
    EXPECT_EQ(Set(integer(params(5), 4)), 10);
    EXPECT_EQ(Set(integer(params(2), 4)), 12);
    EXPECT_EQ(Set(octets(params(4), {})), 8);
    EXPECT_EQ(Set(octets(params(4), bytes("u"))), 0);
    EXPECT_EQ(Set(integer(params(5), 3)), 0);
    EXPECT_EQ(Set(integer(params(7), 1)), 0);
    EXPECT_EQ(Set(integer(params(7), 6)), 0);
    EXPECT_EQ(snmpTargetParamsFind("p", 1), nullptr);
}

}  // namespace
