// ADD of a trunk port (PID 1350): a port joining a trunk takes the policy
// attached to the trunk, its rules through the trunk's PCL on its device;
// the first member on a device takes the policy onto that device.
#include "swmxpclmdb.h"
#include "swmxqosadd.h"
#include "switchkit_trunk.h"

namespace {

// Whether the trunk's member bookkeeping already bound the port to the
// trunk's PCL on its device (a member joining a trunk that has rules).
bool boundThroughTrunk_f(const swmxDynT *mxDynPt, uint32_t trunk, uint32_t portOnDevice)
{
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
    if (portOnDevice >= SWMX_PCL_BIND_INDEXES - SWMX_PCL_BIND_PORT_FIRST ||
        swmxPclMgmtDbInstRecordGetPclBindingMap(mxDynPt->pclMgmtInst, map) != 0)
        return false;
    const swmxPclBindMapEntryT &entry = map[portOnDevice + SWMX_PCL_BIND_PORT_FIRST];
    return entry.attached != 0 && entry.binding == trunk;
}

}  // namespace

int32_t swmxQosTrunkPortAdd(swmxQosCtxT *ctx)
{
    const uint32_t trunk = static_cast<uint32_t>(ctx->infoPt->value & 0xFFFF);
    swmxQosPolicyT **portSlot = swmxQosPortSlot(ctx->port);
    if (portSlot == nullptr || *portSlot != nullptr) {
        swmxQosError(1, "%s, %u - port %u already has policy attached", "swmxQosUpdate", __LINE__, ctx->port);
        return SWMX_QOS_CONFLICT;
    }
    uint32_t count = 0;
    const GT_STATUS status = coreTrunkMemberCountGet(trunk, &count);
    swmxQosPolicyT **trunkSlot = swmxQosTrunkSlot(trunk);
    // A trunk id the kit accepts but beyond the trunk table is as unknown.
    if (status != GT_OK || trunkSlot == nullptr) {
        swmxQosError(status != GT_OK ? uint32_t(status) : 1, "%s, %u - trunk group ID %u is not valid", "swmxQosUpdate",
                     __LINE__, trunk);
        return SWMX_QOS_NOT_FOUND;
    }
    if (*trunkSlot == nullptr) {
        swmxQosError(1, "%s, %u - trunk %u does not have policy attached %u", "swmxQosUpdate", __LINE__, trunk, 0u);
        return SWMX_QOS_CONFLICT;
    }
    // The first member on a device takes the policy onto that device, its
    // rules bound to the trunk the port joins.
    swmxQosPolicyT *policy = *trunkSlot;
    ctx->grouping = swmxQosPortGroupingT{SWMX_QOS_TRUNK_MEMBER, trunk, 0};
    const bool joined = swmxQosCondIdOn(policy->dtcTrafficCondIdOn, ctx->switchInstPt->index) == 0;
    if (joined) {
        if (const int32_t result = swmxQosPolicyDeviceJoin(ctx, policy); result < 0) {
            swmxQosError(static_cast<uint32_t>(-result), "%s, %u - Failed to add trunk port %u to policy",
                         "swmxQosUpdate", __LINE__, ctx->port);
            return result;
        }
    }
    const uint32_t onDevice = ctx->portRecord->portOnDevice;
    const int32_t result = boundThroughTrunk_f(ctx->mxDynPt, trunk, onDevice)
                               ? SWMX_QOS_DONE
                               : swmxPclTrunkAddPort(ctx->mxDynPt, trunk, onDevice);
    if (result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "%s, %u - Failed to add trunk port %u to policy", "swmxQosUpdate",
                     __LINE__, ctx->port);
        if (joined)
            swmxQosPolicyDeviceLeave(ctx, policy);
        return result;
    }
    *portSlot = policy;
    return SWMX_QOS_DONE;
}
