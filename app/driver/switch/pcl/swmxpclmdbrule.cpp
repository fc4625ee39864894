// The rule records of a PCL as copies: read, written back, walked in
// management order and their kit positions and actions.
#include "swmxpclmdbint.h"

namespace {

// The live rule record, reported as the operation's own when the PCL or
// the rule is missing.
swmxPclMgmtRuleRecT *reportedRule_f(const char *operation, uint32_t mgmtInst, uint16_t mgmtDbPclIndex,
                                    uint32_t userId, uint16_t mgmtPclRuleIndex)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr) {
        switchTraceError("%s: mgmtDbPclIndex %u, Record not found\r\n", operation, mgmtDbPclIndex);
        return nullptr;
    }
    swmxPclMgmtRuleRecT *rule = swmxPclDbRuleFind(*pcl, userId, mgmtPclRuleIndex);
    if (rule == nullptr)
        switchTraceError("%s: mgmtPclRuleIndex %u, Rule Record not found\r\n", operation, mgmtPclRuleIndex);
    return rule;
}

}  // namespace

int32_t swmxPclMgmtDbRuleRecordRead(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                    uint16_t mgmtPclRuleIndex, swmxPclMgmtRuleRecT *record)
{
    const swmxPclMgmtRuleRecT *rule =
        reportedRule_f("swmxPclMgmtDbRuleRecordRead", mgmtInst, mgmtDbPclIndex, userId, mgmtPclRuleIndex);
    if (rule == nullptr)
        return SWMX_PCL_NOT_FOUND;
    *record = *rule;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbRuleRecordWrite(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                     uint16_t mgmtPclRuleIndex, const swmxPclMgmtRuleRecT *record)
{
    swmxPclMgmtRuleRecT *rule =
        reportedRule_f("swmxPclMgmtDbRuleRecordWrite", mgmtInst, mgmtDbPclIndex, userId, mgmtPclRuleIndex);
    if (rule == nullptr)
        return SWMX_PCL_NOT_FOUND;
    *rule = *record;
    return SWMX_PCL_OK;
}

// A walk starts with user SWMX_PCL_ANY_USER (the PCL's first rule) or with
// rule index SWMX_PCL_NO_RULE (the user's first rule) and goes on from the
// rule list's cursor, which no other database operation moves.
int32_t swmxPclMgmtDbPclRuleRecordReadNext(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                           uint16_t ruleIndex, swmxPclMgmtRuleRecT *record)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr) {
        switchTraceError("swmxPclMgmtDbPclRuleRecordReadNext: mgmtDbPclIndex %u, Record not found\r\n",
                         mgmtDbPclIndex);
        return SWMX_PCL_WALK_PCL_MISSING;
    }
    uintptr_t item = 0;
    if (userId == SWMX_PCL_ANY_USER) {
        item = utlListGetFirst(pcl->ruleList);
    } else if (ruleIndex == SWMX_PCL_NO_RULE) {
        swmxPclMgmtRuleRecT key{};
        key.mgmtDbUserId = userId;
        key.mgmtDbRuleIndex = 0;
        item = utlListSortedFind(pcl->ruleList, reinterpret_cast<uintptr_t>(&key));
    } else {
        item = utlListGetNext(pcl->ruleList);
    }
    if (item == 0)
        return SWMX_PCL_NOT_FOUND;
    *record = *reinterpret_cast<const swmxPclMgmtRuleRecT *>(item);
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbRuleRecordGetPssIndexes(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                             uint16_t ruleIndex, uint32_t *pssPclId, uint32_t *pssPclRuleIndex,
                                             uint32_t *actionId)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordGetPssIndexes: PCL %u not found.", mgmtDbPclIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    const swmxPclMgmtRuleRecT *rule = swmxPclDbRuleFind(*pcl, userId, ruleIndex);
    if (rule == nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbRuleRecordGetPssIndexes: Rule %u not found.", ruleIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    *pssPclId = rule->pssPclId;
    *pssPclRuleIndex = rule->pssPclRuleIndex;
    *actionId = rule->actionId;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbRuleRecordSetPssIndexes(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                             uint16_t ruleIndex, uint32_t pssPclId, uint32_t pssPclRuleIndex,
                                             uint32_t actionId)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    swmxPclMgmtRuleRecT *rule = pcl == nullptr ? nullptr : swmxPclDbRuleFind(*pcl, userId, ruleIndex);
    if (rule == nullptr)
        return SWMX_PCL_NOT_FOUND;
    rule->pssPclId = pssPclId;
    rule->pssPclRuleIndex = pssPclRuleIndex;
    rule->actionId = actionId;
    return SWMX_PCL_OK;
}
