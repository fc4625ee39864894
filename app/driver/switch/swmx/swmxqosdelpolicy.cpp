// DELETE of the policy the request port reaches (parameter 10): every
// traffic class with its flow groups, classifier rules, conditioners and
// counter records, then the default traffic class's rule and conditioners
// on every device of the policy;
// the blocks after the policy's move down by one, and every reference to
// the policy is cleared before its record is freed. A trunk's or port
// group's policy goes for all members at once.
#include "swmxmain.h"
#include "swmxqosdel.h"

namespace {

// The member ports of the request port's trunk or port group, with its
// table slot cleared; 0 or the failure of the member read.
int32_t groupDetach_f(const swmxQosCtxT *ctx, switchPortMapT *members)
{
    const swmxQosPortGroupingT &grouping = ctx->grouping;
    if (grouping.kind == SWMX_QOS_TRUNK_MEMBER) {
        if (swmxQosPolicyT **slot = swmxQosTrunkSlot(grouping.trunkGroupId); slot != nullptr)
            *slot = nullptr;
        const int32_t result = swmxTrunkGetPortMembers(members, grouping.trunkGroupId);
        if (result < 0)
            swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u) - Failed to find trunk %u members",
                         __LINE__, grouping.trunkGroupId);
        return result;
    }
    if (grouping.portGroup < SWMX_QOS_PORT_GROUP_SLOTS)
        swmxQosPortGroupPolicy_f[grouping.portGroup] = nullptr;
    const int32_t result = qosPortGroupPortMapGet(grouping.portGroup, members);
    if (result < 0)
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u) - Failed to find portGroup %u members",
                     __LINE__, grouping.portGroup);
    return result;
}

// Each member's slot, on whichever switch instance it lies, let go of the
// policy. A member that cannot be placed or does not refer to the policy
// is reported and the walk goes on; the first such failure is the answer.
int32_t membersDetach_f(const switchPortMapT &members, const swmxQosPolicyT *policy)
{
    int32_t result = SWMX_QOS_DONE;
    absPortNumT member = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&members, &member) == 0) {
        uint32_t devicePort = 0;
        uint32_t index = 0;
        swmxDynT *dyn = switchPortGetDevPort(member, &devicePort, &index) != 0 ? swmxQosInstanceDyn(index) : nullptr;
        if (dyn == nullptr || devicePort >= SWMX_QOS_DEVICE_PORTS) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n  Could not get internal number for port %u\r\n", __LINE__,
                         member);
            if (result == SWMX_QOS_DONE)
                result = SWMX_QOS_BAD_PORT;
            continue;
        }
        swmxQosPolicyT *&slot = dyn->qosPolicyByPort[devicePort];
        if (slot != policy) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n  Port %u is expected to have policy attached\r\n", __LINE__,
                         devicePort);
            if (result == SWMX_QOS_DONE)
                result = SWMX_QOS_CONFLICT;
            continue;
        }
        slot = nullptr;
    }
    return result;
}

// Whatever still refers to the policy (members the walk could not reach)
// lets go of it, so that its record can be freed.
void referencesClear_f(const swmxQosPolicyT *policy)
{
    for (swmxDynT *dyn : swmxDevTable) {
        if (dyn == nullptr)
            continue;
        for (swmxQosPolicyT *&slot : dyn->qosPolicyByPort)
            if (slot == policy)
                slot = nullptr;
    }
    for (swmxQosPolicyT *&slot : swmxQosTrunkPolicy_f)
        if (slot == policy)
            slot = nullptr;
    for (swmxQosPolicyT *&slot : swmxQosPortGroupPolicy_f)
        if (slot == policy)
            slot = nullptr;
}

int32_t detach_f(const swmxQosCtxT *ctx, const swmxQosPolicyT *policy)
{
    int32_t result = SWMX_QOS_DONE;
    if (ctx->grouping.kind != SWMX_QOS_STANDALONE) {
        switchPortMapT members{};
        result = groupDetach_f(ctx, &members);
        if (result >= 0)
            result = membersDetach_f(members, policy);
    }
    referencesClear_f(policy);
    return result;
}

}  // namespace

int32_t swmxQosPolicyRemove(swmxQosCtxT *ctx)
{
    swmxQosPolicyT *policy = swmxQosPolicyHeld(ctx);
    if (policy == nullptr)
        return SWMX_QOS_NOT_FOUND;
    while (utlListStateGet(policy->trafficClassList) == UTL_LIST_STATE_ITEMS) {
        auto *tc = reinterpret_cast<swmxQosTcT *>(utlListGetFirst(policy->trafficClassList));
        swmxQosTcEmpty(ctx, tc);
        utlListRemoveFirst(policy->trafficClassList);
        swmxQosTcFree(tc);
    }
    swmxQosRuleDeleteCopies(ctx, policy->dtcPclUserIndex, &policy->dtcRuleInstalled);
    swmxQosBlockShift(ctx->port, ctx->grouping, -1);
    swmxQosConditionersRemove(&policy->dtcTrafficCondIdOn);
    const int32_t result = detach_f(ctx, policy);
    swmxQosPolicyFree(policy);
    ctx->policy = nullptr;
    return result;
}
