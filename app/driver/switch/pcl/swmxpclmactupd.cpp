// Policy actions already in the kit: rewritten in place for a new action
// record (old bindings dropped, new ones taken, the id kept) and removed
// with their bindings.
#include "swmxpclmact.h"

namespace {

constexpr uint32_t KIT_REDIRECT_NEXT_HOP = 1;
constexpr uint32_t KIT_REDIRECT_OUTLIF = 2;
constexpr uint32_t KIT_REDIRECT_NEXT_HOP_ALT = 3;

bool kitRedirectsToNextHop_f(uint32_t redirectCmd)
{
    return redirectCmd == KIT_REDIRECT_NEXT_HOP || redirectCmd == KIT_REDIRECT_NEXT_HOP_ALT;
}

// The reports of a binding that cannot be dropped, by the operation.
struct dropReportsT {
    const char *conditioner;
    const char *nextHop;
    const char *outLif;
};
constexpr dropReportsT UPDATE_REPORTS = {
    "swmxPclAllocatorRuleUpdatePceActions: (%u)\r\n    Failed to unbind traffic conditioner %u\r\n",
    "swmxPclAllocatorRuleUpdatePceActions: (%u)\r\nRedirect to IPv4 NextHop not implemented.\r\n",
    "swmxPclAllocatorRuleUpdatePceActions: (%u)\r\n    Failed to unbind outLif\r\n"};
constexpr dropReportsT REMOVE_REPORTS = {
    "swmxPclAllocatorRemovePceActions: (%u)\r\n    Failed to unbind traffic conditioner %u\r\n",
    "swmxPclAllocatorRemovePceActions: (%u)\r\nRedirect to IPv4 NextHop not implemented.\r\n",
    "swmxPclAllocatorRemovePceActions: (%u)\r\n    Failed to unbind outLif\r\n"};

// Drops the traffic conditioner, then the outLif, that the kit shows bound
// to the action; a next-hop redirect is reported and left.
int32_t bindingsDrop_f(uint32_t devNum, uint32_t actionId, const kitActionInfoT &info, const dropReportsT &reports)
{
    if (info.trafficCondBound != 0 &&
        swmxPclActionTrafficCondBind(devNum, actionId, info.trafficCondId, 0) != GT_OK) {
        switchTraceError(reports.conditioner, __LINE__, info.trafficCondId);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (kitRedirectsToNextHop_f(info.redirectCmd)) {
        switchTraceError(reports.nextHop, __LINE__);
    } else if (info.redirectCmd == KIT_REDIRECT_OUTLIF && gtActionBindOutlif(actionId, info.outLifIndex, 0) != GT_OK) {
        switchTraceError(reports.outLif, __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclAllocatorRuleUpdatePceActions(uint32_t devNum, const swmxPclActionT *action, uint32_t actionId)
{
    kitActionRequestT request{};
    kitActionInfoT info{};
    if (!swmxPclKitHasDevice(devNum) || action == nullptr)
        return SWMX_PCL_MISSING;
    if (gtActionGetAction(actionId, &info) != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleUpdatePceActions: (%u)\r\n    Could not retrieve action data.\r\n",
                         __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    swmxPclActionRequestBuild(devNum, *action, SWMX_PCL_UPDATE_DP_INVALID, &request);
    if (bindingsDrop_f(devNum, actionId, info, UPDATE_REPORTS) != SWMX_PCL_OK)
        return SWMX_PCL_UNSUPPORTED;
    GT_STATUS status = gtActionUpdateAction(actionId, &request);
    if (status != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleUpdatePceActions: (%u) gtActionUpdateAction failed, returned %u\r\n",
                         __LINE__, status);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (action->redirectCmd == SWMX_PCL_REDIRECT_NEXT_HOP) {
        switchTraceError("swmxPclAllocatorRuleUpdatePceActions: (%u) Not implemented, forward to IPv4 NextHop.\r\n",
                         __LINE__);
    } else if (action->redirectCmd == SWMX_PCL_REDIRECT_OUTLIF) {
        status = gtActionBindOutlif(actionId, action->outLifIndex, 1);
        if (status != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleUpdatePceActions: (%u)\r\ngtActionBindOutlif failed, returned %u\r\n",
                             __LINE__, status);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    if (swmxPclActionHasTrafficCond(*action) &&
        swmxPclActionTrafficCondBind(devNum, actionId, action->trafficCondId, 1) != GT_OK)
        return SWMX_PCL_UNSUPPORTED;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorRemovePceActions(uint32_t devNum, uint32_t actionId)
{
    if (!swmxPclKitHasDevice(devNum))
        return SWMX_PCL_MISSING;
    kitActionInfoT info{};
    if (gtActionGetAction(actionId, &info) != GT_OK) {
        switchTraceError("swmxPclAllocatorRemovePceActions: (%u)\r\n    Could not retrieve action data.\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (bindingsDrop_f(devNum, actionId, info, REMOVE_REPORTS) != SWMX_PCL_OK)
        return SWMX_PCL_UNSUPPORTED;
    const GT_STATUS status = gtActionRemoveAction(actionId);
    if (status != GT_OK) {
        switchTraceError(
            "swmxPclAllocatorRemovePceActions: (%u)\r\n    Could not delete action %u, gtActionRemoveAction returned %u\r\n",
            __LINE__, actionId, status);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}
