// A rule's action: the check every new or changed action passes, and the
// update that gives every copy of a rule on a device a new action, in the
// kit and in the database, without moving it.
#include "swmxint.h"
#include "swmxpcl.h"
#include "swmxpclmalloc.h"
#include "swmxpclmgrint.h"
#include "swmxpclmint.h"
#include "switchkit_ipv4.h"
#include "switchkit_lif.h"
#include "switrace.h"

namespace {

// The kit's answer whether an outLif exists: GT_OK and yes or no; a
// failing status before the outLif list exists.
GT_STATUS outLifExists_f(uint32_t outLifIndex, bool *exists)
{
    *exists = false;
    if (const GT_STATUS status = linkLayerOutLifListCheck(); status != GT_OK)
        return status;
    *exists = linkLayerOutLifSearch(outLifIndex) == GT_OK;
    return GT_OK;
}

// The copy's first record and the records linked to it, at most the
// rule's record count, take the new action.
int32_t copyUpdate_f(uint32_t mgmtInst, uint32_t devNum, uint32_t userId, const swmxPclRuleMappingT &binding,
                     uint32_t recordCount, const swmxPclActionT &action)
{
    uint16_t ruleIndex = binding.mgmtPclRuleIndex;
    for (uint32_t n = 0; n < recordCount; ++n) {
        swmxPclMgmtRuleRecT record{};
        if (swmxPclMgmtDbRuleRecordRead(mgmtInst, binding.mgmtPclIndex, userId, ruleIndex, &record) != SWMX_PCL_OK) {
            switchTraceError("swmxPclRuleUpdateAction: (%u)\r\nswmxPclMgmtDbRuleRecordRead failed,", __LINE__);
            return SWMX_PCL_MISSING;
        }
        if (swmxPclAllocatorRuleUpdatePceActions(devNum, &action, record.actionId) < 0) {
            switchTraceError("swmxPclRuleUpdateAction: (%u)\r\nswmxPclAllocatorRuleUpdatePceAction failed", __LINE__);
            return SWMX_PCL_MISSING;
        }
        record.actions = action;
        if (swmxPclMgmtDbRuleRecordWrite(mgmtInst, binding.mgmtPclIndex, userId, ruleIndex, &record) != SWMX_PCL_OK) {
            switchTraceError("swmxPclRuleUpdateAction: (%u)\r\nswmxPclMgmtDbRuleRecordWrite failed,", __LINE__);
            return SWMX_PCL_MISSING;
        }
        if (record.nextSameRule == nullptr)
            return SWMX_PCL_OK;
        ruleIndex = record.nextSameRule->mgmtDbRuleIndex;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclRuleCheckActions(const swmxPclActionT *pclActionPt)
{
    if (pclActionPt == nullptr) {
        switchTraceError("swmxPclRuleCheckActions: (%u)\r\n    pclActionPt is NULL\r\n", __LINE__);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    const swmxPclActionCmdsT &cmds = pclActionPt->cmds;
    if (cmds.mainCmd > SWMX_PCL_CMD_CONDITION) {
        swmxPclEntryTrace("swmxPclRuleCheckActions: (%u)\r\n    action.cmds.mainCmd invalid, %u\r\n", __LINE__, cmds.mainCmd);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    if (cmds.copyToCpu == 1 && (cmds.mainCmd == SWMX_PCL_CMD_DROP || cmds.mainCmd == SWMX_PCL_CMD_TRAP)) {
        swmxPclEntryTrace("swmxPclRuleCheckActions: (%u)\r\n    action.cmds.copyToCpu (%u) conflicts with action.cmds.mainCmd "
                "(%u)\r\n",
                __LINE__, uint32_t{cmds.copyToCpu}, cmds.mainCmd);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    if (cmds.markCmd == 1 && cmds.mainCmd == SWMX_PCL_CMD_CONDITION) {
        swmxPclEntryTrace("swmxPclRuleCheckActions: (%u)\r\n    action.cmds.markCmd (%u) conflicts with action.cmds.mainCmd (%u)\r\n",
                __LINE__, cmds.markCmd, cmds.mainCmd);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    if (pclActionPt->redirectCmd == SWMX_PCL_REDIRECT_OUTLIF) {
        bool exists = false;
        const GT_STATUS status = outLifExists_f(pclActionPt->outLifIndex, &exists);
        if (status != GT_OK || !exists) {
            switchTraceErrorCode(status, "swmxPclRuleCheckActions: (%u)\r\n  outlif index does not exist\r\n",
                                   __LINE__);
            return SWMX_PCL_BAD_ARGUMENT;
        }
    }
    if (cmds.copyToAnalyzerPort != 0 && cmds.mainCmd == SWMX_PCL_CMD_DROP) {
        swmxPclEntryTrace("swmxPclRuleCheckActions: (%u)\r\n    pclActionPt->cmds.copyToAnalyzerPort (%u) pclActionPt->cmds.mainCmd "
                "(%u)\r\n",
                __LINE__, uint32_t{cmds.copyToAnalyzerPort}, cmds.mainCmd);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclRuleUpdateAction(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex,
                                const swmxPclActionT *pclActionPt)
{
    if (swmxPclRuleCheckActions(pclActionPt) < 0) {
        switchTraceError("swmxPclRuleUpdateAction: (%u)\r\n    swmxPclRuleCheckActions failed. \r\n", __LINE__);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    swmxPclUserInfo2MgmtRecT user{};
    if (swmxPclMgmtDbUser2MgmtRecordRead(userId, userIndex, &user) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleUpdateAction:userId %u,userIndex %u Info2MgmtRec Not Found.", userId, userIndex);
        return SWMX_PCL_NO_SUCH_RULE;
    }
    if (!swmxPclDeviceHasInstance(mxDynPt))
        return SWMX_PCL_MISSING;
    const uint32_t mgmtInst = mxDynPt->pclMgmtInst;
    for (uint32_t bindIndex = 0; bindIndex < SWMX_PCL_BIND_INDEXES; ++bindIndex) {
        const swmxPclRuleMappingT &binding = user.ruleMappings[mgmtInst][bindIndex];
        if (binding.valid == 0 || binding.mgmtInst != mgmtInst)
            continue;
        // Every record of a copy split over a port range takes the new
        // action, so that the rule never acts half old, half new.
        const uint32_t records = user.numPclRules != 0 ? user.numPclRules : 1;
        if (const int32_t result =
                copyUpdate_f(mgmtInst, mxDynPt->devNum & 0xFF, userId, binding, records, *pclActionPt);
            result < 0)
            return result;
    }
    return SWMX_PCL_OK;
}
