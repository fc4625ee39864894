// Fabric counters: zeros and empty FIFOs. Every read is logged and can be
// made to fail by name.
#include "switchkit_fabric_counters.h"

#include "switchkit_device.h"
#include "switchkit_log.h"
#include "switchkit_reg.h"

namespace {

template <typename T>
GT_STATUS Zero(const char *name, uint8_t device, bool inRange, T *out)
{
    switchKitCallScope call(name, {device});
    if (call.faulted())
        return call.faultStatus();
    if (SwitchKitDeviceGet(device) == nullptr || !inRange || out == nullptr)
        return call.answer(GT_BAD_PARAM);
    *out = T{};
    return call.answer(GT_OK);
}

}  // namespace

GT_STATUS gtXbarGetRxCounters(uint8_t device, uint8_t fabricPort, gtXbarRxCountersT *counters)
{
    return Zero("gtXbarGetRxCounters", device, fabricPort < SWITCHKIT_FABRIC_PORTS, counters);
}

GT_STATUS gtXbarGetCellDropCounter(uint8_t device, uint8_t input, uint8_t output, uint32_t cellKind,
                                   uint32_t *count)
{
    return Zero("gtXbarGetCellDropCounter", device,
                input < SWITCHKIT_FABRIC_PORTS && output < SWITCHKIT_FABRIC_PORTS && cellKind <= 1, count);
}

GT_STATUS gtHgGetInitParams(uint8_t device, std::array<gtHgInitParamsT, SWITCHKIT_HG_PORTS> *params)
{
    return Zero("gtHgGetInitParams", device, true, params);
}

GT_STATUS gtHgSerdesStatus(uint8_t device, std::array<gtHgSerdesStatusT, SWITCHKIT_HG_PORTS> *status)
{
    return Zero("gtHgSerdesStatus", device, true, status);
}

GT_STATUS gtHgFlowControlCounters(uint8_t device, std::array<gtHgFcCountersT, SWITCHKIT_HG_PORTS> *counters)
{
    return Zero("gtHgFlowControlCounters", device, true, counters);
}

GT_STATUS gtHgCellRxDropCounters(uint8_t device, std::array<gtHgCellRxDropCountersT, SWITCHKIT_HG_PORTS> *counters)
{
    return Zero("gtHgCellRxDropCounters", device, true, counters);
}

GT_STATUS faRxGetGlobalCounters(uint8_t device, faRxGlobalCountersT *counters)
{
    return Zero("faRxGetGlobalCounters", device, true, counters);
}

GT_STATUS faRxGetViewCounter(uint8_t device, uint8_t view, faRxViewCounterT *counter)
{
    return Zero("faRxGetViewCounter", device, view < 4, counter);
}

GT_STATUS gtFaVoqGetGlobalCounters(uint8_t device, gtFaVoqGlobalCountersT *counters)
{
    return Zero("gtFaVoqGetGlobalCounters", device, true, counters);
}

GT_STATUS gtFaVoqGetStatViewCounters(uint8_t device, gtFaVoqStatViewCountersT *counters)
{
    return Zero("gtFaVoqGetStatViewCounters", device, true, counters);
}

GT_STATUS faArbIsFportEmpty(uint8_t device, uint8_t fabricPort, uint32_t *empty)
{
    GT_STATUS status = Zero("faArbIsFportEmpty", device, fabricPort < SWITCHKIT_FABRIC_PORTS, empty);
    if (status == GT_OK)
        *empty = 1;
    return status;
}

GT_STATUS faArbIsMcEmpty(uint8_t device, uint32_t *empty)
{
    GT_STATUS status = Zero("faArbIsMcEmpty", device, true, empty);
    if (status == GT_OK)
        *empty = 1;
    return status;
}

GT_STATUS faRegFieldGet(uint8_t device, uint32_t address, uint32_t offset, uint32_t length, uint32_t *value)
{
    switchKitCallScope call("faRegFieldGet", {device, address, offset, length});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(hwPpGetRegField(device, address, offset, length, value));
}

GT_STATUS faRegRead(uint8_t device, uint32_t address, uint32_t *value)
{
    switchKitCallScope call("faRegRead", {device, address});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(hwPpReadRegister(device, address, value));
}

GT_STATUS faDevGenerationGet(uint8_t device, uint32_t *generation)
{
    switchKitCallScope call("faDevGenerationGet", {device});
    if (call.faulted())
        return call.faultStatus();
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (record == nullptr || generation == nullptr)
        return call.answer(GT_BAD_PARAM);
    *generation = record->fabricGeneration;
    return call.answer(GT_OK);
}
