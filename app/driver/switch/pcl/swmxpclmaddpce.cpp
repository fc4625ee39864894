// A rule-block add's last step: each block's PCEs built from its rules,
// their actions created and the block written to its PCL at its kit rule
// index. A block the kit refuses gives its new actions back, so that no
// action is left that no rule owns.
#include "switrace.h"
#include "swmxpclmaddint.h"
#include "swmxpclmint.h"

namespace {

void actionsRemove_f(uint32_t devNum, pclRuleInfoT *rule)
{
    for (; rule != nullptr; rule = rule->next) {
        if (rule->actionId == SWMX_PCL_NO_ID)
            continue;
        swmxPclAllocatorRemovePceActions(devNum, rule->actionId);
        rule->actionId = SWMX_PCL_NO_ID;
    }
}

int32_t blockWrite_f(const swmxPclBlockAddT &add, pclAllocInfo &info, pceBlockT *blocks)
{
    if (swmxPclAllocatorRuleChainCreatePceBlockFields(add.mgmtInst, info.ruleChain, blocks) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\nswmxPclAllocatorRuleChainCreatePceBlockFields failed",
                         __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (swmxPclAllocatorRuleChainCreatePceActions(add.devNum, info.ruleChain) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\nswmxPclAllocatorRuleChainCreatePceActions failed",
                         __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    uint32_t k = 0;
    for (const pclRuleInfoT *rule = info.ruleChain; rule != nullptr && k < info.blockNumEntries; rule = rule->next)
        blocks[k++].actionId = rule->actionId;
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) gtPclAddPceBlock(%u, %u, %y, %u)\r\n", __LINE__,
                    info.pssPclId, info.pceIndex, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blocks)),
                    info.blockNumEntries);
    const GT_STATUS kit = gtPclAddPceBlock(info.pssPclId, info.pceIndex, blocks, info.blockNumEntries);
    if (kit != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    gtPclAddPceBlock failed, returned %u", __LINE__, kit);
        actionsRemove_f(add.devNum, info.ruleChain);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclBlockAddPces(swmxPclBlockAddT &add)
{
    for (pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        if (info->blockNumEntries == 0)
            continue;
        auto *blocks = swmxPclAllocZeroed<pceBlockT>(info->blockNumEntries);
        if (blocks == nullptr) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    Could not malloc chunk for pceBlockPt\r\n",
                             __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        const int32_t status = blockWrite_f(add, *info, blocks);
        swmxPclPceBlocksFree(blocks, info->blockNumEntries);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}
