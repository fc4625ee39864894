// The action of a QoS rule: a traffic class's, flow group's or default
// traffic class's QoS action written into the rule request's PCL action:
// discard, a copy to the analyser port, and the frames sent to one port or
// trunk in one VLAN through an outLif. The outLif is named by the VLAN and
// the target, found when it exists and made otherwise; this never deletes
// one, so every later rule to the same target in the same VLAN shares it.
#include "swmxmain.h"
#include "swmxpclm.h"
#include "swmxqosint.h"
#include "switchkit_ipv4.h"

namespace {

constexpr uint32_t ANY_ACTION =
    QOS_ACTION_FORWARD | QOS_ACTION_DISCARD | QOS_ACTION_SENDMIRROR | QOS_ACTION_SENDVLANPORT;
constexpr uint32_t OUTLIF_LINK_LAYER = 1;
constexpr uint32_t OUTLIF_KIND_SHIFT = 28;
constexpr uint32_t OUTLIF_VID_SHIFT = 16;
constexpr uint32_t OUTLIF_VID_MASK = 0xFFF;
constexpr uint32_t OUTLIF_UNIT_BIT = 15;
constexpr uint32_t OUTLIF_DEVICE_MASK = 0x7F;

uint32_t address_f(const void *record)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

// Where the redirected frames go: the outLif's index and its creation
// record's target.
struct targetT {
    uint32_t outLifIndex;
    uint32_t kitTarget;
};

// 0 and the target of the action's port; -195 when the port has no record
// on a device or its number on the device cannot be read.
int32_t targetOf_f(const swmxDynT *mxDynPt, const qosActionT &action, targetT *target)
{
    const switchPortT *record = (action.port & 0xF00) == 0 ? switchPortGet(action.port) : nullptr;
    const swmxDynT *portDyn = record != nullptr ? swmxDynGet(record->switchInstPt) : nullptr;
    if (portDyn == nullptr) {
        swmxQosError(1, "swmxQosActionConfigure: (%u)\r\n  invalid port", __LINE__);
        return SWMX_QOS_BAD_PORT;
    }
    const uint32_t device = portDyn->devNum;
    uint32_t portOnDevice = 0;
    uint32_t index = 0;
    if (switchPortGetDevPort(action.port, &portOnDevice, &index) == 0) {
        swmxQosError(1, "swmxQosActionConfigure: (%u)\r\n  switchPortGetPortOnDevice() failed", __LINE__);
        return SWMX_QOS_BAD_PORT;
    }
    const uint32_t vidBits = (action.vlan & OUTLIF_VID_MASK) << OUTLIF_VID_SHIFT;
    if (record->trunkMember != 0 && record->trunk != nullptr) {
        const uint32_t trunkId = static_cast<const switchTrunkT *>(record->trunk)->groupId;
        target->outLifIndex = SWITCHKIT_OUTLIF_TRUNK << OUTLIF_KIND_SHIFT | vidBits | (trunkId & 0xFFFF);
        target->kitTarget = SWMX_TRUNK_WORD | trunkId;
        swmxQosTrace("swmxQosActionConfigure:\r\n  Outlif Index %u for trunk group %u in vid %u\r\n",
                     target->outLifIndex, trunkId, action.vlan);
        return SWMX_QOS_DONE;
    }
    target->outLifIndex = SWITCHKIT_OUTLIF_PORT << OUTLIF_KIND_SHIFT | vidBits | (mxDynPt->unitNum & 1)
                                                                                     << OUTLIF_UNIT_BIT |
                          (device & OUTLIF_DEVICE_MASK) << 8 | (portOnDevice & 0xFF);
    target->kitTarget = (mxDynPt->unitNum & 0xFF) << 16 | (device & 0xFF) << 8 | (portOnDevice & 0xFF);
    swmxQosTrace("swmxQosActionConfigure:\r\n  Outlif Index is %u for port:%u\r\n", target->outLifIndex,
                 switchPortGetDisplayNum(action.port));
    return SWMX_QOS_DONE;
}

// 0 once an outLif of the target exists; -200 when the kit can neither
// find nor make one.
int32_t outLifFindOrCreate_f(const qosActionT &action, const targetT &target)
{
    const GT_STATUS found = linkLayerOutLifSearch(target.outLifIndex);
    if (found == GT_OK) {
        swmxQosTrace("swmxQosActionConfigure:\r\n  A suitable outLif already exists");
        return SWMX_QOS_DONE;
    }
    if (found != GT_NO_MORE) {
        swmxQosError(found, "swmxQosActionConfigure:\r\n  Failed to create an outLif\r\n");
        return SWMX_QOS_CONFLICT;
    }
    swmxQosTrace("swmxQosActionConfigure:\r\n  Creating new outlif for VLAN:%u", action.vlan);
    kitOutLifDescT description{};
    description.vid = static_cast<uint16_t>(action.vlan);
    description.type = OUTLIF_LINK_LAYER;
    description.target = target.kitTarget;
    if (const GT_STATUS created = linkLayerLifCreate(target.outLifIndex, description); created != GT_OK) {
        swmxQosError(created, "swmxQosActionConfigure:\r\n  Failed to create an outLif.\r\n");
        return SWMX_QOS_CONFLICT;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosActionConfigure(swmxDynT *mxDynPt, swmxPclUserRuleT *pclInfoPt, qosActionT action)
{
    const uint32_t any = (action.flags & ANY_ACTION) != 0 ? 1 : 0;
    swmxQosTrace("swmxQosActionConfigure:\r\n  params - mxDynPt: %u, pclInfoPt: %u, action: %u \r\n",
                 address_f(mxDynPt), address_f(pclInfoPt), any);
    if (any == 0)
        return SWMX_QOS_NOT_HERE;
    if (mxDynPt == nullptr) {
        swmxQosError(1, "swmxQosActionConfigure: (%u)\r\n  invalid switch instance", __LINE__);
        return SWMX_QOS_BAD_PORT;
    }
    if (pclInfoPt == nullptr) {
        swmxQosError(1, "swmxQosActionConfigure: (%u)\r\n  invalid pcl info", __LINE__);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    swmxPclActionT &pclAction = pclInfoPt->action;
    if ((action.flags & QOS_ACTION_DISCARD) != 0) {
        pclAction.cmds.mainCmd = SWMX_PCL_CMD_DROP;
        swmxQosTrace("swmxQosActionConfigure:\r\n  Action has been set to DISCARD\r\n");
    }
    if ((action.flags & QOS_ACTION_SENDMIRROR) != 0) {
        pclAction.cmds.copyToAnalyzerPort = 1;
        swmxQosTrace("swmxQosActionConfigure:\r\n  Action has been set to SENDMIRROR\r\n");
    }
    if ((action.flags & QOS_ACTION_SENDVLANPORT) == 0)
        return SWMX_QOS_DONE;
    pclAction.redirectCmd = SWMX_PCL_REDIRECT_OUTLIF;
    targetT target{};
    if (const int32_t result = targetOf_f(mxDynPt, action, &target); result != SWMX_QOS_DONE)
        return result;
    if (const int32_t result = outLifFindOrCreate_f(action, target); result != SWMX_QOS_DONE)
        return result;
    pclAction.outLifIndex = target.outLifIndex;
    return SWMX_QOS_DONE;
}
