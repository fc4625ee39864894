// The rule request of one classifier of a flow group: the classifier
// rule's copy bound to the request port's attachment, checked, with the
// action of its traffic class and flow group.
#include "class.h"
#include "swmxqosadd.h"
#include "swmxqosrule.h"

namespace {

// A copy of the classifier rule; a match on the policy's own port is
// dropped from the copy, since the rule is bound to that port already.
int32_t classifierCopy_f(const swmxQosCtxT *ctx, uint32_t number, classRuleT *copy)
{
    if (classRuleGet(number, copy) == 0) {
        swmxQosTrace("swmxQosUpdate: CL %u does not exist\r\n", number);
        return SWMX_QOS_OUT_OF_RANGE;
    }
    if (const int32_t result = swmxQosClIngressPortCheck(ctx, copy); result < 0)
        return result;
    if (copy->layer1RuleType != CLASS_RULE_L1_PORT_TYPE || (copy->layer1Params & CLASS_L1_IPORT_SET) == 0)
        return SWMX_QOS_DONE;
    copy->ingressPort = SWMX_QOS_ALL;
    copy->layer1Params &= ~CLASS_L1_IPORT_SET;
    copy->layer1RuleType = 0;
    return SWMX_QOS_DONE;
}

int32_t check_f(const swmxQosCtxT *ctx, const swmxPclQosAttachT &rule)
{
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in trunkgroup %u, attachtype is TRUNK\r\n", __LINE__,
                     rule.attachIntf);
    else if (ctx->grouping.kind == SWMX_QOS_PORT_GROUP_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in portgroup %u, attachtype is PORTGROUP\r\n", __LINE__,
                     rule.attachIntf);
    const swmxPclPortAttachT attach{rule.attachType, static_cast<uint8_t>(ctx->mxDynPt->devNum & 0xFF),
                                    rule.attachIntf};
    const int32_t result = swmxPclCheckClassifier(ctx->infoPt->outHandle, &rule.classifier, &attach);
    if (result < 0)
        swmxQosTrace("swmxQosUpdate: swmxPclCheckClassifier returned %u\r\n", static_cast<uint32_t>(-result));
    return result < 0 ? result : SWMX_QOS_DONE;
}

// Through the traffic class's conditioner, marked by the flow group's
// values where they are set, else the traffic class's, and the flow
// group's own action or else the traffic class's.
int32_t action_f(swmxQosCtxT *ctx, const swmxQosTcT *tc, const swmxQosFgT *fg)
{
    swmxPclActionT &action = ctx->pclInfo.action;
    action = swmxPclActionT{};
    swmxQosClActionFill(&action, tc, fg);
    const int32_t result = swmxQosActionConfigure(ctx->mxDynPt, &ctx->pclInfo, swmxQosClActionOf(tc, fg));
    if (result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n  swmxQosActionConfigure() failed, code -%u",
                     __LINE__, static_cast<uint32_t>(-result));
        return result;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosClRuleBuild(swmxQosCtxT *ctx, const swmxQosTcT *tc, const swmxQosFgT *fg, uint32_t classifier,
                           swmxPclQosAttachT *rule)
{
    const swmxQosTargetT target = swmxQosTargetOf(ctx);
    *rule = swmxPclQosAttachT{0, target.attachType, target.attachIntf, classRuleT{}};
    if (const int32_t result = classifierCopy_f(ctx, classifier, &rule->classifier); result < 0)
        return result;
    if (const int32_t result = check_f(ctx, *rule); result < 0)
        return result;
    if (const int32_t result = action_f(ctx, tc, fg); result < 0)
        return result;
    ctx->pclInfo.next = nullptr;
    ctx->pclInfo.ruleType = SWMX_PCL_RULE_QOS_CLASSIFIER;
    ctx->pclInfo.rule = rule;
    return SWMX_QOS_DONE;
}
