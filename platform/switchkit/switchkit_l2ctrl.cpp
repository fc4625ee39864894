// The bridge's ingress control register and the MAC table of a device.
#include "switchkit_l2ctrl.h"

#include "switchkit_device.h"
#include "switchkit_path.h"

GT_STATUS coreL2IngressControlAddrGet(uint8_t device, uint32_t *address)
{
    if (SwitchKitDeviceGet(device) == nullptr)
        return GT_BAD_PARAM;
    *address = SWITCHKIT_REG_L2_INGRESS_CONTROL;
    return GT_OK;
}

GT_STATUS coreFdbTableAddrGet(uint8_t device, uint32_t *base, uint32_t *entries)
{
    if (SwitchKitDeviceGet(device) == nullptr)
        return GT_BAD_PARAM;
    *base = SWITCHKIT_FDB_BASE;
    *entries = SWITCHKIT_FDB_ENTRIES;
    return GT_OK;
}

GT_STATUS coreVlanTableAddrGet(uint8_t device, uint32_t *base, uint32_t *entryBytes)
{
    if (SwitchKitDeviceGet(device) == nullptr)
        return GT_BAD_PARAM;
    *base = SWITCHKIT_VLAN_BASE;
    *entryBytes = SWITCHKIT_VLAN_ENTRY_BYTES;
    return GT_OK;
}
