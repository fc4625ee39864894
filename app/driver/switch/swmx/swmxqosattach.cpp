// ADD of a policy (PID 10): the policy record of a port, trunk or port
// group, its default traffic class's conditioner and its DTC rule on every
// device of the attachment, its place in the QoS user's rule order, and
// the references of every member port.
#include "swmxmain.h"
#include "swmxqosadd.h"
#include "swmxqosdel.h"
#include "swmxqosrule.h"
#include "switchkit_qos.h"

namespace {

struct attachT {
    swmxQosCtxT *ctx;
    swmxQosPolicyT *policy;
    swmxQosTargetT target;
    bool grouped;  // a trunk or port-group attachment
    switchPortMapT members;
    swmxQosPlacedT placed;
    swmxPclQosAttachT rule;
};

// The largest DTC index of the policies before the new one, plus one; 0
// when there is none. Trunk policies come first by trunk id, then the
// port groups' by group number (after every trunk's), then the single
// ports' by port number: a
// single port's rules follow every trunk and port-group policy (their
// attach moves every single-port policy up), and those of the ports below
// it, whatever policy their slots hold.
struct beforeT {
    bool any = false;
    uint32_t largest = 0;
    void Take(const swmxQosPolicyT *policy)
    {
        if (policy == nullptr)
            return;
        if (!any || policy->dtcPclUserIndex > largest)
            largest = policy->dtcPclUserIndex;
        any = true;
    }
    uint32_t Next() const { return any ? largest + 1 : 0; }
};

void beforeTrunks_f(beforeT *before, uint32_t below)
{
    for (uint32_t trunk = 1; trunk < below; ++trunk)
        before->Take(*swmxQosTrunkSlot(trunk));
}

void beforeGroups_f(beforeT *before, uint32_t upTo)
{
    for (uint32_t group = 0; group <= upTo && group < SWMX_QOS_PORT_GROUP_SLOTS; ++group)
        before->Take(swmxQosPortGroupPolicy_f[group]);
}

void beforePorts_f(beforeT *before, absPortNumT port)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT walked = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &walked) != 0) {
        if (switchPortGet(walked) == nullptr || swmxPortIsOnKind6Instance(walked) == 0)
            continue;
        if (walked >= port)
            return;
        if (swmxQosPolicyT **slot = swmxQosPortSlot(walked); slot != nullptr)
            before->Take(*slot);
    }
}

uint32_t placeInOrder_f(const swmxQosCtxT *ctx)
{
    beforeT before;
    switch (ctx->grouping.kind) {
    case SWMX_QOS_TRUNK_MEMBER:
        beforeTrunks_f(&before, ctx->grouping.trunkGroupId);
        break;
    case SWMX_QOS_PORT_GROUP_MEMBER:
        beforeTrunks_f(&before, SWMX_QOS_TRUNK_SLOTS + 1);
        beforeGroups_f(&before, ctx->grouping.portGroup);
        break;
    default:
        beforeTrunks_f(&before, SWMX_QOS_TRUNK_SLOTS + 1);
        beforeGroups_f(&before, SWMX_QOS_PORT_GROUP_SLOTS - 1);
        beforePorts_f(&before, ctx->port);
        break;
    }
    return before.Next();
}

// The table entry of a trunk or port group; null for an id beyond it.
swmxQosPolicyT **groupSlot_f(const swmxQosCtxT *ctx)
{
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER)
        return swmxQosTrunkSlot(ctx->grouping.trunkGroupId);
    const uint32_t group = ctx->grouping.portGroup;
    return group >= 1 && group < SWMX_QOS_PORT_GROUP_SLOTS ? &swmxQosPortGroupPolicy_f[group] : nullptr;
}

// Every member must be recordable before anything is placed: a port
// record on a device, and a slot that holds no policy yet.
int32_t membersCheck_f(const attachT &a)
{
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&a.members, &cursor) == 0) {
        const switchPortT *record = switchPortGet(cursor);
        if (record == nullptr) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n    unexpected NULL port pointer", __LINE__);
            return SWMX_QOS_BAD_PORT;
        }
        uint32_t onDevice = 0;
        uint32_t instance = 0;
        swmxQosPolicyT **slot = swmxQosPortSlot(cursor);
        if (switchPortGetDevPort(cursor, &onDevice, &instance) == 0 || slot == nullptr) {
            swmxQosError(1, "swmxQosUpdate: (%u) - Could not get internal number for port %u", __LINE__, cursor);
            return SWMX_QOS_BAD_PORT;
        }
        if (*slot != nullptr) {
            swmxQosError(1, "swmxQosUpdate: (%u) - Port %u should not be bound to policy", __LINE__, cursor);
            return SWMX_QOS_CONFLICT;
        }
    }
    return SWMX_QOS_DONE;
}

void ruleRequestFill_f(attachT *a)
{
    swmxPclUserRuleT &request = a->ctx->pclInfo;
    request.next = nullptr;
    request.ruleType = SWMX_PCL_RULE_QOS_CLASSIFIER;
    request.action = swmxPclActionT{};
    swmxQosRuleActionFill(&request.action, a->policy->dtcPremarking, a->policy->dtcMarkValue,
                          a->policy->dtcTrafficCondId);
    a->rule = swmxPclQosAttachT{1, a->target.attachType, a->target.attachIntf, classRuleT{}};
    request.rule = &a->rule;
}

// The policy referred to by the port, or by its trunk or port group and
// every member port.
void record_f(attachT *a)
{
    const swmxQosCtxT *ctx = a->ctx;
    if (!a->grouped) {
        *swmxQosPortSlot(ctx->port) = a->policy;
        return;
    }
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u)\r\n  port is in trunkgroup %u, adding policy to all member ports\r\n",
                     __LINE__, ctx->grouping.trunkGroupId);
    else
        swmxQosTrace("swmxQosUpdate: (%u)\r\n  port is in port group %u, adding policy to all member ports\r\n",
                     __LINE__, ctx->grouping.portGroup);
    *groupSlot_f(ctx) = a->policy;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&a->members, &cursor) == 0) {
        swmxQosTrace("swmxQosUpdate: (%u)\r\n  adding policy to port %P\r\n", __LINE__, switchPortGetDisplayNum(cursor));
        *swmxQosPortSlot(cursor) = a->policy;
    }
}

// The default traffic class's conditioners, one on every device of the
// attachment, and its DTC rule on every device, each copy through its
// device's conditioner; on a failure what was made goes.
int32_t build_f(attachT *a)
{
    swmxQosCtxT *ctx = a->ctx;
    swmxQosPolicyT *policy = a->policy;
    const swmxQosInstalledT devices = swmxQosAttachDevices(ctx, a->grouped ? &a->members : nullptr);
    const int32_t made =
        swmxQosConditionersCreate(ctx, devices, "hardware default traffic class entry", &policy->dtcTrafficCondIdOn);
    if (made < 0)
        return made;
    policy->dtcTrafficCondId = swmxQosCondIdOn(policy->dtcTrafficCondIdOn, ctx->switchInstPt->index);
    swmxQosTrace("swmxQosUpdate: (%u), trafficCondId %u\r\n", __LINE__, policy->dtcTrafficCondId);
    ruleRequestFill_f(a);
    if (const int32_t result = swmxQosActionConfigure(ctx->mxDynPt, &ctx->pclInfo, policy->dtcAction); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n  swmxQosActionConfigure() failed, code -%u",
                     __LINE__, static_cast<uint32_t>(-result));
        swmxQosConditionersRemove(&policy->dtcTrafficCondIdOn);
        return result;
    }
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in trunkgroup %u, attachtype is TRUNK\r\n", __LINE__,
                     ctx->grouping.trunkGroupId);
    else if (ctx->grouping.kind == SWMX_QOS_PORT_GROUP_MEMBER)
        swmxQosTrace("swmxQosUpdate: (%u), port is in port group %u, attachtype is PORTGROUP\r\n", __LINE__,
                     ctx->grouping.portGroup);
    const int32_t result = swmxQosRulePlace(ctx, policy->dtcPclUserIndex, a->grouped ? &a->members : nullptr,
                                            policy->dtcTrafficCondIdOn, &a->placed);
    if (result < 0) {
        swmxQosConditionersRemove(&policy->dtcTrafficCondIdOn);
        return result;
    }
    policy->dtcRuleInstalled = a->placed.installed;
    return SWMX_QOS_DONE;
}

// The trunk or port group must have a table entry, and every member must
// be recordable; the members are read once for the rules and the slots.
int32_t groupCheck_f(attachT *a)
{
    if (groupSlot_f(a->ctx) == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, trunk or port group %u has no policy table entry\r\n",
                     switchPortGetDisplayNum(a->ctx->port),
                     a->ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER ? a->ctx->grouping.trunkGroupId
                                                                    : a->ctx->grouping.portGroup);
        return SWMX_QOS_NOT_FOUND;
    }
    if (*groupSlot_f(a->ctx) != nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, Policy is already attached\r\n", switchPortGetDisplayNum(a->ctx->port));
        return SWMX_QOS_ALREADY;
    }
    if (const int32_t result = swmxQosMembersGet(a->ctx, &a->members); result < 0)
        return result;
    return membersCheck_f(*a);
}

}  // namespace

int32_t swmxQosPolicyAttach(swmxQosCtxT *ctx)
{
    if (ctx->policy != nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, Policy is already attached\r\n", switchPortGetDisplayNum(ctx->port));
        return SWMX_QOS_ALREADY;
    }
    attachT a{ctx, nullptr, swmxQosTargetOf(ctx), ctx->grouping.kind != SWMX_QOS_STANDALONE, {}, {}, {}};
    if (a.grouped) {
        if (const int32_t result = groupCheck_f(&a); result < 0)
            return result;
    }
    a.policy = swmxQosPolicyCreate();
    if (a.policy == nullptr)
        return SWMX_QOS_NO_POLICY_MEMORY;
    a.policy->dtcPclUserIndex = placeInOrder_f(ctx);
    a.policy->firstPclUserIndex = a.policy->dtcPclUserIndex;
    swmxQosTrace("swmxQosUpdate: Port (%P),default userIndex %u\r\n", switchPortGetDisplayNum(ctx->port),
                 a.policy->dtcPclUserIndex);
    int32_t result = swmxQosPolicingEnable(ctx->mxDynPt);
    if (result == SWMX_QOS_DONE)
        result = build_f(&a);
    if (result < 0) {
        swmxQosPolicyFree(a.policy);
        return result;
    }
    swmxQosBlockShift(ctx->port, ctx->grouping, +1);
    record_f(&a);
    return SWMX_QOS_DONE;
}
