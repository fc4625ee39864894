// Fabric counters: zeros and empty FIFOs.
#include "switchkit_fabric_counters.h"

#include "switchkit_device.h"
#include "switchkit_reg.h"

namespace {

template <typename T>
GT_STATUS Zero(uint8_t device, bool inRange, T *out)
{
    if (SwitchKitDeviceGet(device) == nullptr || !inRange || out == nullptr)
        return GT_BAD_PARAM;
    *out = T{};
    return GT_OK;
}

}  // namespace

GT_STATUS gtXbarGetRxCounters(uint8_t device, uint8_t fabricPort, gtXbarRxCountersT *counters)
{
    return Zero(device, fabricPort < SWITCHKIT_FABRIC_PORTS, counters);
}

GT_STATUS gtXbarGetCellDropCounter(uint8_t device, uint8_t input, uint8_t output, uint32_t cellKind,
                                   uint32_t *count)
{
    return Zero(device, input < SWITCHKIT_FABRIC_PORTS && output < SWITCHKIT_FABRIC_PORTS && cellKind <= 1, count);
}

GT_STATUS gtHgGetInitParams(uint8_t device, std::array<gtHgInitParamsT, SWITCHKIT_HG_PORTS> *params)
{
    return Zero(device, true, params);
}

GT_STATUS gtHgSerdesStatus(uint8_t device, std::array<gtHgSerdesStatusT, SWITCHKIT_HG_PORTS> *status)
{
    return Zero(device, true, status);
}

GT_STATUS gtHgFlowControlCounters(uint8_t device, std::array<gtHgFcCountersT, SWITCHKIT_HG_PORTS> *counters)
{
    return Zero(device, true, counters);
}

GT_STATUS gtHgCellRxDropCounters(uint8_t device, std::array<gtHgCellRxDropCountersT, SWITCHKIT_HG_PORTS> *counters)
{
    return Zero(device, true, counters);
}

GT_STATUS faRxGetGlobalCounters(uint8_t device, faRxGlobalCountersT *counters)
{
    return Zero(device, true, counters);
}

GT_STATUS faRxGetViewCounter(uint8_t device, uint8_t view, faRxViewCounterT *counter)
{
    return Zero(device, view < 4, counter);
}

GT_STATUS gtFaVoqGetGlobalCounters(uint8_t device, gtFaVoqGlobalCountersT *counters)
{
    return Zero(device, true, counters);
}

GT_STATUS gtFaVoqGetStatViewCounters(uint8_t device, gtFaVoqStatViewCountersT *counters)
{
    return Zero(device, true, counters);
}

GT_STATUS faArbIsFportEmpty(uint8_t device, uint8_t fabricPort, uint32_t *empty)
{
    GT_STATUS status = Zero(device, fabricPort < SWITCHKIT_FABRIC_PORTS, empty);
    if (status == GT_OK)
        *empty = 1;
    return status;
}

GT_STATUS faArbIsMcEmpty(uint8_t device, uint32_t *empty)
{
    GT_STATUS status = Zero(device, true, empty);
    if (status == GT_OK)
        *empty = 1;
    return status;
}

GT_STATUS faRegFieldGet(uint8_t device, uint32_t address, uint32_t offset, uint32_t length, uint32_t *value)
{
    return hwPpGetRegField(device, address, offset, length, value);
}
