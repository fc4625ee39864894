// Client of the PCI access layer: reads and writes of PCI configuration
// space on one of the CPU's PCI hosts. Each host's access routine is
// installed by the host's set-up (PciDeviceChannelsOpen installs the PCI
// driver's device channels); until then every access to that host fails.
// A configuration address is bus << 16 | device << 11 | function << 8 |
// register.
#pragma once

#include <cstdint>

#include "svr_status.h"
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

// ---------------------------------------------------------------- device channels

// The PCI driver's devices "pciIODevice0" and "pciIODevice1", one per
// controller, opened as device channels of the application's main thread.
// A register read or write on a channel is one configuration access; its
// register number is the configuration address word: the access width at
// bits 24-25, the bus at bits 16-23, the device at bits 11-15, the
// function at bits 8-10 and the register offset at bits 0-7.
inline constexpr uint32_t PCI_CONFIG_CHANNEL_COUNT = 2;

// Width codes of the address word.
inline constexpr uint32_t PCI_CONFIG_WIDTH_8 = 0;
inline constexpr uint32_t PCI_CONFIG_WIDTH_16 = 1;
inline constexpr uint32_t PCI_CONFIG_WIDTH_32 = 2;

inline constexpr uint32_t PCI_CONFIG_WIDTH_SHIFT = 24;
inline constexpr uint32_t PCI_CONFIG_BUS_SHIFT = 16;
inline constexpr uint32_t PCI_CONFIG_DEVICE_SHIFT = 11;
inline constexpr uint32_t PCI_CONFIG_FUNCTION_SHIFT = 8;
inline constexpr uint32_t PCI_CONFIG_WIDTH_MASK = 0x3;
inline constexpr uint32_t PCI_CONFIG_BUS_MASK = 0xFF;
inline constexpr uint32_t PCI_CONFIG_DEVICE_MASK = 0x1F;
inline constexpr uint32_t PCI_CONFIG_FUNCTION_MASK = 0x7;
inline constexpr uint32_t PCI_CONFIG_REGISTER_MASK = 0xFF;

// The address word of an access; each part is cut to its field's bits
// (device 33 is device 1).
constexpr uint32_t PciConfigAddressWord(uint32_t width, uint32_t bus, uint32_t device,
                                        uint32_t function, uint32_t reg)
{
    return (width & PCI_CONFIG_WIDTH_MASK) << PCI_CONFIG_WIDTH_SHIFT |
           (bus & PCI_CONFIG_BUS_MASK) << PCI_CONFIG_BUS_SHIFT |
           (device & PCI_CONFIG_DEVICE_MASK) << PCI_CONFIG_DEVICE_SHIFT |
           (function & PCI_CONFIG_FUNCTION_MASK) << PCI_CONFIG_FUNCTION_SHIFT |
           (reg & PCI_CONFIG_REGISTER_MASK);
}

// Opens both channels (priority 127, one interrupt identifier per fetch,
// the channel number as the channel's context) on the calling thread, keeps
// them for the accesses below and installs them as the hosts' access
// routines of PciIfaceConfigAccess (host n is channel n). 0 on success (also
// when they are open already); else the framework's status of the open that
// failed, with no channel open: the application's start-up cannot go on
// without them and ends its main task. A channel serves only the thread
// that opened it, so every other framework thread of the AddressSpace (the
// command shell's) is given channels of its own at its first access
// (SvrPciDeviceChannelGet); from a thread without a framework context the
// accesses fail.
svrStatusT PciDeviceChannelsOpen();

// Configuration reads and writes of (bus, device, function, register)
// through channel 0 or 1, each part cut to its field's bits. 1 when the
// channel answered 0; else 0, with nothing stored (a read stores the low
// 8, 16 or 32 bits of the result only on success). A channel number other
// than 0 or 1, or a channel not open, gives 0.
uint32_t PciConfigRead8(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                        uint32_t reg, uint8_t *value);
uint32_t PciConfigRead16(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                         uint32_t reg, uint16_t *value);
uint32_t PciConfigRead32(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                         uint32_t reg, uint32_t *value);
uint32_t PciConfigWrite8(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                         uint32_t reg, uint8_t value);
uint32_t PciConfigWrite16(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                          uint32_t reg, uint16_t value);
uint32_t PciConfigWrite32(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                          uint32_t reg, uint32_t value);
