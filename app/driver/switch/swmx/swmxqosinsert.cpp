// The insertion of a classifier rule at userIndex U: the rule manager has
// moved every later rule of the QoS user up by one; the store's copies of
// the indexes follow, then the new entry joins its flow group.
#include "swmxmain.h"
#include "swmxqosadd.h"

namespace {

struct insertT {
    absPortNumT port;  // the request's
    uint32_t display;
    const swmxQosPortGroupingT *grouping;
    uint32_t userIndex;
};

// One walked port's policy: its entries at or after U and its DTC rule
// move up; its first index too when its block lies wholly after R's.
void portPolicyShift_f(const insertT &in, absPortNumT walked)
{
    if (switchPortGet(walked) == nullptr)
        return;
    uint32_t group = 0;
    if (switchPortGetPortGroup(walked, &group) < 0) {
        swmxQosError(1, "swmxQosUpdate, %u - Failed to get port group ID\r\n", __LINE__);
        return;
    }
    if (swmxPortIsOnKind6Instance(walked) == 0)
        return;
    if (walked != in.port && (switchPortGet(walked)->trunkMember != 0 || group != 0))
        return;
    swmxQosPolicyT **slot = swmxQosPortSlot(walked);
    swmxQosPolicyT *policy = slot != nullptr ? *slot : nullptr;
    if (policy == nullptr)
        return;
    const uint32_t display = switchPortGetDisplayNum(walked);
    swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
        if (cl->userIndex >= in.userIndex) {
            ++cl->userIndex;
            swmxQosTrace("swmxQosUpdate,PCL number update: Port %P, CL %u userIndex %u\r\n", display, cl->classifier,
                         cl->userIndex);
        }
        return true;
    });
    const bool standalone = in.grouping->kind == SWMX_QOS_STANDALONE;
    if ((standalone && walked > in.port) || (!standalone && walked != in.port))
        ++policy->firstPclUserIndex;
    ++policy->dtcPclUserIndex;
    swmxQosTrace("swmxQosUpdate(%u), DTC PCL number update: Port %P, dtcPclUserIndex %u\r\n", __LINE__, display,
                 policy->dtcPclUserIndex);
}

void portsShift_f(const insertT &in)
{
    absPortNumT cursor = SWITCH_PORT_START;
    if (in.grouping->kind == SWMX_QOS_STANDALONE) {
        portPolicyShift_f(in, in.port);
        cursor = in.port;
    }
    absPortNumT walked = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &walked) != 0)
        portPolicyShift_f(in, walked);
}

// A policy wholly after the inserted rule moves up as a block.
void tablePolicyShift_f(const insertT &in, swmxQosPolicyT *policy)
{
    if (policy == nullptr)
        return;
    swmxQosEachCl(policy, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
        ++cl->userIndex;
        swmxQosTrace("swmxQosUpdate,PCL number update: Port %P, CL %u userIndex %u\r\n", in.display, cl->classifier,
                     cl->userIndex);
        return true;
    });
    ++policy->firstPclUserIndex;
    swmxQosTrace("swmxQosUpdate(%u), First PCL index update: Port %P, dtcPclUserIndex %u\r\n", __LINE__, in.display,
                 policy->firstPclUserIndex);
    ++policy->dtcPclUserIndex;
    swmxQosTrace("swmxQosUpdate(%u), DTC PCL Index update: Port %P, dtcPclUserIndex %u\r\n", __LINE__, in.display,
                 policy->dtcPclUserIndex);
}

// The trunks after R's trunk and every port group, or the port groups
// after R's group: the port groups' policies follow every trunk's.
void tablesShift_f(const insertT &in)
{
    if (in.grouping->kind == SWMX_QOS_TRUNK_MEMBER) {
        for (uint32_t slot = in.grouping->trunkGroupId; slot < SWMX_QOS_TRUNK_SLOTS; ++slot)
            tablePolicyShift_f(in, swmxQosTrunkPolicy_f[slot]);
        for (swmxQosPolicyT *policy : swmxQosPortGroupPolicy_f)
            tablePolicyShift_f(in, policy);
    } else if (in.grouping->kind == SWMX_QOS_PORT_GROUP_MEMBER) {
        for (uint32_t slot = in.grouping->portGroup + 1; slot < SWMX_QOS_PORT_GROUP_SLOTS; ++slot)
            tablePolicyShift_f(in, swmxQosPortGroupPolicy_f[slot]);
    }
}

}  // namespace

void swmxQosClInsert(const swmxQosCtxT *ctx, swmxQosFgT *fg, swmxQosClT *cl)
{
    const insertT in{ctx->port, switchPortGetDisplayNum(ctx->port), &ctx->grouping, cl->userIndex};
    swmxQosTrace("swmxQosUpdate: Port %P, CL %u userIndex %u\r\n", in.display, cl->classifier, in.userIndex);
    portsShift_f(in);
    tablesShift_f(in);
    utlListAdd(fg->classifierList, reinterpret_cast<uintptr_t>(cl));
}
