// Configuration accesses through a PCI controller's configuration window.
// The bus keeps its accesses in order, so the data access always sees the
// address written before it. The address and data pair is one access: a
// lock per controller keeps another access from moving the address in
// between. Every caller runs in the kernel process (the PCI driver, the
// kernel's start-up and the devices' register calls of other
// AddressSpaces, which the kernel serves), so a process lock covers all.
#include "pci_config.h"

#include <array>
#include <cstddef>
#include <mutex>

#include "board_model.h"
#include "board_model_pci.h"

namespace {

constexpr uint32_t addressEnable_f = 0x80000000;
constexpr uint32_t busMax_f = 0xFF;
constexpr uint32_t deviceMax_f = 0x1F;
constexpr uint32_t functionMax_f = 0x07;
constexpr uint32_t registerMax_f = 0xFF;
constexpr uint32_t dataOffset_f = 4;

// One lock per controller's window; a base that is no controller's shares
// one more lock, so its accesses still keep their pairs.
std::mutex &windowLock_f(uint32_t base)
{
    static std::array<std::mutex, BOARD_PCI_CONTROLLERS + 1> locks_f;
    for (uint32_t controller = 0; controller < BOARD_PCI_CONTROLLERS; ++controller) {
        if (base == BoardPciBase(controller))
            return locks_f[controller];
    }
    return locks_f[BOARD_PCI_CONTROLLERS];
}

// Writes the configuration address of the register; false for a malformed
// one, which is not written.
bool addressSelect_f(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                     uint32_t reg)
{
    if (bus > busMax_f || device > deviceMax_f || function > functionMax_f || reg > registerMax_f)
        return false;
    BoardBusWrite32(base, addressEnable_f | bus << 16 | device << 11 | function << 8 | (reg & 0xFC));
    return true;
}

// The window's address for a value of type T: bytes at their own lane,
// 16-bit values at their half of the dword, 32-bit values at the dword.
template <typename T>
uint32_t windowAddress_f(uint32_t base, uint32_t reg)
{
    if constexpr (sizeof(T) == 1)
        return base + dataOffset_f + (reg & 3);
    else if constexpr (sizeof(T) == 2)
        return base + dataOffset_f + (reg & 2);
    else
        return base + dataOffset_f;
}

// PCI data is little-endian, the bus big-endian.
template <typename T>
T swap_f(T value)
{
    T swapped = 0;
    for (size_t byte = 0; byte < sizeof(T); ++byte)
        swapped = static_cast<T>(swapped << 8 | ((value >> (8 * byte)) & 0xFF));
    return swapped;
}

template <typename T>
uint32_t configRead_f(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                      uint32_t reg, T *value)
{
    const std::lock_guard guard(windowLock_f(base));
    if (!addressSelect_f(base, bus, function, device, reg))
        return PCI_CONFIG_ADDRESS_INVALID;
    const uint32_t address = windowAddress_f<T>(base, reg);
    if constexpr (sizeof(T) == 1)
        *value = BoardBusRead8(address);
    else if constexpr (sizeof(T) == 2)
        *value = swap_f(BoardBusRead16(address));
    else
        *value = swap_f(BoardBusRead32(address));
    return PCI_CONFIG_SUCCESS;
}

template <typename T>
uint32_t configWrite_f(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                       uint32_t reg, T value)
{
    const std::lock_guard guard(windowLock_f(base));
    if (!addressSelect_f(base, bus, function, device, reg))
        return PCI_CONFIG_ADDRESS_INVALID;
    const uint32_t address = windowAddress_f<T>(base, reg);
    if constexpr (sizeof(T) == 1)
        BoardBusWrite8(address, value);
    else if constexpr (sizeof(T) == 2)
        BoardBusWrite16(address, swap_f(value));
    else
        BoardBusWrite32(address, swap_f(value));
    return PCI_CONFIG_SUCCESS;
}

}  // namespace

uint32_t PciWindowRead8(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                        uint32_t reg, uint8_t *value)
{
    return configRead_f(base, bus, function, device, reg, value);
}

uint32_t PciWindowRead16(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                         uint32_t reg, uint16_t *value)
{
    return configRead_f(base, bus, function, device, reg, value);
}

uint32_t PciWindowRead32(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                         uint32_t reg, uint32_t *value)
{
    return configRead_f(base, bus, function, device, reg, value);
}

uint32_t PciWindowWrite8(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                         uint32_t reg, uint8_t value)
{
    return configWrite_f(base, bus, function, device, reg, value);
}

uint32_t PciWindowWrite16(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                          uint32_t reg, uint16_t value)
{
    return configWrite_f(base, bus, function, device, reg, value);
}

uint32_t PciWindowWrite32(uint32_t base, uint32_t bus, uint32_t function, uint32_t device,
                          uint32_t reg, uint32_t value)
{
    return configWrite_f(base, bus, function, device, reg, value);
}

uint32_t PciHostBridgeLatencySet(uint32_t base, uint8_t *before, uint8_t *after)
{
    uint32_t status = PciWindowRead8(base, 0, 0, 0, PCI_CONFIG_LATENCY_TIMER, before);
    if (status == PCI_CONFIG_SUCCESS)
        status = PciWindowWrite8(base, 0, 0, 0, PCI_CONFIG_LATENCY_TIMER, PCI_HOST_BRIDGE_LATENCY);
    if (status == PCI_CONFIG_SUCCESS)
        status = PciWindowRead8(base, 0, 0, 0, PCI_CONFIG_LATENCY_TIMER, after);
    return status;
}
