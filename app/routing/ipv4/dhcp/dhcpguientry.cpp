// GUI pages 4 and 7: one object per static entry, and one per address
// entry, ranges in name order and each range's entries by address. After
// each yield the walk finds its range again by name and goes on from the
// address after the last one shown, so neither a destroyed range nor a
// deleted entry is read.
#include <cstdint>

#include "dhcpcmd.h"
#include "dhcpgui.h"
#include "gui.h"
#include "guiobject.h"

namespace {

constexpr uint32_t PAGE_STATIC_f = 4;
constexpr uint32_t PAGE_ENTRIES_f = 7;

using builderT = void (*)(uint32_t row, const dhcpRangeT *range, const dhcpEntryT *entry);

// The range's first entry at or above `from` that the page shows.
const dhcpEntryT *entryFrom_f(const dhcpRangeT *range, uint64_t from, bool staticOnly)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, range->entries);
    while (const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&iterator))) {
        if (entry->address >= from && (!staticOnly || entry->type == DHCP_TYPE_STATIC))
            return entry;
    }
    return nullptr;
}

void entriesWalk_f(bool staticOnly, builderT build)
{
    uint32_t row = 0;
    for (const dhcpGuiNameT &name : dhcpGuiRangeNames()) {
        uint64_t from = 0;
        for (;;) {
            const dhcpRangeT *range = dhcpRangeFind(name.data());
            const dhcpEntryT *entry = range != nullptr ? entryFrom_f(range, from, staticOnly) : nullptr;
            if (entry == nullptr)
                break;
            from = uint64_t{entry->address} + 1;
            build(++row, range, entry);
            guiYieldCheck();
        }
    }
}

void staticBuild_f(uint32_t row, const dhcpRangeT *range, const dhcpEntryT *entry)
{
    uint8_t mac[DHCP_GUI_MAC_SIZE];
    dhcpGuiEntryMac(entry, mac);
    guiStartObject(DHCP_MODULE_ID, PAGE_STATIC_f);
    guiAddNumber(DHCP_GUI_FIELD_ROW, row);
    guiAddText(6, range->name);
    guiAddAddress(7, range->firstAddress);
    guiAddAddress(8, range->lastAddress);
    guiAddAddress(15, entry->address);
    guiAddMac(17, mac);
    dhcpGuiAddressBytes(44, entry->address);
    guiEndObject();
}

void expiryField_f(uint32_t field, const dhcpEntryT *entry)
{
    if (entry->leaseTime == DHCP_LEASE_INFINITE) {
        guiAddText(field, "never");
        return;
    }
    if (entry->state != DHCP_STATE_IN_USE) {
        guiAddText(field, "");
        return;
    }
    utlDateTimeT expiry = entry->leaseStart;
    dhcpDateTimeAddSeconds(&entry->leaseStart, &expiry, entry->leaseTime);
    guiAddTextf(field, "%D %T", &expiry, &expiry);
}

void entryBuild_f(uint32_t row, const dhcpRangeT *, const dhcpEntryT *entry)
{
    guiStartObject(DHCP_MODULE_ID, PAGE_ENTRIES_f);
    guiAddNumber(DHCP_GUI_FIELD_ROW, row);
    guiAddAddress(66, entry->address);
    if (entry->clientIdLength != 0) {
        uint8_t mac[DHCP_GUI_MAC_SIZE];
        dhcpGuiEntryMac(entry, mac);
        guiAddMac(67, mac);
    }
    guiAddText(68, dhcpEntryStateText(entry->state));
    guiAddText(69, dhcpEntryTypeText(entry->type));
    expiryField_f(70, entry);
    guiEndObject();
}

}  // namespace

void dhcpGuiStaticBuild()
{
    entriesWalk_f(true, staticBuild_f);
}

void dhcpGuiEntriesBuild()
{
    entriesWalk_f(false, entryBuild_f);
}
