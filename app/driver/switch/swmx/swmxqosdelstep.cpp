// The steps the removals share: the request's policy and the traffic
// class and flow group it names, a QoS rule off every device holding a
// copy, a branch of a policy emptied (each entry's rule goes and the
// indexes close up before the next entry is taken), a conditioner given
// back.
#include "switchkit_qos.h"
#include "swmxmain.h"
#include "swmxqosdel.h"
#include "swmxtrfc.h"

namespace {

template <typename T> T *firstOf_f(utlListT list)
{
    if (utlListStateGet(list) != UTL_LIST_STATE_ITEMS)
        return nullptr;
    return reinterpret_cast<T *>(utlListGetFirst(list));
}

uint32_t shown_f(const swmxQosCtxT *ctx)
{
    return switchPortGetDisplayNum(ctx->port);
}

}  // namespace

swmxQosPolicyT *swmxQosPolicyHeld(const swmxQosCtxT *ctx)
{
    if (ctx->policy == nullptr)
        swmxQosTrace("swmxQosUpdate: Port %P, Policy is not attached\r\n", shown_f(ctx));
    return ctx->policy;
}

swmxQosFgT *swmxQosRequestFg(const swmxQosCtxT *ctx, swmxQosTcT **tc)
{
    *tc = nullptr;
    if (swmxQosPolicyHeld(ctx) == nullptr)
        return nullptr;
    const uint32_t tcIndex = ctx->infoPt->trafficClass;
    *tc = swmxQosTcFind(ctx->policy, tcIndex);
    if (*tc == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, TC %u does not exist on policy\r\n", shown_f(ctx), tcIndex);
        return nullptr;
    }
    const uint32_t fgIndex = ctx->infoPt->flowGroup;
    swmxQosFgT *fg = swmxQosFgFind(*tc, fgIndex);
    if (fg == nullptr)
        swmxQosTrace("swmxQosUpdate: Port %P, FG %u does not exist on policy\r\n", shown_f(ctx), fgIndex);
    return fg;
}

int32_t swmxQosRequestCl(const swmxQosCtxT *ctx, const swmxQosFgT *fg, swmxQosClT **cl)
{
    *cl = nullptr;
    if (ctx->infoPt->value == 0)
        return SWMX_QOS_BAD_ARGUMENT;
    // The value word holds the classifier number; the request carries it on.
    ctx->infoPt->classifier = *reinterpret_cast<const uint32_t *>(ctx->infoPt->value);
    *cl = swmxQosClFind(fg, ctx->infoPt->classifier);
    if (*cl != nullptr)
        return SWMX_QOS_DONE;
    swmxQosTrace("swmxQosUpdate: Port %P, CL %u does not exist on policy\r\n", shown_f(ctx), ctx->infoPt->classifier);
    return SWMX_QOS_NOT_FOUND;
}

swmxDynT *swmxQosInstanceDyn(uint32_t index)
{
    if (index >= SWITCH_INST_MAX || switchInstTable_g[index] == nullptr)
        return nullptr;
    return swmxDynGet(switchInstTable_g[index]);
}

int32_t swmxQosRuleDeleteCopies(const swmxQosCtxT *ctx, uint32_t userIndex, swmxQosInstalledT *installed)
{
    const uint32_t own = ctx->switchInstPt->index;
    const int32_t result = swmxPclRuleDelete(ctx->mxDynPt, SWMX_QOS_PCL_USER, userIndex);
    if (result < 0)
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleDelete failed returned -%u", __LINE__,
                     static_cast<uint32_t>(-result));
    if (own < SWMX_QOS_INSTANCES)
        (*installed)[own] = 0;
    // A trunk or port group with members on other switch instances holds
    // a copy on each of their devices.
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index) {
        if (index == own || (*installed)[index] == 0)
            continue;
        const int32_t copy = swmxPclRuleDelete(swmxQosInstanceDyn(index), SWMX_QOS_PCL_USER, userIndex);
        if (copy < 0) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleDelete failed returned -%u", __LINE__,
                         static_cast<uint32_t>(-copy));
            continue;
        }
        (*installed)[index] = 0;
    }
    return result;
}

void swmxQosFgEmpty(swmxQosCtxT *ctx, swmxQosFgT *fg)
{
    while (swmxQosClT *cl = firstOf_f<swmxQosClT>(fg->classifierList)) {
        swmxQosClRuleRemove(ctx, cl);
        utlListRemoveFirst(fg->classifierList);
        swmxQosClFree(cl);
    }
}

void swmxQosTcEmpty(swmxQosCtxT *ctx, swmxQosTcT *tc)
{
    while (swmxQosFgT *fg = firstOf_f<swmxQosFgT>(tc->flowGroupList)) {
        swmxQosFgEmpty(ctx, fg);
        utlListRemoveFirst(tc->flowGroupList);
        swmxQosFgFree(fg);
    }
    swmxQosConditionersRemove(&tc->trafficCondIdOn);
}

void swmxQosConditionerRemove(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    const GT_STATUS status = gtcmDeleteTcEntry(static_cast<uint8_t>(mxDynPt->tcDevNum), trafficCondId);
    if (status != GT_OK)
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    gtcmDeleteTcEntry failed returned %u, tcId %u", __LINE__,
                     static_cast<uint32_t>(status), trafficCondId);
    if (mxDynPt->tcCountingMode == 1)
        swmxTrfCondCounterFree(mxDynPt, trafficCondId);
}

void swmxQosConditionersRemove(swmxQosCondIdsT *ids)
{
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index) {
        if ((*ids)[index] == 0)
            continue;
        if (swmxDynT *device = swmxQosInstanceDyn(index); device != nullptr)
            swmxQosConditionerRemove(device, (*ids)[index]);
        (*ids)[index] = 0;
    }
}
