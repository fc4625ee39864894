// The PCI scan: the packet processors of the device-id table, in table
// order, each stored under the device number the device map gives it.
#include "pssVekAppInt.h"

namespace {

constexpr uint32_t PCI_BAR0 = 0x10;
constexpr uint32_t PCI_BAR1 = 0x14;
constexpr uint32_t PCI_HEADER_WORDS = 16;

// Where the walk stands: the pair of the table and the instance of it.
uint32_t pair_f = 0;
uint32_t instance_f = 0;

GT_STATUS barVirtual_f(const vekAppPciInfoT &info, uint32_t reg, uint32_t *address)
{
    uint32_t bar = 0;
    if (pssVekExtDrvPciConfigRead(info.bus, info.pciDevNum, info.function, reg, &bar) != GT_OK)
        return GT_FAIL;
    uintptr_t virt = 0;
    pssVekOsPhysToVirt(bar, &virt);
    *address = static_cast<uint32_t>(virt);
    return GT_OK;
}

GT_STATUS infoRead_f(vekAppPciInfoT *info)
{
    if (barVirtual_f(*info, PCI_BAR1, &info->registerBase) != GT_OK ||
        barVirtual_f(*info, PCI_BAR0, &info->secondBase) != GT_OK)
        return GT_FAIL;
    for (uint32_t i = 0; i < PCI_HEADER_WORDS; ++i) {
        if (pssVekExtDrvPciConfigRead(info->bus, info->pciDevNum, info->function, 4 * i, &info->header[i]) !=
            GT_OK)
            return GT_FAIL;
    }
    return GT_OK;
}

}  // namespace

GT_STATUS vekAppPciDevNextGet(uint32_t first, vekAppPciInfoT *info)
{
    if (info == nullptr)
        return GT_BAD_PARAM;
    if (first == 1) {
        pair_f = 0;
        instance_f = 0;
    }
    for (uint32_t id = vekAppPpDeviceIdGet(pair_f); id != 0; id = vekAppPpDeviceIdGet(++pair_f)) {
        const auto vendor = static_cast<uint16_t>(id);
        const auto device = static_cast<uint16_t>(id >> 16);
        uint32_t bus = 0;
        uint32_t slot = 0;
        uint32_t function = 0;
        if (pssVekExtDrvPciFindDevice(vendor, device, instance_f, &bus, &slot, &function) != GT_OK) {
            instance_f = 0;
            continue;
        }
        *info = vekAppPciInfoT{};
        info->vendorId = vendor;
        info->deviceId = device;
        info->pciDevNum = slot;
        info->bus = bus;
        info->function = function;
        ++instance_f;
        return infoRead_f(info);
    }
    return VEK_APP_NO_MORE_DEVICES;
}

GT_STATUS vekAppPciScan()
{
    vekAppPciInfoT info{};
    uint32_t found = 0;
    // The walk asks for each pair of the table in turn: the buses are read
    // once for all of them.
    pssVekExtDrvPciWalkBegin();
    for (GT_STATUS status = vekAppPciDevNextGet(1, &info); status == GT_OK;
         status = vekAppPciDevNextGet(0, &info)) {
        if (found >= VEK_APP_MAX_DEVICES)
            break;
        const uint8_t device = vekAppDevMap[found++];
        // A device the map leaves out has no store entry to go to.
        if (!vekAppDevListed(device))
            continue;
        vekAppDevInfoT &entry = vekAppDevInfo[device];
        entry.attachKind = 0;
        entry.devNum = device;
        entry.pciInfo = info;
        entry.inSystem = 1;
    }
    pssVekExtDrvPciWalkEnd();
    return GT_OK;
}
