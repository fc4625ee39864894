// The on-chip host controller (type 0): its set-up and the probe of the
// devices on its bus.
#include "board_model.h"
#include "board_model_pci.h"
#include "pci_config.h"
#include "pci_controller.h"

namespace {

constexpr uint32_t windowPageShift_f = 12;
constexpr uint32_t outboundAttributes_f = 0x80044000;
constexpr uint32_t inboundAttributes_f = 0xA0F55000;
constexpr uint32_t inboundWindows_f[PCI_WINDOWS] = {BOARD_PCI_INBOUND1, BOARD_PCI_INBOUND2};
// The host bridge's BAR 0 maps the processor's configuration registers.
constexpr uint32_t bar0At_f = 0x10;
constexpr uint32_t bar0Value_f = BOARD_CCSR_BASE;
// Memory space, parity error response and SERR enable.
constexpr uint16_t commandBits_f = 0x0142;
constexpr uint32_t errorsEnabled_f = 0x7F8;
// The one place the probe reports absent without an access.
constexpr uint32_t unprobedDevice_f = 0x1F;
constexpr uint32_t unprobedFunction_f = 7;

void registerWrite_f(const pciControllerT &controller, uint32_t offset, uint32_t value)
{
    BoardBusWrite32(controller.base + offset, value);
}

void outboundSet_f(const pciControllerT &controller, uint32_t window, const pciWindowT &set)
{
    const uint32_t at = BoardPciOutbound(window + 1);
    const uint32_t page = set.address >> windowPageShift_f;
    registerWrite_f(controller, at + BOARD_PCI_OUTBOUND_TRANSLATION, page);
    registerWrite_f(controller, at + BOARD_PCI_OUTBOUND_EXTENDED, 0);
    registerWrite_f(controller, at + BOARD_PCI_OUTBOUND_BASE, page);
    registerWrite_f(controller, at + BOARD_PCI_OUTBOUND_ATTRIBUTES,
                    outboundAttributes_f | (set.sizeCode - 1));
}

void inboundSet_f(const pciControllerT &controller, uint32_t window, const pciWindowT &set)
{
    const uint32_t at = inboundWindows_f[window];
    const uint32_t page = set.address >> windowPageShift_f;
    registerWrite_f(controller, at + BOARD_PCI_INBOUND_TRANSLATION, page);
    registerWrite_f(controller, at + BOARD_PCI_INBOUND_BASE, page);
    registerWrite_f(controller, at + BOARD_PCI_INBOUND_EXTENDED, 0);
    registerWrite_f(controller, at + BOARD_PCI_INBOUND_ATTRIBUTES,
                    inboundAttributes_f | (set.sizeCode - 1));
}

}  // namespace

uint32_t PciHostSetup(const pciControllerT *controller)
{
    for (uint32_t window = 0; window < PCI_WINDOWS; ++window) {
        if (controller->outbound[window].sizeCode != 0)
            outboundSet_f(*controller, window, controller->outbound[window]);
    }
    PciWindowWrite32(controller->base, 0, 0, 0, bar0At_f, bar0Value_f);
    for (uint32_t window = 0; window < PCI_WINDOWS; ++window) {
        if (controller->inbound[window].sizeCode != 0)
            inboundSet_f(*controller, window, controller->inbound[window]);
    }
    uint16_t command = 0;
    PciWindowRead16(controller->base, 0, 0, 0, BOARD_PCI_COMMAND_AT, &command);
    PciWindowWrite16(controller->base, 0, 0, 0, BOARD_PCI_COMMAND_AT, command | commandBits_f);
    registerWrite_f(*controller, BOARD_PCI_ERROR_ENABLE, errorsEnabled_f);
    return 1;
}

uint32_t PciHostProbe(const pciControllerT *controller, const pciDeviceT *device)
{
    if (controller->index >= PCI_CONTROLLERS_MAX ||
        (device->device == unprobedDevice_f && device->function == unprobedFunction_f))
        return 0;
    uint32_t ids = 0;
    if (PciWindowRead32(controller->base, device->bus, device->function, device->device, 0,
                        &ids) != PCI_CONFIG_SUCCESS)
        return 0;
    return (ids >> 16) == device->deviceId && (ids & 0xFFFF) == device->vendorId ? 1 : 0;
}
