// DELETE of a trunk member's share of its trunk's policy (parameter 1350;
// the value word is the trunk group id itself): the port stops applying
// the trunk's rules and its slot lets go of the policy, while the trunk's
// other members keep sharing it. Every failure leaves the slot as it was.
#include "switchkit_trunk.h"
#include "swmxmain.h"
#include "swmxqosdel.h"
#include "switrunk.h"

int32_t swmxQosTrunkPortRemove(swmxQosCtxT *ctx)
{
    const auto trunkGroupId = static_cast<uint32_t>(ctx->infoPt->value & 0xFFFF);
    swmxQosPolicyT **portSlot = swmxQosPortSlot(ctx->port);
    if (portSlot == nullptr || *portSlot == nullptr)
        return SWMX_QOS_CONFLICT;
    // Only trunk groups 1 to 12 can carry a policy.
    uint32_t count = 0;
    const GT_STATUS status = swmxQosTrunkSlot(trunkGroupId) != nullptr
                                 ? coreTrunkMemberCountGet(trunkGroupId, &count)
                                 : GT_BAD_PARAM;
    if (status != GT_OK) {
        swmxQosError(status, "%s, %u - trunk group ID %u is not valid", "swmxQosUpdate", __LINE__, trunkGroupId);
        return SWMX_QOS_NOT_FOUND;
    }
    if (*swmxQosTrunkSlot(trunkGroupId) == nullptr) {
        swmxQosError(1, "%s, %u - trunk %u does not have policy attached %u", "swmxQosUpdate", __LINE__, trunkGroupId,
                     ctx->port);
        return SWMX_QOS_CONFLICT;
    }
    // The port's own trunk tells whether it is the last member.
    const switchPortT *record = ctx->portRecord;
    const uint32_t ownTrunk = record->trunkMember != 0 && record->trunk != nullptr
                                  ? static_cast<const switchTrunkT *>(record->trunk)->groupId
                                  : trunkGroupId;
    switchPortMapT members{};
    if (const int32_t result = swmxTrunkGetPortMembers(&members, ownTrunk); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u) - Failed to find trunk %u members", __LINE__,
                     ownTrunk);
        return result;
    }
    if (switchPortMapCountPorts(&members) == 1) {
        swmxQosError(1, "swmxQosUpdate: (%u) - Port %u is last member in trunk", __LINE__, ctx->port);
        return SWMX_QOS_CONFLICT;
    }
    if (const int32_t result = swmxPclTrunkDeletePort(ctx->mxDynPt, trunkGroupId, record->portOnDevice); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "%s, %u - Failed to delete trunk port %u from policy",
                     "swmxQosUpdate", __LINE__, ctx->port);
        return result;
    }
    *portSlot = nullptr;
    return SWMX_QOS_DONE;
}
