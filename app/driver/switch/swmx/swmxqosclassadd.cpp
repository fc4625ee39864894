// ADD of a classifier (PID 205) to a flow group of the port's policy: the
// classifier becomes a rule of the QoS user on every device of the
// policy's attachment, directly after the last rule of its flow group.
#include "class.h"
#include "swmxqosadd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_CLASSIFIER_REFUSED = 326;

struct classifierAddT {
    swmxQosCtxT *ctx;
    uint32_t display;
    swmxQosTcT *tc;
    swmxQosFgT *fg;
    uint32_t number;
    swmxPclQosAttachT rule;
    swmxQosTargetT target;
};

// The policy's traffic class and flow group, and the classifier number
// from the value word, not yet in the flow group.
int32_t find_f(classifierAddT *c)
{
    const swmxQosInfoT *info = c->ctx->infoPt;
    c->tc = swmxQosTcFind(c->ctx->policy, info->trafficClass);
    if (c->tc == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, TC %u does not exist on policy\r\n", c->display, info->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    c->fg = swmxQosFgFind(c->tc, info->flowGroup);
    if (c->fg == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, FG %u does not exist on policy\r\n", c->display, info->flowGroup);
        return SWMX_QOS_NOT_FOUND;
    }
    if (info->value == 0)
        return SWMX_QOS_BAD_ARGUMENT;
    c->number = *reinterpret_cast<const uint32_t *>(info->value);
    c->ctx->infoPt->classifier = c->number;
    if (swmxQosClFind(c->fg, c->number) != nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, CL %u has already been added\r\n", c->display, c->number);
        return SWMX_QOS_ALREADY;
    }
    return SWMX_QOS_DONE;
}

// A copy of the classifier rule; a match on the policy's own port is
// dropped from the copy, since the rule is bound to that port already.
int32_t classifier_f(classifierAddT *c)
{
    classRuleT &copy = c->rule.classifier;
    if (classRuleGet(c->number, &copy) == 0) {
        swmxQosTrace("swmxQosUpdate: CL %u does not exist\r\n", c->number);
        return SWMX_QOS_OUT_OF_RANGE;
    }
    if (copy.layer1RuleType != CLASS_RULE_L1_PORT_TYPE || (copy.layer1Params & CLASS_L1_IPORT_SET) == 0)
        return SWMX_QOS_DONE;
    if (copy.ingressPort != c->ctx->port) {
        if (c->ctx->infoPt->outHandle != 0)
            utlMsgPrint(static_cast<utlPrintHandleT>(c->ctx->infoPt->outHandle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, MSG_CLASSIFIER_REFUSED), copy.ruleNumber,
                        "Specified Classifier Ingress Port must match Policy Port");
        return SWMX_QOS_OUT_OF_RANGE;
    }
    copy.ingressPort = SWMX_QOS_ALL;
    copy.layer1Params &= ~CLASS_L1_IPORT_SET;
    copy.layer1RuleType = 0;
    return SWMX_QOS_DONE;
}

int32_t check_f(classifierAddT *c)
{
    const swmxQosCtxT *ctx = c->ctx;
    c->target = swmxQosTargetOf(ctx);
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in trunkgroup %u, attachtype is TRUNK\r\n", __LINE__,
                     c->target.attachIntf);
    else if (ctx->grouping.kind == SWMX_QOS_PORT_GROUP_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in portgroup %u, attachtype is PORTGROUP\r\n", __LINE__,
                     c->target.attachIntf);
    const swmxPclPortAttachT attach{c->target.attachType, static_cast<uint8_t>(ctx->mxDynPt->devNum & 0xFF),
                                    c->target.attachIntf};
    const int32_t result = swmxPclCheckClassifier(ctx->infoPt->outHandle, &c->rule.classifier, &attach);
    if (result < 0)
        swmxQosTrace("swmxQosUpdate: swmxPclCheckClassifier returned %u\r\n", static_cast<uint32_t>(-result));
    return result < 0 ? result : SWMX_QOS_DONE;
}

// The rule's action: through the traffic class's conditioner, marked by
// the flow group's premarking and mark value or, where those are not set,
// the traffic class's, and the flow group's own action or else the
// traffic class's.
int32_t action_f(classifierAddT *c)
{
    const swmxQosTcT *tc = c->tc;
    const swmxQosFgT *fg = c->fg;
    swmxPclActionT &action = c->ctx->pclInfo.action;
    action = swmxPclActionT{};
    action.cmds.mainCmd = SWMX_PCL_CMD_CONDITION;
    action.cmds.markCmd = swmxQosMarkCmdOf(fg->premarking != SWMX_QOS_NONE ? fg->premarking : tc->premarking);
    action.redirectCmd = SWMX_PCL_REDIRECT_NONE;
    action.dscp = static_cast<uint8_t>(fg->markValue != 0 ? fg->markValue : tc->markValue & 0xFF);
    action.trafficCondId = tc->trafficCondId;
    const qosActionT chosen = (fg->action.flags & QOS_ACTION_NONE) == 0 ? fg->action : tc->action;
    const int32_t result = swmxQosActionConfigure(c->ctx->mxDynPt, &c->ctx->pclInfo, chosen);
    if (result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n  swmxQosActionConfigure() failed, code -%u",
                     __LINE__, static_cast<uint32_t>(-result));
        return result;
    }
    return SWMX_QOS_DONE;
}

// The new rule's index: after every classifier rule of the policy's flow
// groups up to and including its own (traffic classes, then flow groups,
// each in ascending order).
uint32_t userIndexOf_f(const classifierAddT &c)
{
    swmxQosTrace("swmxQosUpdate: Finding userIndex for CL %u add, policy firstPclUserIndex %u\r\n", c.number,
                 c.ctx->policy->firstPclUserIndex);
    uint32_t index = c.ctx->policy->firstPclUserIndex;
    swmxQosEachCl(c.ctx->policy, [&](swmxQosTcT *tc, swmxQosFgT *fg, swmxQosClT *) {
        if (tc->tcIndex > c.tc->tcIndex || (tc == c.tc && fg->fgIndex > c.fg->fgIndex))
            return false;
        ++index;
        return true;
    });
    return index;
}

int32_t place_f(classifierAddT *c, swmxQosClT *cl)
{
    swmxQosCtxT *ctx = c->ctx;
    switchPortMapT members{};
    const bool grouped = ctx->grouping.kind != SWMX_QOS_STANDALONE;
    if (grouped) {
        if (const int32_t result = swmxQosMembersGet(ctx, &members); result < 0)
            return result;
    }
    ctx->pclInfo.next = nullptr;
    ctx->pclInfo.ruleType = SWMX_PCL_RULE_QOS_CLASSIFIER;
    c->rule.matchAll = 0;
    c->rule.attachType = c->target.attachType;
    c->rule.attachIntf = c->target.attachIntf;
    ctx->pclInfo.rule = &c->rule;
    swmxQosPlacedT placed{};
    const int32_t result = swmxQosRulePlace(ctx, cl->userIndex, grouped ? &members : nullptr, &placed);
    cl->ruleInstalled = placed.installed;
    return result;
}

}  // namespace

int32_t swmxQosClassifierAdd(swmxQosCtxT *ctx)
{
    classifierAddT c{ctx, switchPortGetDisplayNum(ctx->port), nullptr, nullptr, 0, {}, {}};
    if (int32_t result = find_f(&c); result < 0)
        return result;
    if (int32_t result = classifier_f(&c); result < 0)
        return result;
    if (int32_t result = check_f(&c); result < 0)
        return result;
    if (int32_t result = action_f(&c); result < 0)
        return result;
    swmxQosClT *cl = swmxQosClCreate();
    if (cl == nullptr)
        return SWMX_QOS_NO_MEMORY;
    *cl = swmxQosClT{userIndexOf_f(c), c.number, c.fg->fgIndex, c.tc->tcIndex, {}};
    if (const int32_t result = place_f(&c, cl); result < 0) {
        swmxQosClFree(cl);
        return result;
    }
    swmxQosClInsert(ctx, c.fg, cl);
    return SWMX_QOS_DONE;
}
