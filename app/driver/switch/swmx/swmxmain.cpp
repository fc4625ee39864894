// The chip layer's driver start, its driver function table and the calls
// the application core makes into it.
#include "swmx.h"

namespace {

// The chip layer's per-device record; what it holds grows with the chip layer.
struct swmxDynT {
    switchInstanceT *instance;
    uint32_t deviceNumber;
};
swmxDynT dynRecords_f[SWITCH_INST_MAX]{};

int32_t success_f()
{
    return SWITCH_OK;
}

int32_t modeSuccess_f(uint32_t)
{
    return SWITCH_OK;
}

switchDriverFuncsT driverFuncs_f()
{
    switchDriverFuncsT funcs{};
    funcs.deviceInitialise = swmxDeviceInitialise;
    funcs.portBitmapMake = swmxPortBitmapMake;
    return funcs;
}

}  // namespace

swmxChipOpsT swmxChipOps_g{swmxCfgDevConfigCreate, swmxCfgDeviceInitialise, swmxCfgGlobalParamsSet,
                           swmxDriverInitialise,   success_f,               modeSuccess_f,
                           success_f};
switchDriverFuncsT swmxDriverFuncs_g = driverFuncs_f();

int32_t swmxDriverInitialise()
{
    return SWITCH_OK;
}

int32_t swmxDeviceInitialise(switchInstanceT *instance)
{
    if (instance == nullptr || instance->index >= SWITCH_INST_MAX || instance->dev == nullptr)
        return SWITCH_ERR_NO_DEVICE;
    swmxDynT &dyn = dynRecords_f[instance->index];
    dyn = swmxDynT{instance, instance->dev->chip[SWMX_CFG_DEVICE_NUMBER]};
    instance->dev->mxDynPt = &dyn;
    instance->deviceReady = 1;
    return SWITCH_OK;
}

int32_t swmxPortBitmapMake(switchInstanceT *, uint32_t *pair, uint32_t devicePort)
{
    constexpr uint32_t WORD_BITS = 32;
    if (devicePort >= SWITCH_DEV_PORT_MAX)
        return SWITCH_OK;
    if (devicePort >= WORD_BITS) {
        pair[0] = 1U << (devicePort - WORD_BITS);
        pair[1] = 0;
    } else {
        pair[0] = 0;
        pair[1] = 1U << devicePort;
    }
    return SWITCH_OK;
}

volatile uint32_t swmxWork_g = 0;

void swmxService()
{
    swmxWork_g = 0;
}

void swmxPortsDisableAll() {}
