// ADD of a traffic class (PID 100) to the port's policy, with its own
// conditioner on every device the policy meters on.
#include "swmxqosadd.h"

int32_t swmxQosTcAdd(swmxQosCtxT *ctx)
{
    const uint32_t display = switchPortGetDisplayNum(ctx->port);
    const uint32_t tcIndex = ctx->infoPt->trafficClass;
    if (ctx->policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, Policy is not attached\r\n", display);
        return SWMX_QOS_NOT_FOUND;
    }
    if (swmxQosTcFind(ctx->policy, tcIndex) != nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, TC %u has already been added\r\n", display, tcIndex);
        return SWMX_QOS_ALREADY;
    }
    swmxQosTcT *tc = swmxQosTcCreate(tcIndex);
    if (tc == nullptr)
        return SWMX_QOS_NO_MEMORY;
    if (const int32_t result = swmxQosConditionersCreate(ctx, swmxQosPolicyDevices(ctx->policy),
                                                         "hardware traffic class entry", &tc->trafficCondIdOn);
        result < 0) {
        swmxQosTcFree(tc);
        return result;
    }
    tc->trafficCondId = swmxQosCondIdOn(tc->trafficCondIdOn, ctx->switchInstPt->index);
    utlListAdd(ctx->policy->trafficClassList, reinterpret_cast<uintptr_t>(tc));
    return SWMX_QOS_DONE;
}
