// UPDATE of a classifier in a flow group (parameter 205): after the
// classifier changed, its QoS rule is rebuilt from the classifier's
// present record and the flow group's and traffic class's values, and put
// back at the same user index, so that no other rule's index moves. A
// trunk's or port group's rule is replaced on every switch instance that
// holds a member. When the rule cannot be put back on any device, the
// manager has closed its place: the entry leaves the store and the store
// closes the gap too, so both keep agreeing on every index.
#include "swmxmain.h"
#include "swmxqosadd.h"
#include "swmxqosdel.h"
#include "swmxqosrule.h"

namespace {

constexpr absPortNumT ANY_PORT = 0xFFFFFFFE;

// The rule request of the entry: its classifier copy, bind point and action.
struct refreshT {
    swmxPclQosAttachT attach;
    swmxQosTcT *tc;
    swmxQosFgT *fg;
    swmxQosClT *cl;
};

// The classifier copy as the rule matches it: a rule bound to the request
// port needs no ingress-port match of its own.
int32_t classifierCopy_f(const swmxQosCtxT *ctx, classRuleT *copy)
{
    const uint32_t number = ctx->infoPt->classifier;
    if (classRuleGet(number, copy) == 0) {
        swmxQosTrace("swmxQosUpdate: CL %u does not exist\r\n", number);
        return SWMX_QOS_OUT_OF_RANGE;
    }
    if (const int32_t refused = swmxQosClIngressPortCheck(ctx, copy); refused < 0)
        return refused;
    if (copy->layer1RuleType == CLASS_RULE_L1_PORT_TYPE && (copy->layer1Params & CLASS_L1_IPORT_SET) != 0) {
        copy->ingressPort = ANY_PORT;
        copy->layer1Params &= ~CLASS_L1_IPORT_SET;
        copy->layer1RuleType = 0;
    }
    return SWMX_QOS_DONE;
}

void bindPointOf_f(const swmxQosCtxT *ctx, swmxPclQosAttachT *attach)
{
    const swmxQosTargetT target = swmxQosTargetOf(ctx);
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in trunkgroup %u, attachtype is TRUNK\r\n", __LINE__,
                     target.attachIntf);
    else if (ctx->grouping.kind == SWMX_QOS_PORT_GROUP_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in port group %u, attachtype is PORTGROUP\r\n", __LINE__,
                     target.attachIntf);
    attach->attachType = target.attachType;
    attach->attachIntf = target.attachIntf;
}

// The rule request, checked for the bind point; nothing touched yet.
int32_t requestBuild_f(swmxQosCtxT *ctx, refreshT *refresh)
{
    swmxPclQosAttachT &attach = refresh->attach;
    if (const int32_t refused = classifierCopy_f(ctx, &attach.classifier); refused < 0)
        return refused;
    bindPointOf_f(ctx, &attach);
    const swmxPclPortAttachT bindPoint{attach.attachType, static_cast<uint8_t>(ctx->mxDynPt->devNum & 0xFF),
                                       attach.attachIntf};
    const int32_t checked = swmxPclCheckClassifier(ctx->infoPt->outHandle, &attach.classifier, &bindPoint);
    if (checked < 0) {
        swmxQosTrace("swmxQosUpdate: swmxPclCheckClassifier returned %u\r\n", static_cast<uint32_t>(-checked));
        return checked;
    }
    swmxPclUserRuleT &rule = ctx->pclInfo;
    rule.next = nullptr;
    rule.ruleType = SWMX_PCL_RULE_QOS_CLASSIFIER;
    rule.rule = &attach;
    swmxQosClActionFill(&rule.action, refresh->tc, refresh->fg);
    const int32_t configured = swmxQosActionConfigure(ctx->mxDynPt, &rule, swmxQosClActionOf(refresh->tc, refresh->fg));
    if (configured < 0) {
        swmxQosError(static_cast<uint32_t>(-configured),
                     "swmxQosUpdate: (%u)\r\n  swmxQosActionConfigure() failed, code -%u", __LINE__,
                     static_cast<uint32_t>(-configured));
        return configured;
    }
    attach.matchAll = 0;
    return SWMX_QOS_DONE;
}

int32_t deleteFailed_f(int32_t result, uint32_t line)
{
    swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleDelete failed, code -%u\r\n", line,
                 static_cast<uint32_t>(-result));
    return result;
}

// A failed re-addition. Where no device holds the rule any more, the
// manager has moved the later rules down over its place: the entry goes
// from the store and the store's later indexes follow.
int32_t addFailed_f(const swmxQosCtxT *ctx, const refreshT &refresh, int32_t result, uint32_t line, bool anyCopy)
{
    swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleAdd failed, code -%u\r\n", line,
                 static_cast<uint32_t>(-result));
    if (anyCopy)
        return result;
    swmxQosClT *cl = refresh.cl;
    utlListSortedRemove(refresh.fg->classifierList, reinterpret_cast<uintptr_t>(cl));
    swmxQosClIndexClose(ctx, cl->userIndex);
    swmxQosClFree(cl);
    return result;
}

int32_t portReplace_f(const swmxQosCtxT *ctx, const refreshT &refresh)
{
    const uint32_t userIndex = refresh.cl->userIndex;
    if (const int32_t result = swmxPclRuleDelete(ctx->mxDynPt, SWMX_QOS_PCL_USER, userIndex); result < 0)
        return deleteFailed_f(result, __LINE__);
    if (const int32_t result = swmxPclRuleAdd(ctx->mxDynPt, SWMX_QOS_PCL_USER, userIndex, &ctx->pclInfo, 1);
        result < 0)
        return addFailed_f(ctx, refresh, result, __LINE__, false);
    return SWMX_QOS_DONE;
}

// Every member has a port record (-195 after the error line when one has
// none; nothing has been touched then).
int32_t membersPlaced_f(const switchPortMapT &members)
{
    absPortNumT member = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&members, &member) == 0) {
        const switchPortT *record = switchPortGet(member);
        if (record == nullptr || record->switchInstPt == nullptr) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n    unexpected NULL port pointer", __LINE__);
            return SWMX_QOS_BAD_PORT;
        }
    }
    return SWMX_QOS_DONE;
}

// The switch instance number of the member after the cursor; false at the end.
bool nextInstance_f(const switchPortMapT &members, absPortNumT *cursor, uint32_t *index)
{
    if (switchPortMapGetNextPort(&members, cursor) != 0)
        return false;
    *index = switchPortGet(*cursor)->switchInstPt->index;
    return true;
}

bool anyCopy_f(const swmxQosClT *cl)
{
    for (const uint8_t installed : cl->ruleInstalled)
        if (installed != 0)
            return true;
    return false;
}

int32_t membersReplace_f(const swmxQosCtxT *ctx, const refreshT &refresh)
{
    switchPortMapT members{};
    if (const int32_t result = swmxQosMembersGet(ctx, &members); result < 0)
        return result;
    if (const int32_t result = membersPlaced_f(members); result < 0)
        return result;
    swmxQosClT *cl = refresh.cl;
    const uint32_t userIndex = cl->userIndex;
    absPortNumT cursor = SWITCH_PORT_START;
    uint32_t index = 0;
    while (nextInstance_f(members, &cursor, &index)) {
        if (index >= SWMX_QOS_INSTANCES || cl->ruleInstalled[index] == 0)
            continue;
        if (const int32_t result = swmxPclRuleDelete(swmxQosInstanceDyn(index), SWMX_QOS_PCL_USER, userIndex);
            result < 0)
            return deleteFailed_f(result, __LINE__);
        cl->ruleInstalled[index] = 0;
    }
    // A copy left on an instance that holds no member any more keeps the
    // rule's place in the manager: every addition is then a further copy.
    uint8_t firstCopy = anyCopy_f(cl) ? 0 : 1;
    cursor = SWITCH_PORT_START;
    while (nextInstance_f(members, &cursor, &index)) {
        if (index >= SWMX_QOS_INSTANCES || cl->ruleInstalled[index] != 0)
            continue;
        const int32_t result =
            swmxPclRuleAdd(swmxQosInstanceDyn(index), SWMX_QOS_PCL_USER, userIndex, &ctx->pclInfo, firstCopy);
        if (result < 0)
            return addFailed_f(ctx, refresh, result, __LINE__, anyCopy_f(cl));
        cl->ruleInstalled[index] = 1;
        firstCopy = 0;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosClassifierRefresh(swmxQosCtxT *ctx)
{
    refreshT refresh{};
    refresh.fg = swmxQosRequestFg(ctx, &refresh.tc);
    if (refresh.fg == nullptr)
        return SWMX_QOS_NOT_FOUND;
    if (const int32_t found = swmxQosRequestCl(ctx, refresh.fg, &refresh.cl); found < 0)
        return found;
    if (const int32_t built = requestBuild_f(ctx, &refresh); built < 0)
        return built;
    return ctx->grouping.kind == SWMX_QOS_STANDALONE ? portReplace_f(ctx, refresh) : membersReplace_f(ctx, refresh);
}
