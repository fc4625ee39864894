// A block of consecutive rules of a PCL taken out of its kit PCL: their
// PCEs invalidated run by run (a run being rules on consecutive PCEs) and,
// on request, the kit actions of each run's rules removed after it. The
// rule records stay for the caller to destroy.
#include "swmxpclmmove.h"

namespace {

// The run being gathered: its first PCE, its length and, when actions go
// too, their ids (room for `room` of them).
struct runT {
    uint32_t pclId;
    uint32_t start;
    uint32_t length;
    uint32_t *actionIds;
    uint32_t room;
};

int32_t runRemove_f(uint32_t devNum, const runT &run)
{
    swmxPclAllocTrace("swmxPclAllocatorRuleBlockRemoveFromPcl: PCL %u, invalidating %u PCEs from %u\r\n", run.pclId,
                      run.length, run.start);
    const GT_STATUS status = gtPclInvalidatePceBlock(run.pclId, run.start, run.length);
    if (status != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockRemoveFromPcl: (%u) gtPclInvalidatePceBlock failed, returned %u\r\n",
                         __LINE__, status);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (run.actionIds == nullptr)
        return SWMX_PCL_OK;
    for (uint32_t n = 0; n < run.length; ++n) {
        if (swmxPclAllocatorRemovePceActions(devNum, run.actionIds[n]) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockRemoveFromPcl: (%u)\r\n    swmxPclAllocatorRemovePceActions failed\r\n",
                             __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    return SWMX_PCL_OK;
}

void runStart_f(const swmxPclMgmtRuleRecT &rule, runT *run)
{
    run->start = rule.pssPclRuleIndex;
    run->length = 1;
    if (run->actionIds != nullptr)
        run->actionIds[0] = rule.actionId;
}

// Whether the rule continues the run: its PCE follows directly, and its
// action id has room.
bool runJoin_f(const swmxPclMgmtRuleRecT &rule, runT *run)
{
    if (rule.pssPclRuleIndex != run->start + run->length || (run->actionIds != nullptr && run->length == run->room))
        return false;
    if (run->actionIds != nullptr)
        run->actionIds[run->length] = rule.actionId;
    ++run->length;
    return true;
}

int32_t firstRuleRead_f(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId, uint16_t ruleIndex,
                        swmxPclMgmtRuleRecT *rule)
{
    if (userId == SWMX_PCL_ANY_USER || ruleIndex == SWMX_PCL_NO_RULE) {
        if (swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, mgmtDbPclIndex, SWMX_PCL_ANY_USER, SWMX_PCL_NO_RULE, rule) !=
            SWMX_PCL_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockRemoveFromPcl: (%u) Expecting rule from database, not found.\r\n",
                             __LINE__);
            return SWMX_PCL_MISSING;
        }
        return SWMX_PCL_OK;
    }
    // The walk to the named rule starts at its user's first rule, so that
    // the reads of the block's next rules continue from it.
    int32_t read = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, mgmtDbPclIndex, userId, SWMX_PCL_NO_RULE, rule);
    while (read == SWMX_PCL_OK && rule->mgmtDbUserId == userId && rule->mgmtDbRuleIndex < ruleIndex)
        read = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, mgmtDbPclIndex, rule->mgmtDbUserId, rule->mgmtDbRuleIndex,
                                                  rule);
    if (read != SWMX_PCL_OK || rule->mgmtDbUserId != userId || rule->mgmtDbRuleIndex != ruleIndex) {
        swmxPclAllocTrace("swmxPclAllocatorRuleBlockRemoveFromPcl: (%u) \r\n    Pcl %u userId %u Rule %u not found in "
                          "database\r\n",
                          __LINE__, uint32_t{mgmtDbPclIndex}, userId, uint32_t{ruleIndex});
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

int32_t blockRemove_f(uint32_t mgmtInst, uint32_t devNum, uint16_t mgmtDbPclIndex, uint32_t userId, uint16_t ruleIndex,
                      uint32_t count, runT *run)
{
    swmxPclMgmtRuleRecT rule{};
    int32_t result = firstRuleRead_f(mgmtInst, mgmtDbPclIndex, userId, ruleIndex, &rule);
    if (result != SWMX_PCL_OK || count == 0)
        return result;
    run->pclId = rule.pssPclId;
    runStart_f(rule, run);
    for (uint32_t taken = 1; taken < count; ++taken) {
        const int32_t read = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, mgmtDbPclIndex, rule.mgmtDbUserId,
                                                                rule.mgmtDbRuleIndex, &rule);
        if (read < 0) {
            switchTraceError(
                "swmxPclAllocatorRuleBlockRemoveFromPcl: (%u) swmxPclMgmtDbPclRuleRecordReadNext returned error.\r\n",
                __LINE__);
            return SWMX_PCL_MISSING;
        }
        if (read != SWMX_PCL_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockRemoveFromPcl: (%u) \r\n    Next rule not found in database, "
                             "Expecting %u more\r\n",
                             __LINE__, count - taken);
            return SWMX_PCL_MISSING;
        }
        if (runJoin_f(rule, run))
            continue;
        swmxPclAllocTrace("swmxPclAllocatorRuleBlockRemoveFromPcl: PCL %u run from %u, size %u ends; next rule at %u\r\n",
                          run->pclId, run->start, run->length, rule.pssPclRuleIndex);
        result = runRemove_f(devNum, *run);
        if (result != SWMX_PCL_OK)
            return result;
        runStart_f(rule, run);
    }
    return runRemove_f(devNum, *run);
}

}  // namespace

int32_t swmxPclAllocatorRuleBlockRemoveFromPcl(uint32_t mgmtInst, uint32_t devNum, uint16_t mgmtDbPclIndex,
                                               uint32_t userId, uint16_t ruleIndex, uint32_t count,
                                               uint32_t removeActions)
{
    runT run{SWMX_PCL_NO_ID, 0, 0, nullptr, 0};
    if (removeActions != 0) {
        swmxPclMgmtPclRecT pcl{};
        if (swmxPclMgmtDbPclRecordRead(mgmtInst, mgmtDbPclIndex, &pcl) != SWMX_PCL_OK)
            return SWMX_PCL_MISSING;
        run.room = pcl.numEntries == 0 ? 1 : pcl.numEntries;
        run.actionIds = swmxPclAllocZeroed<uint32_t>(run.room);
        if (run.actionIds == nullptr) {
            switchTraceError("swmxPclAllocatorRuleBlockRemoveFromPcl: (%u)\r\n   malloc failed, size %u.", __LINE__,
                             pcl.numEntries * 4);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    const int32_t result = blockRemove_f(mgmtInst, devNum, mgmtDbPclIndex, userId, ruleIndex, count, &run);
    std::free(run.actionIds);
    return result;
}
