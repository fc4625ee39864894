// A trunk's policy taken onto one more device when a port of that device
// joins the trunk: a conditioner there for its default traffic class and
// for each traffic class, with the stored meters, and a copy there of each
// of its rules, bound to that device's conditioners, since a packet
// processor meters only with its own. A failure takes back everything made
// on that device.
#include "swmxqosadd.h"
#include "swmxqosdel.h"
#include "swmxqosrule.h"

namespace {

struct joinT {
    swmxQosCtxT *ctx;
    swmxQosPolicyT *policy;
    uint32_t instance;
    swmxPclQosAttachT rule;
};

// One class's conditioner on the device, with its meter when one was set
// (an unset meter is as the conditioner was made).
int32_t conditionerJoin_f(joinT *j, const char *what, swmxQosMeterT *meter, bool dtc, swmxQosCondIdsT *ids)
{
    swmxQosInstalledT device{};
    device[j->instance] = 1;
    swmxQosCondIdsT made{};
    if (const int32_t result = swmxQosConditionersCreate(j->ctx, device, what, &made); result < 0)
        return result;
    (*ids)[j->instance] = made[j->instance];
    return swmxQosMeterIsSet(*meter) ? swmxQosMeterApply(j->ctx, meter, made, dtc) : SWMX_QOS_DONE;
}

int32_t conditionersJoin_f(joinT *j)
{
    swmxQosPolicyT *policy = j->policy;
    if (const int32_t result = conditionerJoin_f(j, "hardware default traffic class entry", &policy->dtcMeter, true,
                                                 &policy->dtcTrafficCondIdOn);
        result < 0)
        return result;
    utlListIterT tcs{};
    if (utlListIterInit(&tcs, policy->trafficClassList) != 0)
        return SWMX_QOS_DONE;
    while (utlListIterValid(&tcs)) {
        auto *tc = reinterpret_cast<swmxQosTcT *>(utlListIterNext(&tcs));
        if (const int32_t result =
                conditionerJoin_f(j, "hardware traffic class entry", &tc->meter, false, &tc->trafficCondIdOn);
            result < 0)
            return result;
    }
    return SWMX_QOS_DONE;
}

// The request's rule (ctx->pclInfo) as a further copy at its index, through
// the device's conditioner of its class.
int32_t copyPlace_f(joinT *j, uint32_t userIndex, uint32_t trafficCondId, swmxQosInstalledT *installed)
{
    swmxQosCtxT *ctx = j->ctx;
    ctx->pclInfo.action.trafficCondId = trafficCondId;
    const int32_t result = swmxPclRuleAdd(ctx->mxDynPt, SWMX_QOS_PCL_USER, userIndex, &ctx->pclInfo, 0);
    if (result < 0) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleAdd failed, userIndex %u, code -%u", __LINE__, userIndex,
                     static_cast<uint32_t>(-result));
        return swmxQosRuleAddFailure(ctx, result);
    }
    (*installed)[j->instance] = 1;
    return SWMX_QOS_DONE;
}

// The DTC rule as the attach makes it: every packet of the trunk.
int32_t dtcRuleJoin_f(joinT *j)
{
    swmxQosCtxT *ctx = j->ctx;
    swmxQosPolicyT *policy = j->policy;
    const swmxQosTargetT target = swmxQosTargetOf(ctx);
    swmxPclUserRuleT &request = ctx->pclInfo;
    request.next = nullptr;
    request.ruleType = SWMX_PCL_RULE_QOS_CLASSIFIER;
    request.action = swmxPclActionT{};
    swmxQosRuleActionFill(&request.action, policy->dtcPremarking, policy->dtcMarkValue, 0);
    j->rule = swmxPclQosAttachT{1, target.attachType, target.attachIntf, classRuleT{}};
    request.rule = &j->rule;
    if (const int32_t result = swmxQosActionConfigure(ctx->mxDynPt, &request, policy->dtcAction); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n  swmxQosActionConfigure() failed, code -%u",
                     __LINE__, static_cast<uint32_t>(-result));
        return result;
    }
    return copyPlace_f(j, policy->dtcPclUserIndex, policy->dtcTrafficCondIdOn[j->instance], &policy->dtcRuleInstalled);
}

int32_t classifierRulesJoin_f(joinT *j)
{
    int32_t result = SWMX_QOS_DONE;
    swmxQosEachCl(j->policy, [&](swmxQosTcT *tc, swmxQosFgT *fg, swmxQosClT *cl) {
        result = swmxQosClRuleBuild(j->ctx, tc, fg, cl->classifier, &j->rule);
        if (result >= 0)
            result = copyPlace_f(j, cl->userIndex, tc->trafficCondIdOn[j->instance], &cl->ruleInstalled);
        return result >= 0;
    });
    return result;
}

void copyRemove_f(const swmxQosCtxT *ctx, uint32_t userIndex, swmxQosInstalledT *installed, uint32_t instance)
{
    if ((*installed)[instance] == 0)
        return;
    if (swmxPclRuleDelete(ctx->mxDynPt, SWMX_QOS_PCL_USER, userIndex) < 0)
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleDelete failed during rollback\r\n", __LINE__);
    (*installed)[instance] = 0;
}

void conditionerRemove_f(const swmxQosCtxT *ctx, swmxQosCondIdsT *ids, uint32_t instance)
{
    if ((*ids)[instance] == 0)
        return;
    swmxQosConditionerRemove(ctx->mxDynPt, (*ids)[instance]);
    (*ids)[instance] = 0;
}

}  // namespace

int32_t swmxQosPolicyDeviceJoin(swmxQosCtxT *ctx, swmxQosPolicyT *policy)
{
    joinT j{ctx, policy, ctx->switchInstPt->index, {}};
    if (j.instance >= SWMX_QOS_INSTANCES)
        return SWMX_QOS_BAD_PORT;
    swmxQosTrace("swmxQosUpdate: (%u)\r\n  policy taken onto switch instance %u for port %P\r\n", __LINE__,
                 j.instance, switchPortGetDisplayNum(ctx->port));
    int32_t result = swmxQosPolicingEnable(ctx->mxDynPt);
    if (result >= 0)
        result = conditionersJoin_f(&j);
    if (result >= 0)
        result = dtcRuleJoin_f(&j);
    if (result >= 0)
        result = classifierRulesJoin_f(&j);
    if (result < 0) {
        swmxQosPolicyDeviceLeave(ctx, policy);
        return result;
    }
    return SWMX_QOS_DONE;
}

void swmxQosPolicyDeviceLeave(swmxQosCtxT *ctx, swmxQosPolicyT *policy)
{
    const uint32_t instance = ctx->switchInstPt->index;
    if (instance >= SWMX_QOS_INSTANCES)
        return;
    swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
        copyRemove_f(ctx, cl->userIndex, &cl->ruleInstalled, instance);
        return true;
    });
    copyRemove_f(ctx, policy->dtcPclUserIndex, &policy->dtcRuleInstalled, instance);
    utlListIterT tcs{};
    if (utlListIterInit(&tcs, policy->trafficClassList) == 0)
        while (utlListIterValid(&tcs))
            conditionerRemove_f(ctx, &reinterpret_cast<swmxQosTcT *>(utlListIterNext(&tcs))->trafficCondIdOn, instance);
    conditionerRemove_f(ctx, &policy->dtcTrafficCondIdOn, instance);
}
