// DELETE of a traffic class (parameter 100) and of a flow group (200) of
// the request port's policy, with everything under them. A trunk's or
// port group's policy is shared, so one request removes it for every
// member. Once begun, a removal runs to its end and answers 0.
#include "swmxqosdel.h"

int32_t swmxQosTcRemove(swmxQosCtxT *ctx)
{
    if (swmxQosPolicyHeld(ctx) == nullptr)
        return SWMX_QOS_NOT_FOUND;
    const uint32_t tcIndex = ctx->infoPt->trafficClass;
    swmxQosTcT *tc = swmxQosTcFind(ctx->policy, tcIndex);
    if (tc == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, TC %u does not exist\r\n", switchPortGetDisplayNum(ctx->port), tcIndex);
        return SWMX_QOS_NOT_FOUND;
    }
    swmxQosTcEmpty(ctx, tc);
    utlListSortedRemove(ctx->policy->trafficClassList, reinterpret_cast<uintptr_t>(tc));
    swmxQosTcFree(tc);
    return SWMX_QOS_DONE;
}

int32_t swmxQosFgRemove(swmxQosCtxT *ctx)
{
    swmxQosTcT *tc = nullptr;
    swmxQosFgT *fg = swmxQosRequestFg(ctx, &tc);
    if (fg == nullptr)
        return SWMX_QOS_NOT_FOUND;
    swmxQosFgEmpty(ctx, fg);
    utlListSortedRemove(tc->flowGroupList, reinterpret_cast<uintptr_t>(fg));
    swmxQosFgFree(fg);
    return SWMX_QOS_DONE;
}
