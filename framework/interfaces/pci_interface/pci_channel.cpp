// PCI configuration access through the PCI driver's device channels: one
// channel register read or write per access, its register number the
// configuration address word. Each access takes the calling thread's
// channel, so that the application's other framework threads (the command
// shell) reach configuration space as Main does.
#include <atomic>

#include "pci_interface.h"
#include "svr_device.h"

namespace {

struct pciChannelT {
    svrHandleT handle;
    const svrDeviceApiT *api;
};

// Set once by PciDeviceChannelsOpen; every access fails until then.
std::atomic<bool> opened_f{false};

// The calling thread's channel; FALSE for another channel number, before
// the channels are open, or on a thread that cannot have one.
bool channelGet_f(uint32_t channel, pciChannelT *open)
{
    return channel < PCI_CONFIG_CHANNEL_COUNT && opened_f.load() &&
           SvrPciDeviceChannelGet(channel, &open->handle, &open->api) == SVR_STATUS_SUCCESS;
}

uint32_t configRead_f(uint32_t channel, uint32_t width, uint32_t bus, uint32_t device,
                      uint32_t function, uint32_t reg, uint32_t *value)
{
    pciChannelT open{};
    if (!channelGet_f(channel, &open))
        return 0;
    uint32_t result = 0;
    if (open.api->DeviceChannelRegisterRead(
            open.handle, PciConfigAddressWord(width, bus, device, function, reg), &result) !=
        SVR_STATUS_SUCCESS)
        return 0;
    *value = result;
    return 1;
}

uint32_t configWrite_f(uint32_t channel, uint32_t width, uint32_t bus, uint32_t device,
                       uint32_t function, uint32_t reg, uint32_t value)
{
    pciChannelT open{};
    if (!channelGet_f(channel, &open))
        return 0;
    return open.api->DeviceChannelRegisterWrite(
               open.handle, PciConfigAddressWord(width, bus, device, function, reg), value) ==
                   SVR_STATUS_SUCCESS
               ? 1
               : 0;
}

template <typename valueT>
uint32_t configReadAs_f(uint32_t channel, uint32_t width, uint32_t bus, uint32_t device,
                        uint32_t function, uint32_t reg, valueT *value)
{
    uint32_t result = 0;
    if (value == nullptr || configRead_f(channel, width, bus, device, function, reg, &result) == 0)
        return 0;
    *value = static_cast<valueT>(result);
    return 1;
}

// The width code of an access of `bytes` bytes.
uint32_t widthCode_f(uint32_t bytes)
{
    if (bytes == PCI_IFACE_WIDTH_BYTE)
        return PCI_CONFIG_WIDTH_8;
    return bytes == PCI_IFACE_WIDTH_HALF ? PCI_CONFIG_WIDTH_16 : PCI_CONFIG_WIDTH_32;
}

// The hosts' access routines of PciIfaceConfigAccess: the context is the
// channel, the address bus << 16 | device << 11 | function << 8 | register.
BOOL hostRead_f(uintptr_t context, uint32_t address, uint32_t width, uint32_t *value)
{
    uint32_t result = 0;
    if (configRead_f(static_cast<uint32_t>(context), widthCode_f(width), address >> 16,
                     address >> 11, address >> 8, address, &result) == 0)
        return FALSE;
    *value = result;
    return TRUE;
}

BOOL hostWrite_f(uintptr_t context, uint32_t address, uint32_t width, uint32_t value)
{
    return configWrite_f(static_cast<uint32_t>(context), widthCode_f(width), address >> 16,
                         address >> 11, address >> 8, address, value) != 0
               ? TRUE
               : FALSE;
}

}  // namespace

svrStatusT PciDeviceChannelsOpen()
{
    const svrStatusT status = SvrPciInterruptsRegister();
    if (status != SVR_STATUS_SUCCESS && status != SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE)
        return status;
    for (uint32_t channel = 0; channel < PCI_CONFIG_CHANNEL_COUNT; ++channel) {
        pciChannelT opened{};
        const svrStatusT found = SvrPciDeviceChannelGet(channel, &opened.handle, &opened.api);
        if (found != SVR_STATUS_SUCCESS)
            return found;
    }
    opened_f.store(true);
    for (uint32_t channel = 0; channel < PCI_CONFIG_CHANNEL_COUNT; ++channel) {
        const pciIfaceHostOpsT host = {hostRead_f, hostWrite_f, channel};
        PciIfaceHostAccessSet(channel, &host);
    }
    return SVR_STATUS_SUCCESS;
}

uint32_t PciConfigRead8(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                        uint32_t reg, uint8_t *value)
{
    return configReadAs_f(channel, PCI_CONFIG_WIDTH_8, bus, device, function, reg, value);
}

uint32_t PciConfigRead16(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                         uint32_t reg, uint16_t *value)
{
    return configReadAs_f(channel, PCI_CONFIG_WIDTH_16, bus, device, function, reg, value);
}

uint32_t PciConfigRead32(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                         uint32_t reg, uint32_t *value)
{
    return configReadAs_f(channel, PCI_CONFIG_WIDTH_32, bus, device, function, reg, value);
}

uint32_t PciConfigWrite8(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                         uint32_t reg, uint8_t value)
{
    return configWrite_f(channel, PCI_CONFIG_WIDTH_8, bus, device, function, reg, value);
}

uint32_t PciConfigWrite16(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                          uint32_t reg, uint16_t value)
{
    return configWrite_f(channel, PCI_CONFIG_WIDTH_16, bus, device, function, reg, value);
}

uint32_t PciConfigWrite32(uint32_t channel, uint32_t bus, uint32_t device, uint32_t function,
                          uint32_t reg, uint32_t value)
{
    return configWrite_f(channel, PCI_CONFIG_WIDTH_32, bus, device, function, reg, value);
}
