// ADD of a flow group (PID 200) to a traffic class of the port's policy.
#include "swmxqosadd.h"

int32_t swmxQosFgAdd(swmxQosCtxT *ctx)
{
    const uint32_t display = switchPortGetDisplayNum(ctx->port);
    if (ctx->policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, Policy is not attached\r\n", display);
        return SWMX_QOS_NOT_FOUND;
    }
    swmxQosTcT *tc = swmxQosTcFind(ctx->policy, ctx->infoPt->trafficClass);
    if (tc == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, TC %u does not exist on policy\r\n", display, ctx->infoPt->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    if (swmxQosFgFind(tc, ctx->infoPt->flowGroup) != nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, FG %u has already been added\r\n", display, ctx->infoPt->flowGroup);
        return SWMX_QOS_ALREADY;
    }
    swmxQosFgT *fg = swmxQosFgCreate(ctx->infoPt->flowGroup, tc->tcIndex);
    if (fg == nullptr)
        return SWMX_QOS_NO_MEMORY;
    utlListAdd(tc->flowGroupList, reinterpret_cast<uintptr_t>(fg));
    return SWMX_QOS_DONE;
}
