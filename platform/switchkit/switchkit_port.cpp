// The kit's spanning-tree and port calls: the state of each (group, port),
// port enable, forced link down (which the port's wire follows), link
// status and port type.
#include <atomic>

#include "switchkit_log.h"
#include "switchkit_pathint.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t STP_MODE_SINGLE = 0;
constexpr uint32_t STP_MODE_MULTIPLE = 1;
constexpr uint32_t PORT_TYPE_GIGABIT = 1;
constexpr uint32_t PORT_TYPE_TENGIGABIT = 3;

std::atomic<switchKitCarrierRoutineT> carrier_f{nullptr};

}  // namespace

void SwitchKitPortCarrierRoutineSet(switchKitCarrierRoutineT routine)
{
    carrier_f.store(routine);
}

GT_STATUS gstpSetMode(uint32_t mode, uint32_t groupCount)
{
    switchKitCallScope call("gstpSetMode", {mode, groupCount});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (mode > STP_MODE_MULTIPLE || groupCount == 0 || groupCount > SK_STG_COUNT ||
        (mode == STP_MODE_SINGLE && groupCount != 1)) {
        return call.answer(GT_BAD_PARAM);
    }
    skGlobal().stgCount.store(groupCount);
    return call.answer(GT_OK);
}

GT_STATUS gstpSetPortState(uint32_t portWord, uint32_t stg, uint32_t state)
{
    switchKitCallScope call("gstpSetPortState", {portWord, stg, state});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || stg >= skGlobal().stgCount.load() || state > GT_STP_LEARNING) {
        return call.answer(GT_BAD_PARAM);
    }
    device->stp[stg][port].store(uint8_t(state));
    return call.answer(GT_OK);
}

GT_STATUS gstpGetPortState(uint32_t portWord, uint32_t stg, uint32_t *state)
{
    switchKitCallScope call("gstpGetPortState", {portWord, stg});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || stg >= SK_STG_COUNT || state == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    *state = device->stp[stg][port].load();
    return call.answer(GT_OK);
}

GT_STATUS skPortFlagSet(switchKitCallScope &call, uint32_t portWord, uint32_t value,
                        std::atomic<bool> skPortT::*flag)
{
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || value > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    (device->ports[port].*flag).store(value == 1);
    return call.answer(GT_OK);
}

GT_STATUS gprtPortEnable(uint32_t portWord, uint32_t enable)
{
    switchKitCallScope call("gprtPortEnable", {portWord, enable});
    return skPortFlagSet(call, portWord, enable, &skPortT::enabled);
}

GT_STATUS gprtTestCaptureSet(uint32_t portWord, uint32_t on)
{
    switchKitCallScope call("gprtTestCaptureSet", {portWord, on});
    return skPortFlagSet(call, portWord, on, &skPortT::testCapture);
}

GT_STATUS gprtForceLinkDown(uint32_t portWord, uint32_t down)
{
    switchKitCallScope call("gprtForceLinkDown", {portWord, down});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || down > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    skPortT &p = device->ports[port];
    bool wasUp = p.linkUp.load() && !p.forcedDown.load();
    const bool wasForced = p.forcedDown.exchange(down == 1);
    bool isUp = p.linkUp.load() && down == 0;
    const switchKitDeviceSideT *side = skDeviceSide();
    if (wasUp != isUp && side != nullptr && side->causeRaise != nullptr) {
        side->causeRaise(device->number, skLinkCause(device->family, port));
    }
    const switchKitCarrierRoutineT carrier = carrier_f.load();
    if (wasForced != (down == 1) && carrier != nullptr) {
        carrier(device->number, port, down == 0);
    }
    return call.answer(GT_OK);
}

GT_STATUS gprtGetLinkStatus(uint32_t portWord, uint32_t *up)
{
    switchKitCallScope call("gprtGetLinkStatus", {portWord});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || up == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    const skPortT &p = device->ports[port];
    *up = (p.linkUp.load() && !p.forcedDown.load()) ? 1 : 0;
    return call.answer(GT_OK);
}

GT_STATUS gprtGetPortType(uint32_t portWord, uint32_t *type)
{
    switchKitCallScope call("gprtGetPortType", {portWord});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || type == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    *type = device->family == SWITCHKIT_LINK_FAMILY_TENGIGABIT ? PORT_TYPE_TENGIGABIT
                                                           : PORT_TYPE_GIGABIT;
    return call.answer(GT_OK);
}

uint32_t skLinkCause(uint32_t family, uint8_t port)
{
    switch (family) {
    case SWITCHKIT_LINK_FAMILY_TENGIGABIT:
        return 0xBB;
    case SWITCHKIT_LINK_FAMILY_GIGABIT_24:
        return 0xA1 + port;
    default:
        return 0x8B + port;
    }
}
