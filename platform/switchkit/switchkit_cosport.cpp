// Where a frame's traffic class comes from, as the chip layer sets it: a
// port's default class and whether it is forced on every frame of the
// port, and whether forwarding entries' classes override (switch-wide).
// An enable is on for any non-zero word. A port word may carry the unit
// number in bits 16-23.
#include "switchkit_cos.h"
#include "switchkit_log.h"
#include "switchkit_path.h"

GT_STATUS coreSetPortDefaultTc(uint32_t port, uint8_t trafficClass)
{
    switchKitCallScope call("coreSetPortDefaultTc", {port, trafficClass});
    if (call.faulted()) {
        return call.faultStatus();
    }
    return call.answer(SwitchKitPathPortDefaultClassSet(port, trafficClass));
}

GT_STATUS gprtPortOverrideTcEnable(uint32_t port, uint32_t enable)
{
    switchKitCallScope call("gprtPortOverrideTcEnable", {port, enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t number = 0;
    skDeviceT *device = skPortWord(port, &number);
    if (device == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    device->ports[number].defaultClassForced.store(enable != 0);
    return call.answer(GT_OK);
}

GT_STATUS gcosSetMacEntryTcOverrideEnable(uint32_t enable)
{
    switchKitCallScope call("gcosSetMacEntryTcOverrideEnable", {enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skGlobal().macEntryClass.store(enable != 0);
    return call.answer(GT_OK);
}
