// Bridge settings: stored under the calls' names; those the data path
// honours are also set in its state.
#include "switchkit_bridge.h"

#include "switchkit_log.h"
#include "switchkit_mcrouteint.h"
#include "switchkit_pathint.h"
#include "switchkit_reg.h"
#include "switchkit_settings.h"
#include "switchkit_trunk.h"

namespace {

// Storm limits come as a count of 100 frames a second.
constexpr uint32_t STORM_RATE_UNIT = 100;

skPortT *portOf(uint32_t portWord)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord & 0xFFFF, &port);
    return device != nullptr ? &device->ports[port] : nullptr;
}

}  // namespace

GT_STATUS gbrgSetArpIgmpTrapTc(uint32_t trafficClass)
{
    GT_STATUS status = kitDevSettingCall("gbrgSetArpIgmpTrapTc", {}, {trafficClass}, trafficClass <= 7);
    if (status == GT_OK) {
        skGlobal().arpIgmpClass.store(uint8_t(trafficClass));
    }
    return status;
}

GT_STATUS gbrgSetControlPktTc(uint32_t trafficClass)
{
    GT_STATUS status = kitDevSettingCall("gbrgSetControlPktTc", {}, {trafficClass}, trafficClass <= 7);
    if (status == GT_OK) {
        skGlobal().controlClass.store(uint8_t(trafficClass));
    }
    return status;
}

GT_STATUS gbrgArpBcTrapEnable(uint32_t port, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("gbrgArpBcTrapEnable", {port}, {enable});
    skPortT *p = portOf(port);
    if (status == GT_OK && p != nullptr) {
        p->arpBroadcastTrap.store(enable != 0);
    }
    return status;
}

GT_STATUS gbrgClassPerPortModeEnable(uint32_t enable)
{
    return kitDevSettingCall("gbrgClassPerPortModeEnable", {}, {enable});
}

GT_STATUS coreCpuBcFilteringEnable(uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreCpuBcFilteringEnable", {}, {enable});
    if (status == GT_OK) {
        skGlobal().cpuBroadcastFilter.store(enable != 0);
    }
    return status;
}

GT_STATUS coreSetUnkUcEgressFilterCmd(uint32_t command)
{
    return kitDevSettingCall("coreSetUnkUcEgressFilterCmd", {}, {command});
}

GT_STATUS coreSetUnregMcEgressFilterCmd(uint8_t device, uint32_t mode)
{
    GT_STATUS status = kitDevSettingCall("coreSetUnregMcEgressFilterCmd", {device}, {mode}, mode <= 3);
    if (status == GT_OK) {
        // 2 bits at bit 3 of its register; 0 floods.
        skUnregMcCommandSet(device, mode);
        SwitchKitRegisterFieldSet(device, SwitchKitRegAddr().unregMcFilterCmd, 3, 2, mode);
    }
    return status;
}

GT_STATUS coreDropIpMcEnable(uint32_t deviceWord, uint32_t kind, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreDropIpMcEnable", {deviceWord, kind}, {enable});
    skDeviceT *device = skDevice(uint8_t(deviceWord >> 8));
    if (status == GT_OK && device != nullptr) {
        device->dropUnregisteredIpMc.store(enable != 0);
    }
    return status;
}

GT_STATUS coreDropNonIpMcEnable(uint32_t deviceWord, uint32_t kind, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreDropNonIpMcEnable", {deviceWord, kind}, {enable});
    skDeviceT *device = skDevice(uint8_t(deviceWord >> 8));
    if (status == GT_OK && device != nullptr) {
        device->dropUnregisteredNonIpMc.store(enable != 0);
    }
    return status;
}

GT_STATUS gegrPortEgressFilterUnkEnable(uint32_t port, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("gegrPortEgressFilterUnkEnable", {port}, {enable});
    if (status == GT_OK) {
        SwitchKitPathPortUnknownUnicastFilterSet(port & 0xFFFF, enable != 0);
    }
    return status;
}

GT_STATUS privEdgeVlanSysEnable(uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("privEdgeVlanSysEnable", {}, {enable}, enable <= 1);
    if (status == GT_OK) {
        skGlobal().privateEdge.store(enable != 0);
    }
    return status;
}

GT_STATUS corePrvEdgeVlanPortEnable(uint32_t enable, uint8_t port, uint8_t device, uint32_t destination,
                                    uint8_t destinationDevice, uint32_t destinationIsTrunk)
{
    skPortT *edge = portOf(uint32_t{device} << 8 | port);
    bool toTrunk = destinationIsTrunk != 0;
    bool valid = enable <= 1 && (enable == 0 || !toTrunk || (destination >= 1 && destination <= SWITCHKIT_TRUNKS));
    GT_STATUS status = kitDevSettingCall("corePrvEdgeVlanPortEnable", {device, port},
                                         {enable, destination, destinationDevice, destinationIsTrunk}, valid);
    if (status == GT_OK && edge != nullptr) {
        uint32_t target = toTrunk ? SK_PRIVATE_EDGE_TRUNK | destination
                                  : uint32_t{destinationDevice} << 8 | (destination & 0xFF);
        edge->privateEdge.store(enable != 0 ? SK_PRIVATE_EDGE_ON | target : 0);
    }
    return status;
}

GT_STATUS coreNestedVlanEnable(uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreNestedVlanEnable", {}, {enable != 0 ? 1u : 0u});
    if (status == GT_OK) {
        skGlobal().nestedVlans.store(enable != 0);
    }
    return status;
}

GT_STATUS coreTagEtherTypeSet(uint8_t device, uint32_t selector, uint32_t etherType, uint32_t maxVid)
{
    skDeviceT *d = skDevice(device);
    GT_STATUS status = kitDevSettingCall("coreTagEtherTypeSet", {device, selector}, {etherType, maxVid},
                                         etherType <= 0xFFFF && maxVid <= 4094);
    if (status == GT_OK && d != nullptr) {
        d->nestedTpid.store(uint16_t(etherType));
    }
    return status;
}

GT_STATUS coreNestedVlanPortRoleSet(uint32_t port, uint32_t role)
{
    switchKitCallScope call("coreNestedVlanPortRoleSet", {port, role});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skPortT *p = portOf(port);
    // A role other than customer (0) or core (1) is the nested-VLAN failure.
    if (role > 1) {
        return call.answer(GT_HW_ERROR);
    }
    if (p == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    p->nestedCore.store(role == 1);
    return call.answer(GT_OK);
}

GT_STATUS coreDlfRateLimitSet(uint32_t mode, uint32_t limit, uint32_t window)
{
    GT_STATUS status = kitDevSettingCall("coreDlfRateLimit", {}, {1, mode, limit, window});
    if (status == GT_OK) {
        skGlobal().unknownRate.store(limit * STORM_RATE_UNIT);
    }
    return status;
}

GT_STATUS coreDlfRateLimitOff()
{
    GT_STATUS status = kitDevSettingCall("coreDlfRateLimit", {}, {0});
    if (status == GT_OK) {
        skGlobal().unknownRate.store(0);
    }
    return status;
}

GT_STATUS coreMcWithBcEnable(uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreMcWithBcEnable", {}, {enable});
    if (status == GT_OK) {
        skGlobal().multicastWithBroadcast.store(enable != 0);
    }
    return status;
}

GT_STATUS corePortBcRateLimitSet(uint32_t port, uint32_t mode, uint32_t limit, uint32_t window)
{
    skPortT *p = portOf(port);
    GT_STATUS status = kitDevSettingCall("corePortBcRateLimit", {port}, {1, mode, limit, window});
    if (status == GT_OK && p != nullptr) {
        p->broadcastBucket.rate.store(limit * STORM_RATE_UNIT);
    }
    return status;
}

GT_STATUS corePortBcRateLimitOff(uint32_t port)
{
    skPortT *p = portOf(port);
    GT_STATUS status = kitDevSettingCall("corePortBcRateLimit", {port}, {0});
    if (status == GT_OK && p != nullptr) {
        p->broadcastBucket.rate.store(0);
    }
    return status;
}

GT_STATUS gbrgIgmpSnoopPortEnable(uint32_t port, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("gbrgIgmpSnoopPortEnable", {port}, {enable}, enable <= 1);
    skPortT *p = portOf(port);
    if (status == GT_OK && p != nullptr) {
        p->igmpSnoop.store(enable != 0);
    }
    return status;
}

GT_STATUS coreIpv4McRoutingPortEnable(uint32_t port, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreIpv4McRoutingPortEnable", {port}, {enable}, enable <= 1);
    if (status == GT_OK) {
        skMcRoutingPortSet(uint8_t((port >> 8) & 0xFF), uint8_t(port), enable != 0);
    }
    return status;
}
