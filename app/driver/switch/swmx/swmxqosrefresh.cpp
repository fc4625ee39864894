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

namespace {

// The rule request of the entry: its classifier copy, bind point and action.
struct refreshT {
    swmxPclQosAttachT attach;
    swmxQosTcT *tc;
    swmxQosFgT *fg;
    swmxQosClT *cl;
};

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

int32_t portReplace_f(swmxQosCtxT *ctx, const refreshT &refresh)
{
    const uint32_t userIndex = refresh.cl->userIndex;
    ctx->pclInfo.action.trafficCondId = swmxQosCondIdOn(refresh.tc->trafficCondIdOn, ctx->switchInstPt->index);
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

int32_t membersReplace_f(swmxQosCtxT *ctx, const refreshT &refresh)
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
        // Each device's copy through that device's conditioner.
        ctx->pclInfo.action.trafficCondId = refresh.tc->trafficCondIdOn[index];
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
    if (const int32_t built = swmxQosClRuleBuild(ctx, refresh.tc, refresh.fg, refresh.cl->classifier, &refresh.attach);
        built < 0)
        return built;
    return ctx->grouping.kind == SWMX_QOS_STANDALONE ? portReplace_f(ctx, refresh) : membersReplace_f(ctx, refresh);
}
