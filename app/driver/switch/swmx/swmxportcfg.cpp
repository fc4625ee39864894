// The chip layer's port settings slots.
#include "swmxportcfg.h"

#include <array>
#include <cstring>

#include "swmxgbic.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "swmxmirror.h"
#include "swmxport.h"
#include "swmxportmode.h"
#include "switchkit_phy.h"
#include "switchkit_portmode.h"
#include "switchkit_vlan.h"

namespace {

// The received-frame sizes the chip offers, by size code.
constexpr std::array<uint32_t, 6> FRAME_SIZES = {1518, 1522, 1552, 9022, 9192, 10240};
constexpr uint32_t CODE_SHIFT = 12;
constexpr uint32_t CODE_MASK = 0xF;
constexpr uint32_t CODE_10G_FIRST = 6;
constexpr uint32_t CODE_LAST = 7;

int32_t result_f(GT_STATUS status)
{
    return status == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

}  // namespace

void swmxPortCfgSlotsFill(switchDriverFuncsT *funcs)
{
    swmxSlotSet(funcs, 3, swmxDeviceSetFlowControl);
    swmxSlotSet(funcs, 34, swmxPortSetMaxFrameSize);
    swmxSlotSet(funcs, 36, swmxPortSetInFiltering);
    swmxSlotSet(funcs, 40, swmxPortLoopbackSlot);
    swmxSlotSet(funcs, 50, swmxPortHwUpdate);
    swmxSlotSet(funcs, 55, swmxPortPhyWriteReg);
    swmxSlotSet(funcs, 56, swmxPortPhyReadReg);
    swmxSlotSet(funcs, 58, swmxMirrorPortSet);
    swmxSlotSet(funcs, 59, swmxMirrorEnable);
    swmxSlotSet(funcs, 60, swmxMirrorSetPortMode);
    swmxSlotSet(funcs, 146, swmxPortRateLimitConvert);
}

int32_t swmxDeviceSetFlowControl(switchInstanceT *instance, uint32_t on)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_GENERAL;
    GT_STATUS status = GT_OK;
    for (uint32_t k = 0; k < instance->portCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        const GT_STATUS one =
            corePortPauseSet(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(k), on != 0 ? 1 : 0);
        if (one != GT_OK)
            status = one;
    }
    if (status != GT_OK)
        return SWITCH_ERR_GENERAL;
    instance->flowControl = on;
    return SWITCH_OK;
}

int32_t swmxPortSetMaxFrameSize(switchInstanceT *instance, switchPortT *port, uint32_t size)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr || port == nullptr)
        return SWITCH_ERR_NO_PORT;
    uint32_t code = 0;
    while (code < FRAME_SIZES.size() && FRAME_SIZES[code] < size)
        ++code;
    if (code == FRAME_SIZES.size())
        return SWITCH_ERR_PARAMETER;
    const GT_STATUS status =
        corePortMaxRxSizeSet(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(port->portOnDevice), code);
    if (status != GT_OK)
        return SWITCH_ERR_GENERAL;
    port->maxFrameSize = FRAME_SIZES[code];
    return SWITCH_OK;
}

int32_t swmxPortSetInFiltering(switchInstanceT *instance, uint32_t devicePort, uint32_t on)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr || devicePort >= instance->portCount || devicePort >= SWITCH_DEV_PORT_MAX)
        return SWITCH_ERR_NO_PORT;
    return result_f(gvlnSetPortIngressFiltering(swmxPortWord(dyn, devicePort), on != 0 ? 1 : 0));
}

int32_t swmxPortLoopbackSlot(switchInstanceT *instance, switchPortT *port, uint32_t on)
{
    if (swmxGetMxDynPt(instance) == nullptr || port == nullptr)
        return SWITCH_ERR_NO_PORT;
    return result_f(swmxPortSetLoopback(instance, port, on));
}

int32_t swmxPortHwUpdate(switchInstanceT *instance, switchPortT *port, uint32_t down)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr || port == nullptr)
        return SWITCH_ERR_NO_PORT;
    // The module's transmitter follows the port.
    if (SwmxXcvrIsTransceiverPort(port)) {
        if (down != 0)
            SwmxXcvrDisablePort(port);
        else
            SwmxXcvrEnablePort(port);
    }
    return result_f(gprtForceLinkDown(swmxPortWord(dyn, port->portOnDevice), down != 0 ? 1 : 0));
}

int32_t swmxPortRateLimitConvert(const switchPortT *port, uint32_t rate, uint32_t *result)
{
    if (port == nullptr || result == nullptr)
        return SWITCH_ERR_GENERAL;
    const uint32_t code = port->siModeAct >> CODE_SHIFT & CODE_MASK;
    if (code > CODE_LAST)
        return SWITCH_ERR_GENERAL;
    const uint32_t line = code >= CODE_10G_FIRST ? SWMX_RATE_LIMIT_10GIG : SWMX_RATE_LIMIT_GIG;
    *result = rate < line ? rate : line;
    return SWITCH_OK;
}

int32_t swmxPortPhyReadReg(switchInstanceT *instance, switchPortT *port, uint32_t reg, uint32_t *value)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    uint16_t word = 0;
    if (dyn == nullptr || port == nullptr || value == nullptr || reg > UINT8_MAX ||
        corePhyRegRead(dyn->devNum, static_cast<uint8_t>(port->portOnDevice), static_cast<uint8_t>(reg), &word) !=
            GT_OK)
        return SWITCH_ERR_GENERAL;
    *value = word;
    return SWITCH_OK;
}

int32_t swmxPortPhyWriteReg(switchInstanceT *instance, switchPortT *port, uint32_t reg, uint32_t value, uint32_t mask)
{
    uint32_t old = 0;
    if (swmxPortPhyReadReg(instance, port, reg, &old) != SWITCH_OK)
        return SWITCH_ERR_GENERAL;
    const auto word = static_cast<uint16_t>((old & ~mask) | (value & mask));
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    return result_f(corePhyRegWrite(dyn->devNum, static_cast<uint8_t>(port->portOnDevice), static_cast<uint8_t>(reg), word));
}
