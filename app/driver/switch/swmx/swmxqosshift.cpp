// The block shift of the QoS rules: when the default-traffic-class rule of
// one policy goes or comes, the policy-rule manager moves every later QoS
// rule down or up by one user index, and every policy whose rule block lies
// after it moves its copies the same way: its classifier entries' indexes,
// its first index and its default rule's index, all by the same step.
#include "swmxmain.h"
#include "swmxqosint.h"

namespace {

enum class walkT { ports, groups };

// Every index of the policy moved by step, each move traced as the walk
// that found the policy says it (the walked port, or P for the tables).
void policyShift_f(swmxQosPolicyT *policy, int32_t step, walkT walk, absPortNumT port)
{
    const uint32_t display = switchPortGetDisplayNum(port);
    swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
        cl->userIndex += static_cast<uint32_t>(step);
        if (walk == walkT::ports)
            swmxQosTrace("swmxQosUpdate: PCL number update: Port %P, CL %u userIndex %u\r\n", display,
                         cl->classifier, cl->userIndex);
        else
            swmxQosTrace("swmxQosUpdate,PCL number update: Port %P, CL %u userIndex %u\r\n", display, cl->classifier,
                         cl->userIndex);
        return true;
    });
    policy->firstPclUserIndex += static_cast<uint32_t>(step);
    policy->dtcPclUserIndex += static_cast<uint32_t>(step);
    if (walk == walkT::ports)
        swmxQosTrace("swmxQosUpdate: DTC PCL number update: Port %P, dtcPclUserIndex %u\r\n", display,
                     policy->dtcPclUserIndex);
    else
        swmxQosTrace("swmxQosUpdate(%u), DTC PCL number update: Port %P, dtcPclUserIndex %u\r\n", __LINE__, display,
                     policy->dtcPclUserIndex);
}

// The standalone ports' own policies on kind-6 instances: after P when P
// is standalone, from the first port when P is a group member.
void portWalk_f(absPortNumT port, bool standalone, int32_t step)
{
    absPortNumT cursor = standalone ? port : SWITCH_PORT_START;
    absPortNumT next = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &next) != 0) {
        const switchPortT *record = switchPortGet(next);
        if (record == nullptr)
            continue;
        uint32_t group = 0;
        if (switchPortGetPortGroup(next, &group) < 0) {
            swmxQosError(1, "swmxQosUpdate, %u - Failed to get port group ID\r\n", __LINE__);
            continue;
        }
        if (swmxPortIsOnKind6Instance(next) == 0 || record->trunkMember != 0 || group != 0)
            continue;
        swmxQosPolicyT **slot = swmxQosPortSlot(next);
        if (slot != nullptr && *slot != nullptr)
            policyShift_f(*slot, step, walkT::ports, next);
    }
}

// The policies of the later trunk groups or port groups; a removal passes
// over a slot whose record is no longer a sound policy.
template <size_t N>
void tableWalk_f(std::array<swmxQosPolicyT *, N> &table, size_t first, absPortNumT port, int32_t step)
{
    for (size_t slot = first; slot < N; ++slot) {
        swmxQosPolicyT *policy = table[slot];
        if (policy == nullptr || (step < 0 && utlListStateGet(policy->trafficClassList) == UTL_LIST_STATE_INVALID))
            continue;
        policyShift_f(policy, step, walkT::groups, port);
    }
}

// The later trunks, or the later port groups; every port group's policy
// lies after every trunk's, so a trunk's change moves them all.
void groupWalk_f(absPortNumT port, const swmxQosPortGroupingT &grouping, int32_t step)
{
    if (grouping.kind == SWMX_QOS_TRUNK_MEMBER) {
        tableWalk_f(swmxQosTrunkPolicy_f, grouping.trunkGroupId, port, step);
        tableWalk_f(swmxQosPortGroupPolicy_f, 0, port, step);
    } else if (grouping.kind == SWMX_QOS_PORT_GROUP_MEMBER)
        tableWalk_f(swmxQosPortGroupPolicy_f, grouping.portGroup + 1, port, step);
}

}  // namespace

void swmxQosBlockShift(absPortNumT port, const swmxQosPortGroupingT &grouping, int32_t step)
{
    const bool standalone = grouping.kind == SWMX_QOS_STANDALONE;
    if (step < 0) {
        portWalk_f(port, standalone, step);
        groupWalk_f(port, grouping, step);
        return;
    }
    groupWalk_f(port, grouping, step);
    portWalk_f(port, standalone, step);
}
