// QoS settings: stored; the marking switches, the hash fields, the
// traffic-meter hook.
#include "switchkit_qos.h"

#include "switchkit_device.h"
#include "switchkit_host.h"
#include "switchkit_pathint.h"
#include "switchkit_settings.h"

GT_STATUS gtcmSetTcLengthType(uint8_t device, uint32_t lengthType)
{
    return kitDevSettingCall("gtcmSetTcLengthType", {device}, {lengthType});
}

GT_STATUS gcosSetPortDefaultTc(uint32_t port, uint32_t trafficClass)
{
    GT_STATUS status = kitDevSettingCall("gcosSetPortDefaultTc", {port}, {trafficClass}, trafficClass <= 7);
    if (status == GT_OK) {
        // The class (and CPU queue) of the port's untagged frames.
        SwitchKitPathPortDefaultClassSet(port, uint8_t(trafficClass));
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

GT_STATUS coreTrafficMeterCountersRead(uint8_t device)
{
    if (SwitchKitDeviceGet(device) == nullptr)
        return GT_BAD_PARAM;
    if (SwitchKitHost().meterCountersHook != nullptr)
        SwitchKitHost().meterCountersHook(device);
    return GT_OK;
}
