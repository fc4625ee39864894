// The search of the hosts' buses for a device by its vendor and device
// identifiers.
#include "adpt_pciconfig.h"
#include "pci_interface.h"

namespace {

constexpr uint32_t BUS_f = 0;
constexpr uint32_t REG_ID_f = 0x00;           // vendor (low half), device (high half)
constexpr uint32_t REG_HEADER_TYPE_f = 0x0E;
constexpr uint8_t HEADER_MULTI_FUNCTION_f = 0x80;
constexpr uint32_t ID_ABSENT_f = 0xFFFFFFFF;

// What a search wants and how many matches it still has to pass.
struct searchT {
    uint16_t vendor;
    uint16_t device;
    uint32_t remaining;
};

// TRUE when the function is the one wanted, after counting it down.
bool functionMatches_f(searchT &search, uint32_t id)
{
    if ((id & 0xFFFF) != search.vendor || id >> 16 != search.device)
        return false;
    return --search.remaining == 0;
}

bool multiFunction_f(uint32_t host, uint32_t device)
{
    uint8_t headerType = 0;
    return PciIfaceConfigAccessReadByte(host, BUS_f, device, 0, REG_HEADER_TYPE_f, &headerType) &&
           (headerType & HEADER_MULTI_FUNCTION_f) != 0;
}

// The device's functions: TRUE with *function when the wanted one is here.
bool deviceSearch_f(searchT &search, uint32_t host, uint32_t device, uint32_t *function)
{
    for (uint32_t f = 0; f <= PCI_IFACE_FUNCTION_MAX; ++f) {
        uint32_t id = ID_ABSENT_f;
        if (!PciIfaceConfigAccessReadWord(host, BUS_f, device, f, REG_ID_f, &id))
            id = ID_ABSENT_f;
        if (id == ID_ABSENT_f) {
            if (f == 0)
                return false;
            continue;
        }
        if (functionMatches_f(search, id)) {
            *function = f;
            return true;
        }
        if (f == 0 && !multiFunction_f(host, device))
            return false;
    }
    return false;
}

}  // namespace

BOOL pciDeviceFind(uint16_t vendor, uint16_t device, uint32_t instance, pciLocationT *found)
{
    if (found == nullptr || instance == 0)
        return FALSE;
    searchT search = {vendor, device, instance};
    for (uint32_t host = 0; host < PCI_HOST_COUNT; ++host) {
        const pciHostT *record = pciHostGet(host);
        if (record == nullptr)
            continue;
        for (uint32_t slot = 0; slot <= PCI_IFACE_DEVICE_MAX; ++slot) {
            uint32_t function = 0;
            if (slot != record->desc.ownSlot && deviceSearch_f(search, host, slot, &function)) {
                *found = {host, slot, function};
                return TRUE;
            }
        }
    }
    return FALSE;
}
