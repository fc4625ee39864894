// The PCI device list of the base board.
#include "adpt_pciconfig.h"

#include <array>

#include "mono.h"
#include "switch.h"

namespace {

constexpr char SOURCE[] = "adpt_pciconfig";
// Host bridges plus one packet processor per slot index.
constexpr uint32_t LIST_MAX = PCI_HOST_BRIDGES + PCI_SLOT_MAX;

std::array<pciDeviceT, LIST_MAX> devices_f{};
uint32_t count_f = 0;
std::array<bool, PCI_SLOT_MAX> slotUsed_f{};
uint32_t hostCount_f = 0;

bool boardHasPciList_f(uint32_t typeCode)
{
    return typeCode == 255 || typeCode == 264 || typeCode == 270 || typeCode == 271;
}

void packetProcessorInitialise_f(const pciDeviceT *device)
{
    swmx6xxPciInitialise(device->number);
}

}  // namespace

void pciDeviceListBuild(uint32_t baseTypeCode)
{
    devices_f = {};
    count_f = 0;
    slotUsed_f = {};
    if (!boardHasPciList_f(baseTypeCode))
        return;
    for (uint32_t bridge = 0; bridge < PCI_HOST_BRIDGES; ++bridge) {
        devices_f[count_f++] = {PCI_VENDOR_HOST_BRIDGE, PCI_DEVICE_HOST_BRIDGE, bridge,
                                PCI_BAY_BASE, nullptr, false};
    }
    pciPacketProcessorAdd(PCI_BAY_BASE);
}

void pciPacketProcessorAdd(uint32_t bay)
{
    uint32_t slot = 0;
    while (slot < PCI_SLOT_MAX && slotUsed_f[slot])
        ++slot;
    if (slot == PCI_SLOT_MAX || count_f == LIST_MAX) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
        return;
    }
    slotUsed_f[slot] = true;
    devices_f[count_f++] = {PCI_VENDOR_PACKET_PROCESSOR, PCI_DEVICE_PACKET_PROCESSOR, slot, bay,
                            packetProcessorInitialise_f, false};
}

const pciDeviceT *pciDeviceListGet(uint32_t *count)
{
    *count = count_f;
    return devices_f.data();
}

void pciDeviceSweep()
{
    for (uint32_t i = 0; i < count_f; ++i) {
        pciDeviceT &device = devices_f[i];
        if (device.initialise != nullptr && !device.active) {
            device.initialise(&device);
            device.active = true;
        }
    }
}

void pciHostsInit()
{
    hostCount_f = 0;
    for (uint32_t i = 0; i < count_f; ++i) {
        if (devices_f[i].vendor == PCI_VENDOR_HOST_BRIDGE)
            ++hostCount_f;
    }
}
