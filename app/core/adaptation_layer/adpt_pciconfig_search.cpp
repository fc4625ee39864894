// The walk of the hosts' buses: the search for a device by its vendor and
// device identifiers, and the list of the functions present.
#include "adpt_pciconfig.h"
#include "pci_interface.h"

namespace {

constexpr uint32_t BUS_f = 0;
constexpr uint32_t REG_ID_f = 0x00;           // vendor (low half), device (high half)
constexpr uint32_t REG_HEADER_TYPE_f = 0x0E;
constexpr uint8_t HEADER_MULTI_FUNCTION_f = 0x80;
constexpr uint32_t ID_ABSENT_f = 0xFFFFFFFF;

static_assert(PCI_FUNCTIONS_PER_DEVICE == PCI_IFACE_FUNCTION_MAX + 1);

// Called for each function the walk finds present; true ends the walk.
using presentVisitT = bool (*)(void *context, const pciLocationT &location, uint32_t id);

bool multiFunction_f(uint32_t host, uint32_t device)
{
    uint8_t headerType = 0;
    return PciIfaceConfigAccessReadByte(host, BUS_f, device, 0, REG_HEADER_TYPE_f, &headerType) &&
           (headerType & HEADER_MULTI_FUNCTION_f) != 0;
}

// The device's functions, in order; true when a visit ended the walk. The
// header type is read only after a function 0 whose visit went on.
bool deviceWalk_f(presentVisitT visit, void *context, uint32_t host, uint32_t device)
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
        if (visit(context, {host, device, f}, id))
            return true;
        if (f == 0 && !multiFunction_f(host, device))
            return false;
    }
    return false;
}

// Every present host's devices but its own slot; true when a visit ended
// the walk.
bool presentWalk_f(presentVisitT visit, void *context)
{
    for (uint32_t host = 0; host < PCI_HOST_COUNT; ++host) {
        const pciHostT *record = pciHostGet(host);
        if (record == nullptr)
            continue;
        for (uint32_t slot = 0; slot <= PCI_IFACE_DEVICE_MAX; ++slot) {
            if (slot != record->desc.ownSlot && deviceWalk_f(visit, context, host, slot))
                return true;
        }
    }
    return false;
}

// What a search wants, how many matches it still has to pass, and where it
// found the one wanted.
struct searchT {
    uint16_t vendor;
    uint16_t device;
    uint32_t remaining;
    pciLocationT found;
};

// True when the function is the one wanted, after counting it down.
bool searchVisit_f(void *context, const pciLocationT &location, uint32_t id)
{
    auto &search = *static_cast<searchT *>(context);
    if ((id & 0xFFFF) != search.vendor || id >> 16 != search.device || --search.remaining != 0)
        return false;
    search.found = location;
    return true;
}

// Where the list goes, and whether a function found no room.
struct listT {
    pciPresentT *present;
    uint32_t room;
    uint32_t count;
    bool full;
};

bool listVisit_f(void *context, const pciLocationT &location, uint32_t id)
{
    auto &list = *static_cast<listT *>(context);
    if (list.count == list.room) {
        list.full = true;
        return true;
    }
    list.present[list.count++] = {location, id};
    return false;
}

}  // namespace

BOOL pciDeviceFind(uint16_t vendor, uint16_t device, uint32_t instance, pciLocationT *found)
{
    if (found == nullptr || instance == 0)
        return FALSE;
    searchT search = {vendor, device, instance, {}};
    if (!presentWalk_f(searchVisit_f, &search))
        return FALSE;
    *found = search.found;
    return TRUE;
}

BOOL pciPresentList(pciPresentT *present, uint32_t room, uint32_t *count)
{
    if (present == nullptr || count == nullptr)
        return FALSE;
    listT list = {present, room, 0, false};
    presentWalk_f(listVisit_f, &list);
    *count = list.count;
    return list.full ? FALSE : TRUE;
}
