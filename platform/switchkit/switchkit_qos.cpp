// QoS settings: stored; conditioner writes bracketed by the metering switch.
#include "switchkit_qos.h"

#include "switchkit_device.h"
#include "switchkit_host.h"
#include "switchkit_pathint.h"
#include "switchkit_settings.h"

namespace {

constexpr uint32_t TC_ENTRIES = 1024;

void MeteringEnable(uint8_t device, uint32_t enable)
{
    if (SwitchKitHost().meteringEnable != nullptr)
        SwitchKitHost().meteringEnable(device, enable);
}

}  // namespace

GT_STATUS gtcmSetTcLengthType(uint8_t device, uint32_t lengthType)
{
    return kitDevSettingCall("gtcmSetTcLengthType", {device}, {lengthType});
}

GT_STATUS gcosSetPortDefaultTc(uint32_t port, uint32_t trafficClass)
{
    GT_STATUS status = kitDevSettingCall("gcosSetPortDefaultTc", {port}, {trafficClass}, trafficClass <= 7);
    if (status == GT_OK) {
        // The class (and CPU queue) of the port's untagged frames.
        SwitchKitPathPortDefaultClassSet(port & 0xFFFF, uint8_t(trafficClass));
    }
    return status;
}

// The switch's one setting, made through the device that carries the
// switch-wide configuration: a DSCP the frame path changed is written into
// the frame's IP header.
GT_STATUS gcosDscpMarkingEnable(uint8_t device, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("gcosDscpMarkingEnable", {device}, {enable});
    if (status == GT_OK) {
        skGlobal().dscpMarking.store(enable != 0);
    }
    return status;
}

GT_STATUS gcosDpMarkingEnable(uint8_t device, uint32_t enable)
{
    return kitDevSettingCall("gcosDpMarkingEnable", {device}, {enable});
}

GT_STATUS gtcmSetTcAlarmLimits(uint8_t device, const std::array<uint32_t, 4> &limits)
{
    return kitDevSettingCall("gtcmSetTcAlarmLimits", {device}, {limits[0], limits[1], limits[2], limits[3]});
}

GT_STATUS coreL3HashEnable(uint32_t enable)
{
    return kitDevSettingCall("coreL3HashEnable", {}, {enable});
}

GT_STATUS coreL4HashEnable(uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("coreL4HashEnable", {}, {enable});
    if (status == GT_OK) {
        skGlobal().l4Hash.store(enable != 0);
    }
    return status;
}

GT_STATUS gtcmSetTcEntry(uint8_t device, uint32_t index, const kitTcEntryT &entry)
{
    bool valid = SwitchKitDeviceGet(device) != nullptr && index < TC_ENTRIES;
    if (valid)
        MeteringEnable(device, 0);
    const std::array<uint32_t, 8> &w = entry.words;
    GT_STATUS status =
        kitDevSettingCall("gtcmSetTcEntry", {device, index}, {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]}, valid);
    if (status == GT_OK)
        MeteringEnable(device, 1);
    return status;
}

GT_STATUS coreTrafficMeterCountersRead(uint8_t device)
{
    if (SwitchKitDeviceGet(device) == nullptr)
        return GT_BAD_PARAM;
    if (SwitchKitHost().meterCountersHook != nullptr)
        SwitchKitHost().meterCountersHook(device);
    return GT_OK;
}
