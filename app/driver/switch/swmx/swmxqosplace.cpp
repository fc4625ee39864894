// One QoS rule on every device of its attachment: the request's device
// holds the counting copy, every other device with a member port of the
// trunk or port group one more copy, each bound to its own device's
// conditioner; a failure takes every copy away again.
#include "swmxmain.h"
#include "swmxqosadd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_PCL_FULL = 341;

// A conditioner binds only on its own device: a copy names the one its
// device holds.
int32_t placeOn_f(swmxQosCtxT *ctx, swmxDynT *device, uint32_t instance, uint32_t userIndex, uint8_t firstCopy,
                  const swmxQosCondIdsT &conditioners, swmxQosPlacedT *placed)
{
    if (conditioners[instance] == 0) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    no traffic conditioner on switch instance %u", __LINE__, instance);
        return SWMX_QOS_CONFLICT;
    }
    ctx->pclInfo.action.trafficCondId = conditioners[instance];
    const int32_t result = swmxPclRuleAdd(device, SWMX_QOS_PCL_USER, userIndex, &ctx->pclInfo, firstCopy);
    if (result < 0)
        return result;
    placed->installed[instance] = 1;
    placed->device[instance] = device;
    return SWMX_QOS_DONE;
}

// The copies on the member devices the rule is not on yet.
int32_t placeOnMembers_f(swmxQosCtxT *ctx, uint32_t userIndex, const switchPortMapT *members,
                         const swmxQosCondIdsT &conditioners, swmxQosPlacedT *placed)
{
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(members, &cursor) == 0) {
        const switchPortT *record = switchPortGet(cursor);
        swmxDynT *device = record != nullptr ? swmxDynGet(record->switchInstPt) : nullptr;
        if (device == nullptr || record->switchInstPt->index >= SWMX_QOS_INSTANCES) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n    unexpected NULL port pointer", __LINE__);
            return SWMX_QOS_BAD_PORT;
        }
        const uint32_t instance = record->switchInstPt->index;
        if (placed->installed[instance] != 0)
            continue;
        if (const int32_t result = placeOn_f(ctx, device, instance, userIndex, 0, conditioners, placed);
            result < 0) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleAdd failed, code -%u", __LINE__,
                         static_cast<uint32_t>(-result));
            return swmxQosRuleAddFailure(ctx, result);
        }
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosRuleAddFailure(const swmxQosCtxT *ctx, int32_t result)
{
    if (result != SWMX_PCL_NO_ROOM)
        return result;
    if (ctx->infoPt->outHandle != 0)
        utlMsgPrint(static_cast<utlPrintHandleT>(ctx->infoPt->outHandle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, MSG_PCL_FULL));
    return SWMX_QOS_NO_HW_ROOM;
}

swmxQosTargetT swmxQosTargetOf(const swmxQosCtxT *ctx)
{
    switch (ctx->grouping.kind) {
    case SWMX_QOS_TRUNK_MEMBER:
        return {SWMX_PCL_ATTACH_TRUNK, ctx->grouping.trunkGroupId};
    case SWMX_QOS_PORT_GROUP_MEMBER:
        return {SWMX_PCL_ATTACH_PORT_GROUP, ctx->grouping.portGroup};
    default:
        return {SWMX_PCL_ATTACH_PORT, ctx->portRecord->portOnDevice};
    }
}

int32_t swmxQosMembersGet(const swmxQosCtxT *ctx, switchPortMapT *members)
{
    switchPortMapClear(members);
    if (ctx->grouping.kind == SWMX_QOS_TRUNK_MEMBER) {
        const int32_t result = swmxTrunkGetPortMembers(members, ctx->grouping.trunkGroupId);
        if (result < 0)
            swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u) - Failed to find trunk %u members",
                         __LINE__, ctx->grouping.trunkGroupId);
        return result < 0 ? result : SWMX_QOS_DONE;
    }
    const int32_t result = qosPortGroupPortMapGet(ctx->grouping.portGroup, members);
    if (result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u) - Failed to find port group %u members",
                     __LINE__, ctx->grouping.portGroup);
        return SWMX_QOS_CONFLICT;
    }
    return SWMX_QOS_DONE;
}

int32_t swmxQosRulePlace(swmxQosCtxT *ctx, uint32_t userIndex, const switchPortMapT *members,
                         const swmxQosCondIdsT &conditioners, swmxQosPlacedT *placed)
{
    *placed = swmxQosPlacedT{};
    const uint32_t own = ctx->switchInstPt->index;
    if (own >= SWMX_QOS_INSTANCES)
        return SWMX_QOS_BAD_PORT;
    if (const int32_t result = placeOn_f(ctx, ctx->mxDynPt, own, userIndex, 1, conditioners, placed);
        result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n    swmxPclRuleAdd failed, userIndex %u, code -%u",
                     __LINE__, userIndex, static_cast<uint32_t>(-result));
        return swmxQosRuleAddFailure(ctx, result);
    }
    if (members == nullptr)
        return SWMX_QOS_DONE;
    const int32_t result = placeOnMembers_f(ctx, userIndex, members, conditioners, placed);
    if (result < 0)
        swmxQosRuleUnplace(userIndex, placed);
    return result;
}

void swmxQosRuleUnplace(uint32_t userIndex, swmxQosPlacedT *placed)
{
    for (uint32_t instance = 0; instance < SWMX_QOS_INSTANCES; ++instance) {
        if (placed->installed[instance] == 0)
            continue;
        if (swmxPclRuleDelete(placed->device[instance], SWMX_QOS_PCL_USER, userIndex) < 0)
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n    swmxPclRuleDelete failed during rollback\r\n", __LINE__);
        placed->installed[instance] = 0;
        placed->device[instance] = nullptr;
    }
}
