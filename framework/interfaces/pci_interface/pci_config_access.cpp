// PCI configuration access through the hosts' installed access routines.
#include <array>
#include <mutex>

#include "pci_interface.h"

namespace {

std::mutex lock_f;
std::array<pciIfaceHostOpsT, PCI_IFACE_HOST_COUNT> hosts_f{};

// The configuration address of a well-formed access, or FALSE.
BOOL addressMake_f(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg, uint32_t width,
                   uint32_t *address)
{
    if (bus > PCI_IFACE_BUS_MAX || device > PCI_IFACE_DEVICE_MAX ||
        function > PCI_IFACE_FUNCTION_MAX || reg > PCI_IFACE_REGISTER_MAX || reg % width != 0)
        return FALSE;
    *address = PciIfaceConfigAddress(bus, device, function, reg);
    return TRUE;
}

// The host's routine as installed now, or FALSE. Taken as a copy so that
// the cycle itself runs without the lock.
BOOL opsGet_f(uint32_t host, pciIfaceHostOpsT *ops)
{
    if (host >= PCI_IFACE_HOST_COUNT)
        return FALSE;
    const std::lock_guard guard(lock_f);
    *ops = hosts_f[host];
    return ops->read != nullptr ? TRUE : FALSE;
}

BOOL read_f(uint32_t host, uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
            uint32_t width, uint32_t *value)
{
    uint32_t address = 0;
    pciIfaceHostOpsT ops{};
    if (!addressMake_f(bus, device, function, reg, width, &address) || !opsGet_f(host, &ops))
        return FALSE;
    return ops.read(ops.context, address, width, value);
}

BOOL write_f(uint32_t host, uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
             uint32_t width, uint32_t value)
{
    uint32_t address = 0;
    pciIfaceHostOpsT ops{};
    if (!addressMake_f(bus, device, function, reg, width, &address) || !opsGet_f(host, &ops))
        return FALSE;
    return ops.write(ops.context, address, width, value);
}

template <typename valueT>
BOOL readAs_f(uint32_t host, uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
              valueT *value)
{
    if (value == nullptr)
        return FALSE;
    uint32_t word = 0;
    if (!read_f(host, bus, device, function, reg, sizeof(valueT), &word))
        return FALSE;
    *value = static_cast<valueT>(word);
    return TRUE;
}

}  // namespace

BOOL PciIfaceHostAccessSet(uint32_t host, const pciIfaceHostOpsT *ops)
{
    if (host >= PCI_IFACE_HOST_COUNT)
        return FALSE;
    if (ops != nullptr && (ops->read == nullptr || ops->write == nullptr))
        return FALSE;
    const std::lock_guard guard(lock_f);
    hosts_f[host] = ops != nullptr ? *ops : pciIfaceHostOpsT{};
    return TRUE;
}

uint32_t PciIfaceConfigAddress(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg)
{
    return bus << 16 | device << 11 | function << 8 | reg;
}

BOOL PciIfaceConfigAccessReadByte(uint32_t host, uint32_t bus, uint32_t device, uint32_t function,
                                  uint32_t reg, uint8_t *value)
{
    return readAs_f(host, bus, device, function, reg, value);
}

BOOL PciIfaceConfigAccessReadHalf(uint32_t host, uint32_t bus, uint32_t device, uint32_t function,
                                  uint32_t reg, uint16_t *value)
{
    return readAs_f(host, bus, device, function, reg, value);
}

BOOL PciIfaceConfigAccessReadWord(uint32_t host, uint32_t bus, uint32_t device, uint32_t function,
                                  uint32_t reg, uint32_t *value)
{
    return readAs_f(host, bus, device, function, reg, value);
}

BOOL PciIfaceConfigAccessWriteByte(uint32_t host, uint32_t bus, uint32_t device,
                                   uint32_t function, uint32_t reg, uint8_t value)
{
    return write_f(host, bus, device, function, reg, PCI_IFACE_WIDTH_BYTE, value);
}

BOOL PciIfaceConfigAccessWriteHalf(uint32_t host, uint32_t bus, uint32_t device,
                                   uint32_t function, uint32_t reg, uint16_t value)
{
    return write_f(host, bus, device, function, reg, PCI_IFACE_WIDTH_HALF, value);
}

BOOL PciIfaceConfigAccessWriteWord(uint32_t host, uint32_t bus, uint32_t device,
                                   uint32_t function, uint32_t reg, uint32_t value)
{
    return write_f(host, bus, device, function, reg, PCI_IFACE_WIDTH_WORD, value);
}
