// The PCI devices' register calls as configuration accesses.
#include "pci_device.h"

#include "board_model_pci.h"
#include "board_pci_device.h"
#include "pci_config.h"
#include "pci_described.h"
#include "pci_interface.h"

namespace {

constexpr uint32_t controllerCount_f = PCI_CONFIG_CHANNEL_COUNT;
// The top four bits of the address word refuse the access; bits 26-27 are
// not looked at.
constexpr uint32_t refusedBits_f = 0xF0000000;

struct pciAccessT {
    uint32_t base;   // the controller's register block
    uint32_t bytes;  // 1, 2 or 4
    uint32_t bus;
    uint32_t device;
    uint32_t function;
    uint32_t reg;  // aligned to the width
};

BOOL accessDecode_f(uint32_t controller, uint32_t word, pciAccessT *access)
{
    const uint32_t width = word >> PCI_CONFIG_WIDTH_SHIFT & PCI_CONFIG_WIDTH_MASK;
    if (controller >= controllerCount_f || (word & refusedBits_f) != 0 ||
        width > PCI_CONFIG_WIDTH_32)
        return FALSE;
    access->base = BoardPciBase(controller);
    access->bytes = 1u << width;
    access->bus = word >> PCI_CONFIG_BUS_SHIFT & PCI_CONFIG_BUS_MASK;
    access->device = word >> PCI_CONFIG_DEVICE_SHIFT & PCI_CONFIG_DEVICE_MASK;
    access->function = word >> PCI_CONFIG_FUNCTION_SHIFT & PCI_CONFIG_FUNCTION_MASK;
    access->reg = word & PCI_CONFIG_REGISTER_MASK & ~(access->bytes - 1);
    return TRUE;
}

// The decoded parts are in range, so the window takes every access.
uint32_t windowRead_f(const pciAccessT &access)
{
    if (access.bytes == 1) {
        uint8_t byte = 0;
        PciWindowRead8(access.base, access.bus, access.function, access.device, access.reg,
                       &byte);
        return byte;
    }
    if (access.bytes == 2) {
        uint16_t half = 0;
        PciWindowRead16(access.base, access.bus, access.function, access.device, access.reg,
                        &half);
        return half;
    }
    uint32_t word = 0;
    PciWindowRead32(access.base, access.bus, access.function, access.device, access.reg,
                    &word);
    return word;
}

void windowWrite_f(const pciAccessT &access, uint32_t value)
{
    if (access.bytes == 1)
        PciWindowWrite8(access.base, access.bus, access.function, access.device, access.reg,
                        static_cast<uint8_t>(value));
    else if (access.bytes == 2)
        PciWindowWrite16(access.base, access.bus, access.function, access.device, access.reg,
                         static_cast<uint16_t>(value));
    else
        PciWindowWrite32(access.base, access.bus, access.function, access.device, access.reg,
                         value);
}

BOOL described_f(uint32_t controller, const pciAccessT &access, uint32_t *value)
{
    return PciDescribedRead(controller, access.bus, access.device, access.function, access.reg,
                            access.bytes, value);
}

uint32_t controllerOf_f(void *model) { return *static_cast<const uint32_t *>(model); }

osErrorT modelRead_f(void *model, uint32_t reg, uint32_t *value)
{
    return PciDeviceRegisterRead(controllerOf_f(model), reg, value);
}

osErrorT modelWrite_f(void *model, uint32_t reg, uint32_t value)
{
    return PciDeviceRegisterWrite(controllerOf_f(model), reg, value);
}

constexpr osDeviceModelT access_f = {modelRead_f, modelWrite_f, nullptr, nullptr};

}  // namespace

osErrorT PciDeviceRegisterRead(uint32_t controller, uint32_t word, uint32_t *value)
{
    pciAccessT access{};
    if (value == nullptr || !accessDecode_f(controller, word, &access))
        return Failure;
    if (!described_f(controller, access, value))
        *value = windowRead_f(access);
    return Success;
}

osErrorT PciDeviceRegisterWrite(uint32_t controller, uint32_t word, uint32_t value)
{
    pciAccessT access{};
    if (!accessDecode_f(controller, word, &access))
        return Failure;
    uint32_t unused = 0;
    if (!described_f(controller, access, &unused))
        windowWrite_f(access, value);
    return Success;
}

void PciDeviceAccessInstall() { BoardPciDeviceAccessSet(&access_f); }
