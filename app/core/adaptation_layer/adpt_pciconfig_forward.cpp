// Configuration forwarders: the callback form other layers take, over the
// PCI access layer, always on bus 0.
#include "adpt_pciconfig.h"
#include "pci_interface.h"

namespace {

constexpr uint32_t BUS_f = 0;

}  // namespace

BOOL pciConfigReadByte(void *, uint32_t host, uint32_t device, uint32_t function, uint32_t reg,
                       uint8_t *value)
{
    return PciIfaceConfigAccessReadByte(host, BUS_f, device, function, reg, value);
}

BOOL pciConfigReadHalf(void *, uint32_t host, uint32_t device, uint32_t function, uint32_t reg,
                       uint16_t *value)
{
    return PciIfaceConfigAccessReadHalf(host, BUS_f, device, function, reg, value);
}

BOOL pciConfigReadWord(void *, uint32_t host, uint32_t device, uint32_t function, uint32_t reg,
                       uint32_t *value)
{
    return PciIfaceConfigAccessReadWord(host, BUS_f, device, function, reg, value);
}

BOOL pciConfigWriteByte(void *, uint32_t host, uint32_t device, uint32_t function, uint32_t reg,
                        uint8_t value)
{
    return PciIfaceConfigAccessWriteByte(host, BUS_f, device, function, reg, value);
}

BOOL pciConfigWriteHalf(void *, uint32_t host, uint32_t device, uint32_t function, uint32_t reg,
                        uint16_t value)
{
    return PciIfaceConfigAccessWriteHalf(host, BUS_f, device, function, reg, value);
}

BOOL pciConfigWriteWord(void *, uint32_t host, uint32_t device, uint32_t function, uint32_t reg,
                        uint32_t value)
{
    return PciIfaceConfigAccessWriteWord(host, BUS_f, device, function, reg, value);
}
