// A classifier entry's rule removed and the store's user indexes closed up
// after it. The QoS rules of all policies form one dense run: the manager
// moves every later rule of the QoS user down when one goes, and the
// policies whose blocks lie after the removed rule follow: for a
// standalone request port, its own policy and those of the standalone
// ports after it; for a trunk or port-group member, every standalone
// policy, its own, and the policies of the trunks (or port groups) of
// higher numbers, and for a trunk member every port group's too.
#include "swmxmain.h"
#include "swmxqosdel.h"

namespace {

uint32_t shown_f(absPortNumT port)
{
    return switchPortGetDisplayNum(port);
}

// The policy's entries above the removed index one lower (all of them
// when every one lies after it), each traced under the port named.
void entriesDown_f(swmxQosPolicyT *policy, uint32_t removed, bool all, absPortNumT named)
{
    swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
        if (all || cl->userIndex > removed) {
            --cl->userIndex;
            swmxQosTrace("swmxQosUpdate,PCL number update: Port %P, CL %u userIndex %u\r\n", shown_f(named),
                         cl->classifier, cl->userIndex);
        }
        return true;
    });
}

void dtcDown_f(swmxQosPolicyT *policy, absPortNumT named)
{
    --policy->dtcPclUserIndex;
    swmxQosTrace("swmxQosUpdate(%u), DTC PCL number update: Port %P, dtcPclUserIndex %u\r\n", __LINE__,
                 shown_f(named), policy->dtcPclUserIndex);
}

// One port of the walk: only the request port and standalone ports on a
// chip of kind 6 that carry a policy take part.
void portClose_f(const swmxQosCtxT *ctx, absPortNumT port, uint32_t removed)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    uint32_t group = 0;
    if (switchPortGetPortGroup(port, &group) < 0) {
        swmxQosError(1, "swmxQosUpdate, %u - Failed to get port group ID\r\n", __LINE__);
        return;
    }
    if (swmxPortIsOnKind6Instance(port) == 0)
        return;
    const bool isRequestPort = port == ctx->port;
    if (!isRequestPort && (record->trunkMember != 0 || group != 0))
        return;
    swmxQosPolicyT **slot = swmxQosPortSlot(port);
    if (slot == nullptr || *slot == nullptr)
        return;
    swmxQosPolicyT *policy = *slot;
    entriesDown_f(policy, removed, false, port);
    const bool standalone = ctx->grouping.kind == SWMX_QOS_STANDALONE;
    if ((standalone && port > ctx->port) || (!standalone && !isRequestPort))
        --policy->firstPclUserIndex;
    dtcDown_f(policy, port);
}

// The whole blocks of the group-table slots after the request port's own.
void groupTableClose_f(const swmxQosCtxT *ctx, swmxQosPolicyT *const *slots, uint32_t from, uint32_t end)
{
    for (uint32_t slot = from; slot < end; ++slot) {
        swmxQosPolicyT *policy = slots[slot];
        if (policy == nullptr)
            continue;
        entriesDown_f(policy, 0, true, ctx->port);
        --policy->firstPclUserIndex;
        dtcDown_f(policy, ctx->port);
    }
}

}  // namespace

void swmxQosClIndexClose(const swmxQosCtxT *ctx, uint32_t userIndex)
{
    const swmxQosPortGroupingT &grouping = ctx->grouping;
    if (grouping.kind == SWMX_QOS_STANDALONE) {
        portClose_f(ctx, ctx->port, userIndex);
        absPortNumT cursor = ctx->port;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
            portClose_f(ctx, port, userIndex);
        return;
    }
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
        portClose_f(ctx, port, userIndex);
    // Trunk group g sits in slot g - 1: the later trunks from slot g on,
    // then every port group, whose policies follow the trunks'.
    if (grouping.kind == SWMX_QOS_TRUNK_MEMBER) {
        groupTableClose_f(ctx, swmxQosTrunkPolicy_f.data(), grouping.trunkGroupId, SWMX_QOS_TRUNK_SLOTS);
        groupTableClose_f(ctx, swmxQosPortGroupPolicy_f.data(), 0, SWMX_QOS_PORT_GROUP_SLOTS);
    } else
        groupTableClose_f(ctx, swmxQosPortGroupPolicy_f.data(), grouping.portGroup + 1, SWMX_QOS_PORT_GROUP_SLOTS);
}

int32_t swmxQosClRuleRemove(swmxQosCtxT *ctx, swmxQosClT *cl)
{
    const int32_t result = swmxQosRuleDeleteCopies(ctx, cl->userIndex, &cl->ruleInstalled);
    swmxQosClIndexClose(ctx, cl->userIndex);
    return result;
}
