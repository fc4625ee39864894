// ADD of a classifier (PID 205) to a flow group of the port's policy: the
// classifier becomes a rule of the QoS user on every device of the
// policy's attachment, directly after the last rule of its flow group.
#include "swmxqosadd.h"

namespace {

struct classifierAddT {
    swmxQosCtxT *ctx;
    uint32_t display;
    swmxQosTcT *tc;
    swmxQosFgT *fg;
    uint32_t number;
    swmxPclQosAttachT rule;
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
    swmxQosPlacedT placed{};
    const int32_t result =
        swmxQosRulePlace(ctx, cl->userIndex, grouped ? &members : nullptr, c->tc->trafficCondIdOn, &placed);
    cl->ruleInstalled = placed.installed;
    return result;
}

}  // namespace

int32_t swmxQosClassifierAdd(swmxQosCtxT *ctx)
{
    classifierAddT c{ctx, switchPortGetDisplayNum(ctx->port), nullptr, nullptr, 0, {}};
    if (const int32_t result = find_f(&c); result < 0)
        return result;
    if (const int32_t result = swmxQosClRuleBuild(ctx, c.tc, c.fg, c.number, &c.rule); result < 0)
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
