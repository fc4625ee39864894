// Adding and removing rule records. Within a PCL the rules of a user are
// numbered 0 to n-1 in ascending user index; the PCL rules of one user rule
// lie together, linked as same-rule neighbours; the user map points at the
// first of them on each instance and bind index. Every insertion and
// removal renumbers the rules and user indexes around it to keep this.
#include <new>

#include "swmxpclmdbint.h"

namespace {

constexpr char UPDATED_CREATE[] = "swmxPclMgmtDbRuleRecordCreate: updated next rule to mgmtDbRuleIndex %u, userIndex %u.";
constexpr char UPDATED_DESTROY[] =
    "swmxPclMgmtDbRuleRecordDestroy: updated next rule to mgmtDbRuleIndex %u, userIndex %u.";

// Where a new rule goes in its PCL: its rule index and, for a further PCL
// rule of a user rule already there, the last rule of that user rule.
struct placeT {
    uint16_t ruleIndex;
    swmxPclMgmtRuleRecT *previousSame;
};

placeT placeOf_f(const swmxPclMgmtPclRecT &pcl, const pclRuleInfoT &rule)
{
    placeT place{0, nullptr};
    bool seen = false;
    bool taken = false;
    bool done = false;
    uint16_t lastSeen = 0;
    swmxPclDbEachRule(pcl, [&](swmxPclMgmtRuleRecT &other) {
        if (done || other.mgmtDbUserId < rule.userId)
            return;
        if (other.mgmtDbUserId > rule.userId) {
            done = true;
            return;
        }
        seen = true;
        lastSeen = other.mgmtDbRuleIndex;
        if (other.userIndex < rule.userIndex)
            return;
        if (other.userIndex == rule.userIndex && rule.newUserRule == 0) {
            place.previousSame = &other;
            return;
        }
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate: Taking index for new rule from next rule, %u.",
                       other.mgmtDbRuleIndex);
        place.ruleIndex = other.mgmtDbRuleIndex;
        taken = true;
        done = true;
    });
    if (taken)
        return place;
    if (seen) {
        place.ruleIndex = uint16_t(lastSeen + 1);
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate: Making index for new rule %u, one greater than last existing "
                       "for userId.",
                       place.ruleIndex);
    } else {
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate: New rule is first for userId, ruleIndex 0.");
    }
    return place;
}

// Calls change(rule, inTarget) for each rule of every instance that has
// the rule's user and its user index or a later one; inTarget tells the
// rules of the target PCL of the instance named.
template <typename changeT>
void eachLaterUserRule_f(uint32_t mgmtInst, const swmxPclMgmtPclRecT &target, const pclRuleInfoT &rule, changeT change)
{
    for (uint32_t n = 0; n < swmxPclMgmtDb_g->numMgmtInstances; ++n) {
        swmxPclDbEachPcl(swmxPclMgmtDb_g->instances[n], [&](swmxPclMgmtPclRecT &pcl) {
            const bool inTarget = n == mgmtInst && &pcl == &target;
            swmxPclDbEachRule(pcl, [&](swmxPclMgmtRuleRecT &other) {
                if (other.mgmtDbUserId == rule.userId && other.userIndex >= rule.userIndex)
                    change(other, inTarget);
            });
        });
    }
}

// A new user rule at the rule's user index: the user's later user rules
// move up one user index everywhere, and one rule index in the rule's PCL.
void raiseForNewUserRule_f(uint32_t mgmtInst, const swmxPclMgmtPclRecT &target, const pclRuleInfoT &rule)
{
    eachLaterUserRule_f(mgmtInst, target, rule, [](swmxPclMgmtRuleRecT &other, bool inTarget) {
        ++other.userIndex;
        if (inTarget)
            ++other.mgmtDbRuleIndex;
        swmxPclDbTrace(UPDATED_CREATE, other.mgmtDbRuleIndex, other.userIndex);
    });
}

// A further PCL rule of a user rule: the user's later rules in the PCL
// move up one rule index.
void raiseInPcl_f(const swmxPclMgmtPclRecT &pcl, const pclRuleInfoT &rule)
{
    swmxPclDbEachRule(pcl, [&](swmxPclMgmtRuleRecT &other) {
        if (other.mgmtDbUserId != rule.userId || other.userIndex <= rule.userIndex)
            return;
        ++other.mgmtDbRuleIndex;
        swmxPclDbTrace(UPDATED_CREATE, other.mgmtDbRuleIndex, other.userIndex);
    });
}

void countEntries_f(swmxPclMgmtInstT &instance, swmxPclMgmtPclRecT &pcl, int32_t change)
{
    pcl.numEntries += uint32_t(change);
    instance.numEntries += uint32_t(change);
    swmxPclMgmtDb_g->numEntries += uint32_t(change);
}

// The gap a removed rule leaves. While its user rule still has rules, only
// the user's later rules of the PCL move down; once the user rule is gone
// everywhere, the user's later user rules move down one user index too.
void closeGap_f(uint32_t mgmtInst, const swmxPclMgmtPclRecT &target, const pclRuleInfoT &rule,
                uint16_t removedIndex, bool userRuleRemains)
{
    if (userRuleRemains) {
        swmxPclDbEachRule(target, [&](swmxPclMgmtRuleRecT &other) {
            if (other.mgmtDbUserId != rule.userId || other.mgmtDbRuleIndex < removedIndex ||
                other.userIndex < rule.userIndex)
                return;
            --other.mgmtDbRuleIndex;
            swmxPclDbTrace(UPDATED_DESTROY, other.mgmtDbRuleIndex, other.userIndex);
        });
        return;
    }
    eachLaterUserRule_f(mgmtInst, target, rule, [&](swmxPclMgmtRuleRecT &other, bool inTarget) {
        if (inTarget)
            --other.mgmtDbRuleIndex;
        if (other.userIndex != rule.userIndex)
            --other.userIndex;
        swmxPclDbTrace(UPDATED_DESTROY, other.mgmtDbRuleIndex, other.userIndex);
    });
}

// The rest of the chain takes the indexes its rules have now, so that the
// caller can remove them next.
void chainAfterRemoval_f(pclRuleInfoT &first, bool userRuleRemains)
{
    for (pclRuleInfoT *node = first.next; node != nullptr; node = node->next) {
        if (node->mgmtPclIndex == first.mgmtPclIndex && node->userId == first.userId) {
            --node->mgmtPclRuleIndex;
            swmxPclDbTrace("swmxPclMgmtDbRuleRecordDestroy: update next internalRule with PCL %u to ruleIndex %u.",
                           node->mgmtPclIndex, node->mgmtPclRuleIndex);
        }
        if (!userRuleRemains) {
            --node->userIndex;
            swmxPclDbTrace("swmxPclMgmtDbRuleRecordDestroy: no bindings update next internalRule userIndex with "
                           "userId %u to %u.",
                           node->userId, node->userIndex);
        }
    }
}

}  // namespace

int32_t swmxPclMgmtDbRuleRecordCreate(uint32_t mgmtInst, pclRuleInfoT *ruleInfo)
{
    swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr || ruleInfo == nullptr)
        return SWMX_PCL_MISSING;
    // The chosen rule index goes back into the caller's record.
    pclRuleInfoT &rule = *ruleInfo;
    swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate (%u): mgmtInstNum %u mgmtInstPt %u", __LINE__, instance->mgmtInstNum,
                   uint32_t(reinterpret_cast<uintptr_t>(instance)));
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, rule.mgmtPclIndex);
    if (pcl == nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate: mgmtPclIndex %u not found.", rule.mgmtPclIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    const placeT place = placeOf_f(*pcl, rule);
    rule.mgmtPclRuleIndex = place.ruleIndex;
    swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate: index for new rule %u.", place.ruleIndex);
    auto *record = new (std::nothrow) swmxPclMgmtRuleRecT{};
    if (record == nullptr)
        return SWMX_PCL_NO_MEMORY;
    record->mgmtDbUserId = rule.userId;
    record->mgmtDbRuleIndex = place.ruleIndex;
    record->userIndex = rule.userIndex;
    record->bindIndexParentRule = rule.bindIndexParentRule;
    record->bindIndexChildRule = rule.bindIndexChildRule;
    record->pssPclId = rule.pssPclId;
    record->pssPclRuleIndex = rule.pssPclRuleIndex;
    record->actionId = rule.actionId;
    record->pssProfileId = rule.pssProfileId;
    record->packetType = rule.packetType;
    static_assert(sizeof(record->matchInfo) == sizeof(rule.matchInfo));
    for (uint32_t slot = 0; slot < SWMX_PCL_MAX_MATCH_FIELDS; ++slot)
        record->matchInfo[slot] = rule.matchInfo[slot];
    record->actions = rule.actions;
    if (rule.newUserRule != 0) {
        raiseForNewUserRule_f(mgmtInst, *pcl, rule);
    } else {
        raiseInPcl_f(*pcl, rule);
        if (place.previousSame != nullptr) {
            place.previousSame->nextSameRule = record;
            record->prevSameRule = place.previousSame;
        }
    }
    swmxPclDbTrace("swmxPclMgmtDbRuleRecordCreate: adding rule, mgmtDbRuleIndex %u, mgmtDbUserId %u, userIndex %u, "
                   "pssPclId %u, pssPclRuleIndex %u bindIndexParentRule %u.",
                   record->mgmtDbRuleIndex, record->mgmtDbUserId, record->userIndex, record->pssPclId,
                   record->pssPclRuleIndex, record->bindIndexParentRule);
    utlListAdd(pcl->ruleList, reinterpret_cast<uintptr_t>(record));
    countEntries_f(*instance, *pcl, 1);
    if (rule.newUserRule != 0 &&
        swmxPclMgmtDbUser2MgmtRecordMapAddRecord(mgmtInst, rule.userId, rule.userIndex, rule.mgmtPclIndex,
                                                 place.ruleIndex, rule.numPclRules) != SWMX_PCL_OK) {
        switchTraceError("swmxPclMgmtDbRuleRecordCreate: (%u)\r\n    swmxPclMgmtDbUser2MgmtRecordMapAddRecord failed.",
                         __LINE__);
        return SWMX_PCL_MISSING;
    }
    if (place.previousSame == nullptr &&
        swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(instance->mgmtInstNum, rule.userId, rule.userIndex,
                                                      rule.bindIndexChildRule, rule.bindIndexParentRule,
                                                      rule.mgmtPclIndex, place.ruleIndex) != SWMX_PCL_OK) {
        switchTraceError(
            "swmxPclMgmtDbRuleRecordCreate: (%u)\r\n    swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping failed.",
            __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbRuleRecordDestroy(uint32_t mgmtInst, pclRuleInfoT *ruleInfo)
{
    swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr || ruleInfo == nullptr)
        return SWMX_PCL_MISSING;
    pclRuleInfoT &rule = *ruleInfo;
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, rule.mgmtPclIndex);
    if (pcl == nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordDestroy: PCL %u not found.", rule.mgmtPclIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    swmxPclDbTrace("swmxPclMgmtDbRuleRecordDestroy: removing rule %u, userId %u PCL %u.", rule.mgmtPclRuleIndex,
                   rule.userId, rule.mgmtPclIndex);
    swmxPclMgmtRuleRecT *record = swmxPclDbRuleFind(*pcl, rule.userId, rule.mgmtPclRuleIndex);
    if (record == nullptr) {
        switchTraceError("swmxPclMgmtDbRuleRecordDestroy:\r\n  could not remove PCL %u, userId %u, mgmtPclRuleIndex "
                         "%u from list\r\n",
                         rule.mgmtPclIndex, rule.userId, rule.mgmtPclRuleIndex);
        return SWMX_PCL_MISSING;
    }
    utlListFindRemove(pcl->ruleList, reinterpret_cast<uintptr_t>(record));
    swmxPclMgmtRuleRecT *previous = record->prevSameRule;
    swmxPclMgmtRuleRecT *next = record->nextSameRule;
    if (previous != nullptr)
        previous->nextSameRule = next;
    if (next != nullptr)
        next->prevSameRule = previous;
    uint32_t userRuleRemains = 1;
    if (previous == nullptr && next == nullptr &&
        swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping(mgmtInst, rule.userId, rule.userIndex,
                                                         record->bindIndexChildRule, rule.mgmtPclIndex,
                                                         rule.mgmtPclRuleIndex, &userRuleRemains) != SWMX_PCL_OK) {
        switchTraceError("swmxPclMgmtDbRuleRecordDestroy:\r\n  could not delete mapping for userId %u, userIndex %u, "
                         "bindIndex %u\r\n",
                         rule.userId, rule.userIndex, record->bindIndexChildRule);
        delete record;
        return SWMX_PCL_MISSING;
    }
    const uint16_t removedIndex = record->mgmtDbRuleIndex;
    delete record;
    countEntries_f(*instance, *pcl, -1);
    closeGap_f(mgmtInst, *pcl, rule, removedIndex, userRuleRemains != 0);
    chainAfterRemoval_f(rule, userRuleRemains != 0);
    return SWMX_PCL_OK;
}
