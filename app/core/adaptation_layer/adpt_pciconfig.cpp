// The PCI device list of the base board, its registrations and its hosts.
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

bool boardHasPciList_f(uint32_t typeCode)
{
    return typeCode == 255 || typeCode == 264 || typeCode == 270 || typeCode == 271;
}

// The packet processors a base board carries: one record per processor, so
// that each is set up from its own device configuration. Boards 255, 270
// and 271 carry two (switch indices 0 and 1); the others one.
uint32_t basePacketProcessors_f(uint32_t typeCode)
{
    return typeCode == 255 || typeCode == 270 || typeCode == 271 ? 2 : 1;
}

// The PCI device id the list searches for the processor of a slot index:
// the one of its device configuration, or the reference board's.
uint16_t packetProcessorId_f(uint32_t slot)
{
    const switchDevConfigT *config = switchDevConfigGet(slot);
    return config != nullptr ? static_cast<uint16_t>(config->chip[SWMX_CFG_PCI_ID] >> 16)
                             : PCI_DEVICE_PACKET_PROCESSOR;
}

// Which of the bus's processors of this id the list's next one is (from
// 1): one more than the list already holds, as the search counts them.
uint32_t packetProcessorInstance_f(uint16_t deviceId)
{
    uint32_t instance = 1;
    for (uint32_t i = 0; i < count_f; ++i) {
        if (devices_f[i].vendor == PCI_VENDOR_PACKET_PROCESSOR && devices_f[i].device == deviceId)
            ++instance;
    }
    return instance;
}

void packetProcessorInitialise_f(const pciDeviceT *device)
{
    swmx6xxPciInitialise(device);
}

// The registry's probe of a listed device: the context is its list index.
void listProbe_f(uintptr_t context, const pciLocationT *location)
{
    pciDeviceT &device = devices_f[context];
    device.location = *location;
    device.initialise(&device);
    device.active = true;
}

}  // namespace

void pciDeviceListBuild(uint32_t baseTypeCode)
{
    devices_f = {};
    count_f = 0;
    slotUsed_f = {};
    pciRegistryClear();
    if (!boardHasPciList_f(baseTypeCode))
        return;
    for (uint32_t bridge = 0; bridge < PCI_HOST_BRIDGES; ++bridge) {
        devices_f[count_f++] = {PCI_VENDOR_HOST_BRIDGE, PCI_DEVICE_HOST_BRIDGE, bridge,
                                PCI_BAY_BASE, nullptr, false, {}};
    }
    for (uint32_t i = 0; i < basePacketProcessors_f(baseTypeCode); ++i)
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
    const uint16_t deviceId = packetProcessorId_f(slot);
    const uint32_t instance = packetProcessorInstance_f(deviceId);
    const uint32_t index = count_f++;
    devices_f[index] = {PCI_VENDOR_PACKET_PROCESSOR, deviceId, slot, bay,
                        packetProcessorInitialise_f, false, {}};
    const pciRegistrationT registration = {PCI_VENDOR_PACKET_PROCESSOR, deviceId, instance,
                                           listProbe_f, index};
    pciRegistrationAdd(slot, &registration);
}

const pciDeviceT *pciDeviceListGet(uint32_t *count)
{
    *count = count_f;
    return devices_f.data();
}

BOOL pciHostsInit()
{
    std::array<pciHostDescT, PCI_HOST_BRIDGES> hosts{};
    uint32_t hostCount = 0;
    for (uint32_t i = 0; i < count_f; ++i) {
        if (devices_f[i].vendor == PCI_VENDOR_HOST_BRIDGE && hostCount < hosts.size()) {
            // The processor's bridges reach their buses through the PCI
            // access layer once the platform gives them an access routine;
            // the board itself has nothing to install or switch.
            hosts[hostCount++] = {devices_f[i].number, PCI_HOST_BRIDGE_SLOT, nullptr, nullptr, 0};
        }
    }
    return pciHostsSetUp(hosts.data(), hostCount);
}
