// A kit PCL written afresh from the database: all the PCL's rules in list
// order, with their actions, in one block from PCE 0, or in two blocks
// around a gap of free PCEs left where a new rule block is to go. Each
// rule's place is recorded in its rule record.
#include "swmxpclmmove.h"

namespace {

struct refreshT {
    pclRuleInfoT *chain = nullptr;
    pclRuleInfoT *last = nullptr;
    uint32_t count = 0;
    uint32_t firstBlockCount = 0;
    pceBlockT *blocks = nullptr;
};

int32_t refreshEnd_f(refreshT *refresh, int32_t result)
{
    swmxPclPceBlocksFree(refresh->blocks, refresh->count);
    swmxPclRecordChainFree(refresh->chain);
    return result;
}

void ruleInfoFill_f(const swmxPclMgmtPclRecT &pcl, const swmxPclMgmtRuleRecT &rule, uint32_t position,
                    pclRuleInfoT *info)
{
    info->userId = rule.mgmtDbUserId;
    info->userIndex = rule.userIndex;
    info->mgmtProfileIndex = pcl.mgmtProfileIndex;
    info->mgmtPclIndex = pcl.mgmtDbPclIndex;
    info->mgmtPclRuleIndex = rule.mgmtDbRuleIndex;
    info->bindIndexParentRule = rule.bindIndexParentRule;
    info->bindIndexChildRule = rule.bindIndexChildRule;
    info->packetType = rule.packetType;
    std::copy(rule.matchInfo, rule.matchInfo + SWMX_PCL_MAX_MATCH_FIELDS, info->matchInfo);
    info->actions = rule.actions;
    info->actionId = rule.actionId;
    info->pssProfileId = pcl.pssProfileId;
    info->pssPclId = pcl.pssPclId;
    info->newUserRule = 0;
    info->pssPclRuleIndex = position;
}

// The PCL's rules as a chain of rule info records at their new PCEs.
int32_t chainRead_f(uint32_t mgmtInst, const swmxPclMgmtPclRecT &pcl, const swmxPclRuleKeyT *gap, uint32_t gapSize,
                    refreshT *refresh)
{
    bool gapMade = false;
    uint32_t position = 0;
    swmxPclMgmtRuleRecT rule{};
    int32_t read = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, pcl.mgmtDbPclIndex, SWMX_PCL_ANY_USER,
                                                      SWMX_PCL_NO_RULE, &rule);
    for (; read == SWMX_PCL_OK;
         read = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, pcl.mgmtDbPclIndex, rule.mgmtDbUserId,
                                                   rule.mgmtDbRuleIndex, &rule)) {
        const swmxPclRuleKeyT key = swmxPclRuleKeyOf(rule);
        swmxPclAllocTrace("swmxPclAllocatorRefreshPclFromDatabase: rule userId %u, ruleIndex %u\r\n", key.userId,
                          uint32_t{key.ruleIndex});
        if (gap != nullptr && !gapMade && !swmxPclRuleKeyBefore(key, *gap)) {
            gapMade = true;
            position += gapSize;
            swmxPclAllocTrace("swmxPclAllocatorRefreshPclFromDatabase: second block opens at userId %u, ruleIndex %u\r\n",
                              key.userId, uint32_t{key.ruleIndex});
        }
        pclRuleInfoT *info = swmxPclAllocZeroed<pclRuleInfoT>(1);
        if (info == nullptr)
            return SWMX_PCL_UNSUPPORTED;
        ruleInfoFill_f(pcl, rule, position++, info);
        (refresh->last == nullptr ? refresh->chain : refresh->last->next) = info;
        refresh->last = info;
        ++refresh->count;
        if (!gapMade)
            ++refresh->firstBlockCount;
    }
    if (read < 0) {
        switchTraceError("swmxPclAllocatorRefreshPclFromDatabase: (%u)\r\n    swmxPclMgmtDbPclRuleRecordReadNext failed\r\n",
                         __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

int32_t blockAdd_f(uint32_t pclId, uint32_t number, uint32_t firstIndex, const pceBlockT *blocks, uint32_t count)
{
    if (count == 0)
        return SWMX_PCL_OK;
    swmxPclAllocTrace("swmxPclAllocatorRefreshPclFromDatabase: adding block %u at PCE %u, size %u\r\n", number,
                      firstIndex, count);
    if (gtPclAddPceBlock(pclId, firstIndex, blocks, count) != GT_OK) {
        switchTraceError("swmxPclAllocatorRefreshPclFromDatabase: (%u)\r\n    gtPclAddPceBlock failed", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclAllocatorRefreshPclFromDatabase(uint32_t mgmtInst, uint32_t devNum, uint16_t mgmtDbPclIndex,
                                               uint32_t gapUserId, uint16_t gapRuleIndex, uint32_t gapSize)
{
    swmxPclAllocTrace("swmxPclAllocatorRefreshPclFromDatabase: PCL %u, gap size %u at userId %u, ruleIndex %u\r\n",
                      uint32_t{mgmtDbPclIndex}, gapSize, gapUserId, uint32_t{gapRuleIndex});
    swmxPclMgmtPclRecT pcl{};
    if (swmxPclMgmtDbPclRecordRead(mgmtInst, mgmtDbPclIndex, &pcl) != SWMX_PCL_OK)
        return SWMX_PCL_MISSING;
    const swmxPclRuleKeyT gapKey{gapUserId, gapRuleIndex};
    const bool gapWanted = gapSize != 0 && gapUserId < SWMX_PCL_ANY_USER && gapRuleIndex != SWMX_PCL_NO_RULE;
    refreshT refresh;
    int32_t result = chainRead_f(mgmtInst, pcl, gapWanted ? &gapKey : nullptr, gapSize, &refresh);
    if (result != SWMX_PCL_OK)
        return refreshEnd_f(&refresh, result);
    refresh.blocks = swmxPclAllocZeroed<pceBlockT>(refresh.count);
    if (refresh.blocks == nullptr) {
        switchTraceError("swmxPclAllocatorRefreshPclFromDatabase: (%u)\r\n    Could not malloc chunk for pceBlockPt\r\n",
                         __LINE__);
        return refreshEnd_f(&refresh, SWMX_PCL_UNSUPPORTED);
    }
    if (swmxPclAllocatorRuleChainCreatePceBlockFields(mgmtInst, refresh.chain, refresh.blocks) != SWMX_PCL_OK) {
        switchTraceError("swmxPclAllocatorRefreshPclFromDatabase: (%u)\r\nswmxPclAllocatorRuleChainCreatePceBlockFields failed",
                         __LINE__);
        return refreshEnd_f(&refresh, SWMX_PCL_UNSUPPORTED);
    }
    uint32_t n = 0;
    for (const pclRuleInfoT *info = refresh.chain; info != nullptr; info = info->next, ++n) {
        if (info->actionId == SWMX_PCL_NO_ID) {
            switchTraceError("swmxPclAllocatorRefreshPclFromDatabase: (%u)\r\n    "
                             "Rule info from database should have valid action Id\r\n",
                             __LINE__);
            return refreshEnd_f(&refresh, SWMX_PCL_UNSUPPORTED);
        }
        refresh.blocks[n].actionId = info->actionId;
    }
    const uint32_t secondCount = refresh.count - refresh.firstBlockCount;
    result = blockAdd_f(pcl.pssPclId, 1, 0, refresh.blocks, refresh.firstBlockCount);
    if (result == SWMX_PCL_OK)
        result = blockAdd_f(pcl.pssPclId, 2, refresh.firstBlockCount + gapSize, refresh.blocks + refresh.firstBlockCount,
                            secondCount);
    if (result != SWMX_PCL_OK)
        return refreshEnd_f(&refresh, result);
    for (const pclRuleInfoT *info = refresh.chain; info != nullptr; info = info->next)
        swmxPclMgmtDbRuleRecordSetPssIndexes(mgmtInst, info->mgmtPclIndex, info->userId, info->mgmtPclRuleIndex,
                                             info->pssPclId, info->pssPclRuleIndex, info->actionId);
    return refreshEnd_f(&refresh, SWMX_PCL_OK);
}
