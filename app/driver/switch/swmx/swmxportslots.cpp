// The driver-table slots of ports, trunks, spanning-tree groups, MAC
// counters and CPU packets, and the small services the contracts of the chip layer name.
#include "swmxmain.h"
#include "swmxport.h"
#include "swmxportmode.h"
#include "switchkit_status.h"

namespace {

constexpr uint32_t TARGET_DEVICE_SHIFT = 8;
constexpr uint32_t TARGET_BYTE = 0xFF;
constexpr uint32_t PHY_CONFIG_REGISTER = 27;
constexpr uint32_t PHY_CONFIG_BITS = 4;
constexpr uint32_t PHY_CONTROL = 0;
constexpr uint32_t PHY_RESET_BIT = 15;

}  // namespace

void swmxPortSlotsFill(switchDriverFuncsT *funcs)
{
    funcs->deviceStatsCopyMacCntrs = swmxDeviceStatsCopyMacCntrs;
    funcs->dmaTxPkt = swmxDmaTxPkt;
    funcs->dmaTxAbort = swmxDmaTxAbort;
    funcs->dmaIsPktTxd = swmxDmaIsPktTxd;
    funcs->dmaGetRxdPkt = swmxDmaGetRxdPkt;
    funcs->portReset = swmxPortReset;
    funcs->portClearLearnedAddresses = swmxPortClearLearnedAddresses;
    funcs->portSetOperation = swmxPortSetOperation;
    funcs->portSetStpState = swmxPortSetStpState;
    funcs->portSetLacpState = swmxPortSetLacpState;
    funcs->portSetLearnMode = swmxPortSetLearnMode;
    funcs->portSetAuthState = swmxPortSetAuthState;
    funcs->portLinkStateUpdate = swmxPortLinkStateUpdate;
    funcs->portLedSet = swmxPortLedSet;
    funcs->stpCreate = swmxStpCreate;
    funcs->stpDestroy = swmxStpDestroy;
    funcs->stpDeletePorts = swmxStpDeletePorts;
    funcs->slot162 = swmxSlot162;
    funcs->portSetMode = swmxPortSetMode;
    funcs->jumboSet = swmxJumboSet;
    funcs->trunkGroup = swmxTrunkGroup;
    funcs->trunkPort = swmxTrunkPort;
    funcs->portShowPort = swmxPortShowPort;
    funcs->portShowCounters = swmxPortShowCounters;
}

int32_t swmxDevPortToAbsPortNum(uint32_t target, absPortNumT *port)
{
    const uint32_t device = target >> TARGET_DEVICE_SHIFT & TARGET_BYTE;
    const uint32_t devicePort = target & TARGET_BYTE;
    const swmxDynT *dyn = swmxDevDyn(device);
    if (dyn == nullptr || dyn->cfgPt == nullptr || port == nullptr)
        return SWITCH_ERR_NO_DEVICE;
    *port = devicePort < SWITCH_DEV_PORT_MAX ? dyn->cfgPt->localPort[devicePort] : SWITCH_PORT_NONE;
    return SWITCH_OK;
}

uint32_t swmxPhyHwConfigModeSet(const swmxDynT *dyn, const switchPortT *port, uint32_t mode)
{
    const uint32_t status = swmxPhyWriteDataToRegister(dyn, port, PHY_CONFIG_REGISTER, mode, 0, PHY_CONFIG_BITS);
    if (status != GT_OK)
        return status;
    return swmxPhyWriteDataToRegister(dyn, port, PHY_CONTROL, 1, PHY_RESET_BIT, 1);
}

swmxDynT *swmxGetMxDynPt(const switchInstanceT *instance)
{
    if (instance == nullptr || instance->driverType != SWITCH_DRIVER_TYPE_SWMX)
        return nullptr;
    return swmxDynGet(instance);
}

int32_t swmxSlot162(switchInstanceT *)
{
    return SWITCH_OK;
}
