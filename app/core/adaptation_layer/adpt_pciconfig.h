// The PCI devices the PCI driver and the switch chip layer find on the bus:
// built once from constant templates for the base board type.
#pragma once

#include <cstdint>

inline constexpr uint32_t PCI_SLOT_MAX = 32;
inline constexpr uint16_t PCI_VENDOR_HOST_BRIDGE = 0x1057;
inline constexpr uint16_t PCI_DEVICE_HOST_BRIDGE = 0x000A;
inline constexpr uint16_t PCI_VENDOR_PACKET_PROCESSOR = 0x11AB;
inline constexpr uint16_t PCI_DEVICE_PACKET_PROCESSOR = 0x00D1;
inline constexpr uint32_t PCI_HOST_BRIDGES = 2;
// The bay word of a device on the base board.
inline constexpr uint32_t PCI_BAY_BASE = 0xFFFF;

struct pciDeviceT {
    uint16_t vendor;
    uint16_t device;
    uint32_t number;      // host bridges: 0 and 1 in the order made; packet processors: the slot index
    uint32_t bay;         // PCI_BAY_BASE, or the bay that holds the board carrying it
    void (*initialise)(const pciDeviceT *device);
    bool active;          // set by the sweep
};

// Builds the list for a base board of type 255, 264, 270 or 271 (others
// have none): the two host bridges and the base board's packet processor.
// A second build replaces the first.
void pciDeviceListBuild(uint32_t baseTypeCode);
// Adds the packet processor of an expansion board in `bay`; a 33rd slot
// index is a fatal assertion.
void pciPacketProcessorAdd(uint32_t bay);
// The list as built: *count entries.
const pciDeviceT *pciDeviceListGet(uint32_t *count);
// Activates every listed device with an initialisation routine.
void pciDeviceSweep();
// Sets up the host table from the host bridges.
void pciHostsInit();
