// Client of the PCI access layer: reads and writes of PCI configuration
// space on one of the CPU's PCI hosts. Each host's access routine is
// installed by the host's set-up; until then every access to that host
// fails. A configuration address is bus << 16 | device << 11 |
// function << 8 | register.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t PCI_IFACE_HOST_COUNT = 2;
inline constexpr uint32_t PCI_IFACE_BUS_MAX = 255;
inline constexpr uint32_t PCI_IFACE_DEVICE_MAX = 31;
inline constexpr uint32_t PCI_IFACE_FUNCTION_MAX = 7;
inline constexpr uint32_t PCI_IFACE_REGISTER_MAX = 255;

// Widths of one configuration access, in bytes.
inline constexpr uint32_t PCI_IFACE_WIDTH_BYTE = 1;
inline constexpr uint32_t PCI_IFACE_WIDTH_HALF = 2;
inline constexpr uint32_t PCI_IFACE_WIDTH_WORD = 4;

// A host's access routine: one configuration cycle of `width` bytes at the
// configuration address, TRUE when the host completed it. The context is
// the installer's own.
struct pciIfaceHostOpsT {
    BOOL (*read)(uintptr_t context, uint32_t address, uint32_t width, uint32_t *value);
    BOOL (*write)(uintptr_t context, uint32_t address, uint32_t width, uint32_t value);
    uintptr_t context;
};

// Installs (a copy of) the host's access routine, or removes it for
// nullptr. FALSE for a host index of PCI_IFACE_HOST_COUNT or more, or a
// record without both routines.
BOOL PciIfaceHostAccessSet(uint32_t host, const pciIfaceHostOpsT *ops);

// The configuration address of a register; the parts are not checked.
uint32_t PciIfaceConfigAddress(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg);

// PciIfaceConfigAccess: configuration reads and writes of a byte, a
// halfword or a word. TRUE when the host's access routine completed the
// cycle. FALSE, with nothing sent and *value untouched, for a host without
// an access routine, a part out of range, a register not aligned to the
// width, or a missing result address.
BOOL PciIfaceConfigAccessReadByte(uint32_t host, uint32_t bus, uint32_t device, uint32_t function,
                                  uint32_t reg, uint8_t *value);
BOOL PciIfaceConfigAccessReadHalf(uint32_t host, uint32_t bus, uint32_t device, uint32_t function,
                                  uint32_t reg, uint16_t *value);
BOOL PciIfaceConfigAccessReadWord(uint32_t host, uint32_t bus, uint32_t device, uint32_t function,
                                  uint32_t reg, uint32_t *value);
BOOL PciIfaceConfigAccessWriteByte(uint32_t host, uint32_t bus, uint32_t device,
                                   uint32_t function, uint32_t reg, uint8_t value);
BOOL PciIfaceConfigAccessWriteHalf(uint32_t host, uint32_t bus, uint32_t device,
                                   uint32_t function, uint32_t reg, uint16_t value);
BOOL PciIfaceConfigAccessWriteWord(uint32_t host, uint32_t bus, uint32_t device,
                                   uint32_t function, uint32_t reg, uint32_t value);
