// The user map: for each user rule (user id, user index) where its PCL
// rules lie, one mapping per management instance and bind index, pointing
// at its first PCL rule there. A record is made for a new user rule,
// renumbering the user's later records, and goes with its last mapping.
#include <new>

#include "swmxpclmdbint.h"

namespace {

bool mappingInRange_f(uint32_t mgmtInst, uint32_t bindIndex)
{
    return mgmtInst < SWMX_PCL_MAX_MGMT_INST && bindIndex < SWMX_PCL_BIND_INDEXES;
}

// Calls change(record) for each record of the user after the user index.
template <typename changeT> void eachLaterRecord_f(uint32_t userId, uint32_t userIndex, changeT change)
{
    swmxPclDbEachUserRecord([&](swmxPclUserInfo2MgmtRecT &record) {
        if (record.userId == userId && record.userIndex > userIndex)
            change(record);
    });
}

}  // namespace

int32_t swmxPclMgmtDbUser2MgmtRecordCheckExists(uint32_t userId, uint32_t userIndex)
{
    if (swmxPclDbUserRecordFind(userId, userIndex) != nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordCheckExists: userId %u, userIndex %u UserInfo2MgmtRec was found.",
                       userId, userIndex);
        return SWMX_PCL_OK;
    }
    swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordCheckExists: userId %u, userIndex %u UserInfo2MgmtRec not found.",
                   userId, userIndex);
    return SWMX_PCL_NOT_FOUND;
}

int32_t swmxPclMgmtDbUser2MgmtRecordRead(uint32_t userId, uint32_t userIndex, swmxPclUserInfo2MgmtRecT *record)
{
    const swmxPclUserInfo2MgmtRecT *found = swmxPclDbUserRecordFind(userId, userIndex);
    if (found == nullptr)
        return SWMX_PCL_NOT_FOUND;
    *record = *found;
    return SWMX_PCL_OK;
}

// The new user rule goes in at its user index: the user's records from
// that index on move up one, so that the map keeps the user's order.
int32_t swmxPclMgmtDbUser2MgmtRecordMapAddRecord(uint32_t, uint32_t userId, uint32_t userIndex, uint16_t, uint16_t,
                                                 uint32_t numPclRules)
{
    if (swmxPclMgmtDb_g == nullptr)
        return SWMX_PCL_MISSING;
    auto *record = new (std::nothrow) swmxPclUserInfo2MgmtRecT{};
    if (record == nullptr)
        return SWMX_PCL_NO_MEMORY;
    record->userId = userId;
    record->userIndex = userIndex;
    record->numPclRules = numPclRules;
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MGMT_INST; ++n) {
        for (swmxPclRuleMappingT &mapping : record->ruleMappings[n])
            mapping.mgmtInst = uint8_t(n);
    }
    if (swmxPclDbUserRecordFind(userId, userIndex) != nullptr)
        swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapAddRecord: userId %u, userIndex %u Info2MgmtRec already exists.",
                       userId, userIndex);
    swmxPclDbEachUserRecord([&](swmxPclUserInfo2MgmtRecT &later) {
        if (later.userId != userId || later.userIndex < userIndex)
            return;
        ++later.userIndex;
        swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapAddRecord: update next userIndex with same userId to %u.",
                       later.userIndex);
    });
    swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapAddRecord: adding Info2MgmtRec userId %u, userIndex %u.", userId,
                   userIndex);
    utlListAdd(swmxPclMgmtDb_g->userInfo2MgmtRecordMap, reinterpret_cast<uintptr_t>(record));
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(uint32_t mgmtInst, uint32_t userId, uint32_t userIndex,
                                                      uint32_t bindIndex, uint32_t bindIndexParentRule,
                                                      uint16_t mgmtPclIndex, uint16_t mgmtPclRuleIndex)
{
    swmxPclUserInfo2MgmtRecT *record = swmxPclDbUserRecordFind(userId, userIndex);
    if (record == nullptr) {
        switchTraceError("swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping: user2MgmtRec with userId %u, userIndex %u "
                         "not found.",
                         userId, userIndex);
        return SWMX_PCL_MISSING;
    }
    if (!mappingInRange_f(mgmtInst, bindIndex) || record->ruleMappings[mgmtInst][bindIndex].valid != 0) {
        switchTraceError("swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping: user2MgmtRec with userId %u, userIndex %u "
                         "already has mapping on bindIndex %u.",
                         userId, userIndex, bindIndex);
        return SWMX_PCL_MISSING;
    }
    swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping: addMap: mgmtInst %u, PCL %u Rule %u.", mgmtInst,
                   mgmtPclIndex, mgmtPclRuleIndex);
    record->ruleMappings[mgmtInst][bindIndex] = {1, uint8_t(mgmtInst), bindIndexParentRule, mgmtPclIndex,
                                                 mgmtPclRuleIndex};
    ++record->numBindings;
    const uint32_t shift = record->numPclRules;
    eachLaterRecord_f(userId, userIndex, [&](swmxPclUserInfo2MgmtRecT &later) {
        swmxPclRuleMappingT &mapping = later.ruleMappings[mgmtInst][bindIndex];
        if (mapping.valid == 0)
            return;
        mapping.mgmtPclRuleIndex = uint16_t(mapping.mgmtPclRuleIndex + shift);
        swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping: update next entry with PCL %u to RuleIndex %u.",
                       mapping.mgmtPclIndex, mapping.mgmtPclRuleIndex);
    });
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping(uint32_t mgmtInst, uint32_t userId, uint32_t userIndex,
                                                         uint32_t bindIndex, uint16_t, uint16_t,
                                                         uint32_t *recordStillExists)
{
    *recordStillExists = 1;
    swmxPclUserInfo2MgmtRecT *record = swmxPclDbUserRecordFind(userId, userIndex);
    if (record == nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping: user2MgmtRec with userId %u, userIndex %u "
                       "not found.",
                       userId, userIndex);
        return SWMX_PCL_MISSING;
    }
    if (!mappingInRange_f(mgmtInst, bindIndex) || record->ruleMappings[mgmtInst][bindIndex].valid == 0) {
        switchTraceError("swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping: user2MgmtRec with userId %u, userIndex "
                         "%u has no mapping on bindIndex %u.",
                         userId, userIndex, bindIndex);
        return SWMX_PCL_MISSING;
    }
    swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping: remove mapping with bindIndex %u for userId "
                   "%u, userIndex %u.",
                   bindIndex, userId, userIndex);
    record->ruleMappings[mgmtInst][bindIndex] = {0, uint8_t(mgmtInst), 0, 0, 0};
    --record->numBindings;
    const uint32_t shift = record->numPclRules;
    const bool deleted = record->numBindings == 0;
    if (deleted) {
        swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping: delete user2MgmtRec with userId %u, "
                       "userIndex %u (no bindings).",
                       userId, userIndex);
        utlListFindRemove(swmxPclMgmtDb_g->userInfo2MgmtRecordMap, reinterpret_cast<uintptr_t>(record));
        delete record;
        *recordStillExists = 0;
    }
    eachLaterRecord_f(userId, userIndex, [&](swmxPclUserInfo2MgmtRecT &later) {
        swmxPclRuleMappingT &mapping = later.ruleMappings[mgmtInst][bindIndex];
        if (mapping.valid != 0) {
            mapping.mgmtPclRuleIndex = uint16_t(mapping.mgmtPclRuleIndex - shift);
            swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping: update next user2MgmtRec RuleIndex with "
                           "PCL %u to %u.",
                           mapping.mgmtPclIndex, mapping.mgmtPclRuleIndex);
        }
        if (deleted) {
            --later.userIndex;
            swmxPclDbTrace("swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping: user2MgmtRec has been deleted, update "
                           "next userIndex with userId %u to %u.",
                           userId, later.userIndex);
        }
    });
    return SWMX_PCL_OK;
}
