// Policy actions: a rule's action record as a kit action request, and the
// creation of kit actions with their outLif and traffic conditioner
// bindings, for one rule or a whole rule chain (undone on failure).
#include "swmxpclmact.h"

#include "swmxint.h"
#include "swmxmain.h"

namespace {

constexpr uint32_t MARK_NONE = 0;
constexpr uint32_t MARK_VALUES = 1;
constexpr uint32_t MARK_DSCP_VALUE = 2;
constexpr uint32_t MARK_KEEP_DSCP = 3;
constexpr uint8_t KIT_RED = 2;

// The kit's drop precedence of the record's 1, 2 or 3 (red); any other
// value is reported and taken as red.
uint8_t kitDropPrecedence_f(uint8_t dropPrecedence, const char *invalidFormat)
{
    if (dropPrecedence >= 1 && dropPrecedence <= 3)
        return static_cast<uint8_t>(dropPrecedence - 1);
    switchTraceError(invalidFormat, __LINE__, uint32_t{dropPrecedence});
    return KIT_RED;
}

void allMarkFlagsSet_f(kitActionRequestT *request)
{
    request->markDscp = 1;
    request->markUserPriority = 1;
    request->markTrafficClass = 1;
    request->markDropPrecedence = 1;
}

bool isFamily6_f(uint32_t devNum)
{
    const swmxDynT *dyn = swmxDevDyn(devNum);
    return dyn != nullptr && swmxPortIs10GDevicePort(dyn) != 0;
}

void marksBuild_f(uint32_t devNum, const swmxPclActionT &action, const char *invalidFormat,
                  kitActionRequestT *request)
{
    switch (action.cmds.markCmd) {
    case MARK_NONE:
        request->markCmd = KIT_ACTION_MARK_KEEP;
        break;
    case MARK_VALUES:
        request->markCmd = KIT_ACTION_MARK_FROM_ACTION;
        allMarkFlagsSet_f(request);
        request->dscp = action.dscp;
        request->userPriority = action.marks.userPriority;
        request->trafficClass = action.marks.trafficClass;
        request->dropPrecedence = kitDropPrecedence_f(action.marks.dropPrecedence, invalidFormat);
        break;
    case MARK_DSCP_VALUE:
        request->markCmd = KIT_ACTION_MARK_ACTION_DSCP;
        request->dscp = action.dscp;
        if (isFamily6_f(devNum))
            allMarkFlagsSet_f(request);
        break;
    case MARK_KEEP_DSCP:
        request->markCmd = KIT_ACTION_MARK_FRAME_DSCP;
        if (isFamily6_f(devNum))
            allMarkFlagsSet_f(request);
        break;
    default:
        request->markCmd = KIT_ACTION_MARK_FROM_ACTION;
        break;
    }
}

// Removes an action that could not be completed; reported when the kit
// keeps it.
void createUndo_f(uint32_t actionId)
{
    if (gtActionRemoveAction(actionId) != GT_OK)
        switchTraceError("swmxPclAllocatorRuleCreatePceActions: (%u) Could not delete action.\r\n", __LINE__);
}

}  // namespace

void swmxPclActionSetDefault(swmxPclActionT *action)
{
    *action = swmxPclActionT{};
    action->cmds.mainCmd = SWMX_PCL_CMD_FORWARD;
}

void swmxPclActionRequestBuild(uint32_t devNum, const swmxPclActionT &action, const char *invalidFormat,
                               kitActionRequestT *request)
{
    *request = kitActionRequestT{};
    request->drop = action.cmds.mainCmd == SWMX_PCL_CMD_DROP ? 1 : 0;
    request->trapToCpu = action.cmds.mainCmd == SWMX_PCL_CMD_TRAP ? 1 : 0;
    request->mirrorToCpu = action.cmds.copyToCpu == 1 ? 1 : 0;
    request->mirrorToAnalyzer = action.cmds.copyToAnalyzerPort == 1 ? 1 : 0;
    marksBuild_f(devNum, action, invalidFormat, request);
    if (action.setAuxIndex != 0) {
        request->setAuxIndex = 1;
        request->auxIndex = action.auxIndex;
    }
}

bool swmxPclActionHasTrafficCond(const swmxPclActionT &action)
{
    const uint32_t mark = action.cmds.markCmd;
    return action.cmds.mainCmd == SWMX_PCL_CMD_CONDITION &&
           (mark == MARK_NONE || mark == MARK_DSCP_VALUE || mark == MARK_KEEP_DSCP);
}

GT_STATUS swmxPclActionTrafficCondBind(uint32_t devNum, uint32_t actionId, uint32_t trafficCondId, uint32_t bind)
{
    const swmxDynT *dyn = swmxDevDyn(devNum);
    const auto device = static_cast<uint8_t>(dyn != nullptr ? dyn->devNum : devNum);
    return gtcmBindTrafficCondToAction(actionId, device, trafficCondId, bind);
}

int32_t swmxPclAllocatorCreatePceAction(uint32_t devNum, const swmxPclActionT *action, uint32_t *actionId)
{
    if (!swmxPclKitHasDevice(devNum) || action == nullptr)
        return SWMX_PCL_MISSING;
    kitActionRequestT request{};
    swmxPclActionRequestBuild(devNum, *action, SWMX_PCL_CREATE_DP_INVALID, &request);
    uint32_t newId = SWMX_PCL_NO_ID;
    GT_STATUS status = gtActionCreateAction(&request, &newId);
    if (status != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleCreatePceActions: (%u) gtActionCreateAction failed, returned %u\r\n",
                         __LINE__, status);
        return SWMX_PCL_UNSUPPORTED;
    }
    swmxPclAllocTrace("swmxPclAllocatorRuleCreatePceActions: (%u) gtActionCreateAction OK, new actionId %u\r\n",
                      __LINE__, newId);
    if (action->redirectCmd == SWMX_PCL_REDIRECT_NEXT_HOP) {
        switchTraceError("swmxPclAllocatorRuleCreatePceActions: (%u) Not implemented, forward to IPv4 NextHop.\r\n",
                         __LINE__);
    } else if (action->redirectCmd == SWMX_PCL_REDIRECT_OUTLIF) {
        status = gtActionBindOutlif(newId, action->outLifIndex, 1);
        if (status != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleCreatePceActions: (%u)\r\ngtActionBindOutlif failed, returned %u\r\n",
                             __LINE__, status);
            createUndo_f(newId);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    if (swmxPclActionHasTrafficCond(*action)) {
        status = swmxPclActionTrafficCondBind(devNum, newId, action->trafficCondId, 1);
        if (status != GT_OK) {
            switchTraceError(
                "swmxPclAllocatorRuleCreatePceActions: (%u)\r\n    gtcmBindTrafficCondToAction failed, returned %u\r\n",
                __LINE__, status);
            createUndo_f(newId);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    *actionId = newId;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorRuleCreatePceActions(uint32_t devNum, pclRuleInfoT *rule)
{
    uint32_t actionId = SWMX_PCL_NO_ID;
    if (rule == nullptr || swmxPclAllocatorCreatePceAction(devNum, &rule->actions, &actionId) != SWMX_PCL_OK) {
        switchTraceError("swmxPclAllocatorRuleCreatePceActions: (%u) swmxPclAllocatorCreatePceAction failed.\r\n",
                         __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    rule->actionId = actionId;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorRuleChainCreatePceActions(uint32_t devNum, pclRuleInfoT *first)
{
    pclRuleInfoT *failed = first;
    while (failed != nullptr && swmxPclAllocatorRuleCreatePceActions(devNum, failed) == SWMX_PCL_OK)
        failed = failed->next;
    if (failed == nullptr)
        return SWMX_PCL_OK;
    for (pclRuleInfoT *rule = first; rule != failed; rule = rule->next) {
        switchTraceError("swmxPclAllocatorRuleChainCreatePceActions: (%u)\r\n    "
                         "swmxPclAllocatorRuleCreatePceActions failed\r\n",
                         __LINE__);
        if (swmxPclAllocatorRemovePceActions(devNum, rule->actionId) != SWMX_PCL_OK)
            switchTraceError("swmxPclAllocatorRuleChainCreatePceActions: (%u) Could not delete action.\r\n", __LINE__);
        rule->actionId = SWMX_PCL_NO_ID;
    }
    return SWMX_PCL_UNSUPPORTED;
}
