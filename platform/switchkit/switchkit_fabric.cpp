// The fabric calls: what they set is kept per device; the lane map goes to
// the packet processor's lane-map registers.
#include "switchkit_fabric.h"

#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_path.h"
#include "switchkit_reg.h"

namespace {

constexpr uint32_t LANE_FIELD_BITS = 6;
constexpr uint32_t LANE_FIELD_STRIDE = 8;

// A device with its fabric port and target table enabled reaches the
// others: the data path floods and forwards to it over the fabric.
void FabricOpenTell(uint8_t device)
{
    const kitDevStateT &state = kitDevStateSlot(device);
    if (SwitchKitPathDeviceExists(device))
        SwitchKitPathFabricEnable(device, state.fabricPortEnabled && state.targetTableEnabled);
}

GT_STATUS Recorded(switchKitCallScope &call)
{
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}

}  // namespace

GT_STATUS coreXbarLaneAssign(uint8_t device, uint8_t group, uint8_t lane, uint8_t port, uint8_t laneIndex)
{
    switchKitCallScope call("coreXbarLaneAssign", {device, group, lane, port, laneIndex});
    return Recorded(call);
}

GT_STATUS coreXbarLaneEnable(uint8_t device, uint8_t lane, uint32_t enable)
{
    switchKitCallScope call("coreXbarLaneEnable", {device, lane, enable});
    return Recorded(call);
}

GT_STATUS coreXbarGroupEnable(uint8_t device, uint8_t group, uint32_t enable)
{
    switchKitCallScope call("coreXbarGroupEnable", {device, group, enable});
    return Recorded(call);
}

GT_STATUS coreFaLaneEnable(uint8_t device, uint8_t lane, uint32_t enable)
{
    switchKitCallScope call("coreFaLaneEnable", {device, lane, enable});
    return Recorded(call);
}

GT_STATUS coreFaFabricPortEnable(uint8_t device, uint8_t port, uint32_t enable)
{
    switchKitCallScope call("coreFaFabricPortEnable", {device, port, enable});
    if (call.faulted())
        return call.faultStatus();
    if (device >= SWITCHKIT_DEVICE_SLOTS)
        return call.answer(GT_BAD_PARAM);
    kitDevStateSlot(device).fabricPortEnabled = enable != 0;
    FabricOpenTell(device);
    return call.answer(GT_OK);
}

GT_STATUS coreXbarTargetWrite(uint8_t device, uint32_t index, const std::array<uint8_t, 5> &entry,
                              uint8_t selector)
{
    // 4096 writes per target entry: these are not logged one by one; the
    // enable logs how many indexes were written before it.
    (void)entry;
    (void)selector;
    if (device >= SWITCHKIT_DEVICE_SLOTS || index >= SWITCHKIT_TARGET_ENTRIES)
        return GT_BAD_PARAM;
    kitDevStateSlot(device).targetsWritten.set(index);
    return GT_OK;
}

GT_STATUS coreXbarTargetEnable(uint8_t device, uint32_t enable)
{
    switchKitCallScope call("coreXbarTargetEnable", {device, enable});
    if (call.faulted())
        return call.faultStatus();
    if (device >= SWITCHKIT_DEVICE_SLOTS)
        return call.answer(GT_BAD_PARAM);
    call.argsSet({device, enable, static_cast<uint32_t>(kitDevStateSlot(device).targetsWritten.count())});
    kitDevStateSlot(device).targetTableEnabled = enable != 0;
    FabricOpenTell(device);
    return call.answer(GT_OK);
}

GT_STATUS coreXbarDeviceSet(uint8_t device, uint8_t selector, const std::array<uint8_t, 5> &setting,
                            uint8_t secondSelector)
{
    switchKitCallScope call("coreXbarDeviceSet", {device, selector, secondSelector},
                            SwitchKitRecordBytes(setting));
    return Recorded(call);
}

GT_STATUS corePpFabricLaneMapSet(uint8_t device, uint8_t port, const std::array<uint8_t, 4> &lanes)
{
    switchKitCallScope call("corePpFabricLaneMapSet", {device, port, lanes[0], lanes[1], lanes[2], lanes[3]});
    if (call.faulted())
        return call.faultStatus();
    kitDevStateT *state = kitDevState(device);
    if (state == nullptr || port >= SWITCHKIT_DEVICE_PORT_SLOTS)
        return call.answer(GT_BAD_PARAM);
    for (uint8_t lane : lanes)
        if (lane >= state->record.portCount)
            return call.answer(GT_BAD_PARAM);
    uint32_t address = SwitchKitRegAddr().fabricLaneMap + 4 * port;
    uint32_t value = 0;
    hwPpReadRegister(device, address, &value);
    for (uint32_t i = 0; i < lanes.size(); ++i) {
        uint32_t shift = LANE_FIELD_STRIDE * i;
        value &= ~(((1u << LANE_FIELD_BITS) - 1) << shift);
        value |= (lanes[i] & ((1u << LANE_FIELD_BITS) - 1)) << shift;
    }
    hwPpWriteRam(device, address, 1, &value);
    state->laneMap[port] = lanes;
    return call.answer(GT_OK);
}

bool SwitchKitFabricReachable(uint8_t from, uint8_t to)
{
    const kitDevStateT *a = kitDevState(from);
    const kitDevStateT *b = kitDevState(to);
    if (a == nullptr || b == nullptr)
        return false;
    if (from == to)
        return true;
    return a->fabricPortEnabled && a->targetTableEnabled && b->fabricPortEnabled && b->targetTableEnabled;
}
