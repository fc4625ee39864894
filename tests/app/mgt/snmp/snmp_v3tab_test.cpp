// The SNMPv3 tables: row life and readiness, index order, the view check,
// the access selection, aging, spin locks and the user status rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "snmp_engine.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_int.h"
#include "snmp_v3tab_user.h"

namespace {

uint32_t len(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

class snmpV3TabTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        snmpEngineIdInit();
        vacmInit();
        snmpTargetInit();
        usmUserTableInit();
    }
    void TearDown() override
    {
        vacmTablesPurge();
        snmpTargetTablesPurge();
        usmUserDeleteAll();
    }

    static vacmViewTreeFamilyT *Family(const char *view, std::vector<uint32_t> subtree, uint32_t type,
                                       uint32_t status = SNMP_ROW_ACTIVE)
    {
        const vacmViewKeyT key{view, len(view), subtree.data(), static_cast<uint32_t>(subtree.size())};
        vacmViewTreeFamilyT *family = nullptr;
        EXPECT_EQ(vacmViewTreeFamilyCreate(&key, &family), SNMP_V3_OK);
        EXPECT_EQ(vacmViewTreeFamilyTypeSet(family, type), SNMP_V3_OK);
        if (status == SNMP_ROW_ACTIVE)
            EXPECT_EQ(vacmViewTreeFamilyStatusSet(family, status), SNMP_V3_OK);
        return family;
    }
    static uint32_t Includes(const char *view, std::vector<uint32_t> oid)
    {
        return vacmViewIncludes(view, oid.data(), static_cast<uint32_t>(oid.size()));
    }
    static vacmAccessKeyT AccessKey(const char *group, uint32_t level, const char *prefix = "")
    {
        return vacmAccessKeyT{group, len(group), reinterpret_cast<const uint8_t *>(prefix), len(prefix),
                              SNMP_SECURITY_MODEL_USM, level};
    }
    static vacmAccessT *Access(const char *group, uint32_t level, const char *read)
    {
        const vacmAccessKeyT key = AccessKey(group, level);
        vacmAccessT *access = nullptr;
        EXPECT_EQ(vacmAccessCreate(&key, &access), SNMP_V3_OK);
        EXPECT_EQ(vacmAccessReadViewSet(access, read, len(read)), SNMP_V3_OK);
        EXPECT_EQ(vacmAccessStatusSet(access, SNMP_ROW_ACTIVE), SNMP_V3_OK);
        return access;
    }
};

TEST_F(snmpV3TabTest, ViewCheckTakesTheLongestActiveFamily)
{
    Family("v", {1, 3, 6, 1}, VACM_VIEW_INCLUDED);
    vacmViewTreeFamilyT *excluded = Family("v", {1, 3, 6, 1, 2, 1, 1}, VACM_VIEW_EXCLUDED);
    // A mask is kept for the MIB but never narrows or widens a family.
    excluded->maskLength = 1;
    excluded->mask[0] = 0x80;
    Family("w", {1, 3, 6, 1, 2, 1, 1}, VACM_VIEW_INCLUDED);
    Family("v", {1, 3, 6, 1, 4}, VACM_VIEW_EXCLUDED, SNMP_ROW_NOT_IN_SERVICE);

    struct caseT {
        std::vector<uint32_t> oid;
        uint32_t in;
    };
    const caseT cases[] = {
        {{1, 3, 6, 1, 2, 1, 1, 5, 0}, 0},  // under the excluded family
        {{1, 3, 6, 1, 2, 1, 1}, 0},        // the excluded subtree itself
        {{1, 3, 6, 1, 2, 1, 2, 1, 0}, 1},
        {{1, 3, 6, 1}, 1},
        {{1, 3, 6}, 0},                    // above every family
        {{1, 3, 6, 1, 4, 1, 9}, 1},        // the notInService family is ignored
        {{1, 3, 6, 1, 2, 1, 10}, 1},       // 10 is not under 1
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Includes("v", c.oid), c.in) << c.oid.size();
    EXPECT_EQ(Includes("w", {1, 3, 6, 1, 2, 1, 1, 1, 0}), 1u);
    EXPECT_EQ(Includes("w", {1, 3, 6, 1, 2, 1, 2}), 0u);
    EXPECT_EQ(Includes("none", {1, 3, 6, 1}), 0u);
    EXPECT_EQ(Includes("a-name-of-thirty-three-characters", {1, 3, 6, 1}), 0u);
}

TEST_F(snmpV3TabTest, ViewFamiliesKeepIndexOrderAndRefuseBadKeys)
{
    Family("zz", {1, 3}, VACM_VIEW_INCLUDED);
    Family("b", {1, 3, 6}, VACM_VIEW_INCLUDED);
    Family("b", {1, 2}, VACM_VIEW_INCLUDED);
    // Index: the name's length first, so "b" (1) sorts before "zz" (2).
    std::vector<std::string> order;
    for (vacmViewTreeFamilyT *f = vacmViewTreeFamilyFirst(); f != nullptr;
         f = vacmViewTreeFamilyNextByIndex(f->row.index, f->row.indexLength))
        order.push_back(std::string(f->viewName) + ":" + std::to_string(f->subtree.count));
    EXPECT_EQ(order, (std::vector<std::string>{"b:2", "b:3", "zz:2"}));
    EXPECT_EQ(vacmViewNextByName("b", 1), vacmViewFirstByName("zz", 2));

    const uint32_t oid[33] = {1, 2};
    vacmViewTreeFamilyT *family = nullptr;
    const vacmViewKeyT twice{"b", 1, oid, 2};
    const vacmViewKeyT noName{"", 0, oid, 2};
    const vacmViewKeyT longTree{"b", 1, oid, 33};
    EXPECT_EQ(vacmViewTreeFamilyCreate(&twice, &family), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(vacmViewTreeFamilyCreate(&noName, &family), SNMP_V3_WRONG_LENGTH);
    EXPECT_EQ(vacmViewTreeFamilyCreate(&longTree, &family), SNMP_V3_WRONG_LENGTH);
    // A name created over SNMP must read back from the configuration line.
    for (const char *name : {"a b", "v\r\nadd user=x"}) {
        const vacmViewKeyT unprintable{name, len(name), oid, 2};
        EXPECT_EQ(vacmViewTreeFamilyCreate(&unprintable, &family), SNMP_V3_BAD_VALUE) << name;
    }
    EXPECT_EQ(vacmViewTreeFamilyCreate(nullptr, &family), SNMP_V3_GEN_ERR);
    EXPECT_EQ(vacmViewTreeFamilyStatusSet(vacmViewTreeFamilyFirst(), SNMP_ROW_NOT_READY),
              SNMP_V3_INCONSISTENT_VALUE);

    EXPECT_EQ(vacmViewDelete("b", 1), SNMP_V3_OK);
    EXPECT_EQ(vacmViewTreeFamilyCount(), 1u);
    EXPECT_EQ(vacmViewFirstByName("b", 1), nullptr);
    EXPECT_EQ(vacmViewTreeFamilyDelete(&twice), SNMP_V3_INCONSISTENT_VALUE);
}

TEST_F(snmpV3TabTest, AccessSelectionTakesTheLevelOrTheHighestBelow)
{
    Access("g", SNMP_LEVEL_NO_AUTH, "one");
    Access("g", SNMP_LEVEL_AUTH_PRIV, "three");
    Access("h", SNMP_LEVEL_AUTH_PRIV, "three");
    const vacmAccessT *selected = vacmAccessSelect("g", 1, SNMP_LEVEL_AUTH_NO_PRIV);
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(selected->readView, "one");
    selected = vacmAccessSelect("g", 1, SNMP_LEVEL_AUTH_PRIV);
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(selected->readView, "three");
    EXPECT_EQ(vacmAccessSelect("h", 1, SNMP_LEVEL_NO_AUTH), nullptr);

    // One entry per group and level, whatever the context prefix.
    const vacmAccessKeyT other = AccessKey("g", SNMP_LEVEL_NO_AUTH, "ctx");
    vacmAccessT *access = nullptr;
    EXPECT_EQ(vacmAccessCreate(&other, &access), SNMP_V3_INCONSISTENT_VALUE);
    const vacmAccessKeyT badLevel = AccessKey("g", 4);
    EXPECT_EQ(vacmAccessCreate(&badLevel, &access), SNMP_V3_INCONSISTENT_VALUE);
    const vacmAccessKeyT lineBreak = AccessKey("g\r\nadd user=x", SNMP_LEVEL_NO_AUTH);
    EXPECT_EQ(vacmAccessCreate(&lineBreak, &access), SNMP_V3_BAD_VALUE);

    // View names: printable, at most 32; empty clears.
    vacmAccessT *g1 = vacmAccessFind(&other);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(vacmAccessWriteViewSet(g1, "a b", 3), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(vacmAccessWriteViewSet(g1, "a-name-of-thirty-three-characters", 33), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(vacmAccessReadViewSet(g1, "", 0), SNMP_V3_OK);
    EXPECT_STREQ(g1->readView, "");

    // A notInService entry governs nothing.
    EXPECT_EQ(vacmAccessStatusSet(g1, SNMP_ROW_NOT_IN_SERVICE), SNMP_V3_OK);
    EXPECT_EQ(vacmAccessSelect("g", 1, SNMP_LEVEL_AUTH_NO_PRIV), nullptr);
    EXPECT_NE(vacmGroupFirstByName("g", 1), nullptr);
    EXPECT_EQ(vacmGroupNextByName("g", 1), vacmGroupFirstByName("h", 1));
}

TEST_F(snmpV3TabTest, SecurityToGroupIsReadyOnlyWithAGroupAndCountsOnlyActive)
{
    Access("g", SNMP_LEVEL_AUTH_NO_PRIV, "all");
    const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, "u", 1};
    vacmSecurityToGroupT *entry = nullptr;
    ASSERT_EQ(vacmSecurityToGroupCreate(&key, &entry), SNMP_V3_OK);
    EXPECT_EQ(entry->row.status, SNMP_ROW_NOT_READY);
    EXPECT_EQ(vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(vacmSecurityToGroupGroupNameSet(entry, "g g", 3), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(vacmSecurityToGroupGroupNameSet(entry, "g", 1), SNMP_V3_OK);
    EXPECT_EQ(entry->row.status, SNMP_ROW_NOT_IN_SERVICE);
    EXPECT_EQ(vacmAccessForUser("u", 1, SNMP_LEVEL_AUTH_PRIV), nullptr);
    EXPECT_EQ(vacmSecurityToGroupStatusSet(entry, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    EXPECT_NE(vacmAccessForUser("u", 1, SNMP_LEVEL_AUTH_PRIV), nullptr);
    EXPECT_EQ(vacmAccessForUser("u", 1, SNMP_LEVEL_NO_AUTH), nullptr);

    const vacmSecurityToGroupKeyT otherModel{2, "u", 1};
    EXPECT_EQ(vacmSecurityToGroupCreate(&otherModel, &entry), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(vacmSecurityToGroupCreate(&key, &entry), SNMP_V3_INCONSISTENT_VALUE);
}

TEST_F(snmpV3TabTest, TargetColumnsAndReadiness)
{
    snmpTargetAddrT *target = nullptr;
    ASSERT_EQ(snmpTargetAddrCreate("t", 1, &target), SNMP_V3_OK);
    EXPECT_EQ(target->row.status, SNMP_ROW_NOT_READY);
    const uint8_t address[6] = {198, 18, 255, 2, 0x04, 0x8A};
    EXPECT_EQ(snmpTargetAddrTAddressSet(target, address, 5), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(snmpTargetAddrTAddressSet(target, address, 6), SNMP_V3_OK);
    EXPECT_EQ(target->row.status, SNMP_ROW_NOT_READY);  // no parameters name yet
    EXPECT_EQ(snmpTargetAddrStatusSet(target, SNMP_ROW_ACTIVE), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpTargetAddrParamsSet(target, "p", 1), SNMP_V3_OK);
    EXPECT_EQ(target->row.status, SNMP_ROW_NOT_IN_SERVICE);
    EXPECT_EQ(snmpTargetAddrStatusSet(target, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    EXPECT_EQ(snmpTargetAddrTAddressSet(target, address, 6), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpTargetAddrTDomainSet(target, 0), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpTargetAddrTDomainSet(target, 1), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(snmpTargetAddrIpGet(target), 0xC612FF02u);
    EXPECT_EQ(snmpTargetAddrPortGet(target), 1162u);
    EXPECT_EQ(snmpTargetAddrCreate("t", 1, &target), SNMP_V3_INCONSISTENT_VALUE);

    snmpTargetParamsT *params = nullptr;
    ASSERT_EQ(snmpTargetParamsCreate("p", 1, &params), SNMP_V3_OK);
    EXPECT_EQ(params->securityLevel, SNMP_LEVEL_NO_AUTH);
    EXPECT_EQ(snmpTargetParamsSecurityNameSet(params, "a user", 6), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(snmpTargetParamsStatusSet(params, SNMP_ROW_ACTIVE), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpTargetParamsSecurityNameSet(params, "u", 1), SNMP_V3_OK);
    EXPECT_EQ(snmpTargetParamsSecurityLevelSet(params, 4), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpTargetParamsSecurityLevelSet(params, SNMP_LEVEL_AUTH_PRIV), SNMP_V3_OK);
    EXPECT_EQ(snmpTargetParamsMpModelSet(params, 1), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(snmpTargetParamsStatusSet(params, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    EXPECT_EQ(snmpTargetParamsSecurityLevelSet(params, SNMP_LEVEL_NO_AUTH), SNMP_V3_INCONSISTENT_VALUE);

    // The index is the name without a length: "ab" sorts before "b".
    ASSERT_EQ(snmpTargetParamsCreate("ab", 2, &params), SNMP_V3_OK);
    EXPECT_EQ(snmpTargetParamsFirst(), params);
    EXPECT_EQ(snmpTargetParamsNextByName("ab", 2), snmpTargetParamsFind("p", 1));
    EXPECT_EQ(snmpTargetParamsNextByName("p", 1), nullptr);
}

TEST_F(snmpV3TabTest, AgingRemovesInactiveRowsOnTheTenthRun)
{
    snmpTargetAddrT *kept = nullptr;
    snmpTargetAddrT *lost = nullptr;
    const uint8_t address[6] = {198, 18, 255, 2, 0, 162};
    ASSERT_EQ(snmpTargetAddrCreate("kept", 4, &kept), SNMP_V3_OK);
    ASSERT_EQ(snmpTargetAddrCreate("lost", 4, &lost), SNMP_V3_OK);
    snmpTargetAddrTAddressSet(kept, address, 6);
    snmpTargetAddrParamsSet(kept, "p", 1);
    ASSERT_EQ(snmpTargetAddrStatusSet(kept, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    usmUserT *user = nullptr;
    ASSERT_EQ(usmUserCreate("u", 1, &user), SNMP_V3_OK);
    Family("v", {1, 3}, VACM_VIEW_INCLUDED, SNMP_ROW_NOT_IN_SERVICE);

    for (int run = 1; run <= 9; run++)
        EXPECT_EQ(snmpAgingRun(), 1u) << run;
    EXPECT_EQ(snmpTargetAddrCount(), 2u);
    EXPECT_EQ(snmpAgingRun(), 0u);
    EXPECT_EQ(snmpTargetAddrFind("lost", 4), nullptr);
    EXPECT_NE(snmpTargetAddrFind("kept", 4), nullptr);
    EXPECT_EQ(usmUserCount(), 0u);
    EXPECT_EQ(vacmViewTreeFamilyCount(), 0u);
}

TEST_F(snmpV3TabTest, SpinLocksWrapAfterTheLargestValue)
{
    EXPECT_LE(vacmViewSpinLockGet(), 0x7FFFFFFFu);
    EXPECT_LE(snmpTargetSpinLockGet(), 0x7FFFFFFFu);
    EXPECT_EQ(snmpV3SpinLockStep(2147483646u), 2147483647u);
    EXPECT_EQ(snmpV3SpinLockStep(2147483647u), 0u);
    const uint32_t before = usmUserSpinLockGet();
    usmUserSpinLockIncrement();
    EXPECT_EQ(usmUserSpinLockGet(), snmpV3SpinLockStep(before));
}

TEST_F(snmpV3TabTest, UserStatusFollowsReadiness)
{
    usmUserT *user = nullptr;
    ASSERT_EQ(usmUserCreate("u", 1, &user), SNMP_V3_OK);
    EXPECT_EQ(user->row.status, SNMP_ROW_NOT_READY);
    EXPECT_EQ(usmUserCreate("u", 1, &user), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(usmUserCreate("a-name-of-thirty-three-characters", 33, &user), SNMP_V3_WRONG_LENGTH);
    user = usmUserFind("u", 1);
    // The index: engine ID length and octets, then name length and name.
    const uint8_t *id = nullptr;
    uint32_t idLength = 0;
    ASSERT_EQ(snmpEngineIdGet(&id, &idLength), 0u);
    ASSERT_EQ(user->row.indexLength, idLength + 3);
    EXPECT_EQ(user->row.index[0], idLength);
    EXPECT_EQ(user->row.index[idLength + 1], 1u);
    EXPECT_EQ(user->row.index[idLength + 2], uint32_t{'u'});

    // No protocols: ready; the first protocol change makes it notInService.
    EXPECT_EQ(usmUserIsReady(user), 1u);
    EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_NOT_READY), SNMP_V3_INCONSISTENT_VALUE);
    EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    EXPECT_NE(user->row.flags & USM_USER_WAS_ACTIVE, 0u);

    // MD5 without a key: not ready, so even an active user drops to notReady.
    EXPECT_EQ(usmUserAuthProtocolSet(user, 3), SNMP_V3_BAD_VALUE);
    EXPECT_EQ(usmUserAuthProtocolSet(user, USM_AUTH_MD5), SNMP_V3_OK);
    EXPECT_EQ(user->row.status, SNMP_ROW_NOT_READY);
    EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_INCONSISTENT_VALUE);
    user->authKeyLength = 16;
    usmUserReadyMark(user);
    EXPECT_EQ(user->row.status, SNMP_ROW_NOT_IN_SERVICE);
    EXPECT_EQ(usmUserStatusSet(user, SNMP_ROW_ACTIVE), SNMP_V3_OK);
    // A change to SHA keeps the key: still ready, still active.
    EXPECT_EQ(usmUserAuthProtocolSet(user, USM_AUTH_SHA), SNMP_V3_OK);
    EXPECT_EQ(user->row.status, SNMP_ROW_ACTIVE);

    // After having been active: no DES without authentication and back.
    user->privKeyLength = 16;
    EXPECT_EQ(usmUserPrivProtocolSet(user, USM_PRIV_DES), SNMP_V3_OK);
    EXPECT_EQ(usmUserAuthProtocolSet(user, USM_AUTH_NONE), SNMP_V3_INCONSISTENT_VALUE);
    usmUserT *fresh = nullptr;
    ASSERT_EQ(usmUserCreate("n", 1, &fresh), SNMP_V3_OK);
    EXPECT_EQ(usmUserPrivProtocolSet(fresh, USM_PRIV_DES), SNMP_V3_OK);  // a new user may
    EXPECT_EQ(fresh->row.status, SNMP_ROW_NOT_READY);

    // A user created by SNMP waits for its clone.
    fresh->row.flags |= USM_USER_AWAITS_CLONE;
    fresh->privProtocol = USM_PRIV_NONE;
    EXPECT_EQ(usmUserIsReady(fresh), 0u);

    EXPECT_EQ(usmUserNextByName("n", 1), user);
    EXPECT_EQ(usmUserDelete(user), SNMP_V3_OK);
    EXPECT_EQ(usmUserDelete(user), SNMP_V3_GEN_ERR);  // the record was wiped
    usmUserDeleteAll();
    EXPECT_EQ(usmUserCount(), 0u);
}

}  // namespace
