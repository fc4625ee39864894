// Speed and duplex read-back, port indicators and spanning-tree groups.
#include "switchkit_portstatus.h"

#include "switchkit_device.h"
#include "switchkit_log.h"
#include "switchkit_pathint.h"
#include "switchkit_settings.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t INDICATORS = 2;
constexpr uint32_t NEGOTIATED = 1;

// Every port of every created device to one state in the group.
void GroupStateSet(uint32_t stg, uint32_t state)
{
    for (uint32_t d = 0; d < SWITCHKIT_DEVICE_SLOTS; ++d) {
        skDeviceT *device = skDevice(static_cast<uint8_t>(d));
        if (device == nullptr)
            continue;
        for (auto &port : device->stp[stg])
            port.store(static_cast<uint8_t>(state));
    }
}

}  // namespace

void skPortSpeedDuplex(const skDeviceT &device, uint8_t port, uint32_t *speed, uint32_t *duplex)
{
    const uint32_t fastest =
        device.family == SWITCHKIT_LINK_FAMILY_TENGIGABIT ? SWITCHKIT_SPEED_10000 : SWITCHKIT_SPEED_1000;
    const std::vector<uint32_t> key{device.number, port};
    const bool speedFixed = SwitchKitSettingWord("corePortSpeedAnSet", key, NEGOTIATED) != NEGOTIATED;
    const bool duplexFixed = SwitchKitSettingWord("corePortDuplexAnSet", key, NEGOTIATED) != NEGOTIATED;
    *speed = speedFixed ? SwitchKitSettingWord("corePortSpeedSet", key, fastest) : fastest;
    *duplex = duplexFixed ? SwitchKitSettingWord("corePortDuplexSet", key, SWITCHKIT_DUPLEX_FULL)
                          : SWITCHKIT_DUPLEX_FULL;
}

GT_STATUS gprtGetSpeedDuplex(uint32_t portWord, uint32_t *speed, uint32_t *duplex)
{
    switchKitCallScope call("gprtGetSpeedDuplex", {portWord});
    if (call.faulted())
        return call.faultStatus();
    uint8_t port = 0;
    const skDeviceT *device = skPortWord(portWord, &port);
    if (device == nullptr || speed == nullptr || duplex == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPortSpeedDuplex(*device, port, speed, duplex);
    return call.answer(GT_OK);
}

GT_STATUS gprtLedSet(uint32_t portWord, uint32_t indicator, uint32_t forced, uint32_t on)
{
    uint8_t port = 0;
    const skDeviceT *device = skPortWord(portWord, &port);
    const bool valid = device != nullptr && indicator < INDICATORS && forced <= 1 && on <= 1;
    const uint32_t number = device != nullptr ? device->number : 0;
    return kitDevSettingCall("gprtLedSet", {number, port, indicator}, {forced, forced != 0 ? on : 0}, valid);
}

bool SwitchKitPortLedGet(uint8_t device, uint8_t port, uint32_t indicator, uint32_t *forced, uint32_t *on)
{
    std::vector<uint32_t> values;
    if (!SwitchKitSettingGet("gprtLedSet", {device, port, indicator}, &values) || values.size() < 2)
        return false;
    *forced = values[0];
    *on = values[1];
    return true;
}

GT_STATUS gstpGroupCreate(uint32_t stg)
{
    const bool valid = stg < skGlobal().stgCount.load();
    const GT_STATUS status = kitDevSettingCall("gstpGroupCreate", {stg}, {1}, valid);
    if (status == GT_OK)
        GroupStateSet(stg, GT_STP_FORWARDING);
    return status;
}

GT_STATUS gstpGroupDestroy(uint32_t stg)
{
    if (stg >= skGlobal().stgCount.load())
        return kitDevSettingCall("gstpGroupDestroy", {stg}, {}, false);
    const GT_STATUS status = kitDevSettingRemove("gstpGroupDestroy", "gstpGroupCreate", {stg});
    if (status == GT_OK)
        GroupStateSet(stg, GT_STP_FORWARDING);
    return status;
}

bool SwitchKitStpGroupInUse(uint32_t stg)
{
    std::vector<uint32_t> values;
    return SwitchKitSettingGet("gstpGroupCreate", {stg}, &values);
}
