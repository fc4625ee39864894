// The forwarding database as the kit holds it in software: filtered by
// VLAN, MAC, ports and status, and dumped by table index; and the rate
// rounding of the DLF limit.
#include <array>
#include <cstring>

#include "cmd.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "swmxshowfdb.h"
#include "switchkit_fdb.h"
#include "switchkit_mcgroup.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint16_t FIRST_VID = 1;
constexpr uint16_t LAST_VID = 4095;
constexpr uint32_t STATUS_STATIC = 1;
constexpr uint32_t STATUS_AGED_DYNAMIC = 2;
constexpr uint32_t TARGET_BYTE = 0xFF;
constexpr uint32_t TARGET_ID_MASK = 0xFFFF;
constexpr uint32_t RATE_STEP = 100;

// A requested status matches 2 as 0.
uint32_t statusOf_f(uint32_t status)
{
    return status == STATUS_AGED_DYNAMIC ? 0 : status;
}

switchInstanceT *instanceOfDevice_f(uint32_t device)
{
    const swmxDynT *dyn = swmxDevDyn(device);
    return dyn != nullptr ? dyn->switchInstPt : nullptr;
}

absPortNumT entryPort_f(const gfdbEntryT &entry)
{
    if ((entry.target & SWMX_TRUNK_WORD) != 0)
        return SWITCH_PORT_NONE;
    const switchInstanceT *instance = instanceOfDevice_f(entry.target >> 8 & TARGET_BYTE);
    const uint32_t port = entry.target & TARGET_BYTE;
    return instance != nullptr && port < SWITCH_DEV_PORT_MAX ? instance->absPort[port] : SWITCH_PORT_NONE;
}

bool matches_f(const swmxFdbFilterT &filter, const gfdbEntryT &entry)
{
    if (filter.useVlan && entry.vid != filter.vid)
        return false;
    if (filter.useMac && std::memcmp(entry.macAddr, filter.mac, sizeof entry.macAddr) != 0)
        return false;
    if (filter.usePortMap && switchPortMapIsMember(&filter.portMap, entryPort_f(entry)) == 0)
        return false;
    return !filter.useStatus || statusOf_f(entry.status) == filter.status;
}

// The Port/Vidx column: a group's VIDX, a trunk, or the port's name (or
// "uplink" for another device's unicast port when asked).
void portColumn_f(utlPrintHandleT handle, const gfdbEntryT &entry, const swmxDynT *uplinkOf)
{
    constexpr int32_t WIDTH = 10;
    switchKitMcMacT mac{};
    std::memcpy(mac.data(), entry.macAddr, mac.size());
    uint16_t vidx = 0;
    if ((entry.macAddr[0] & 1) != 0 && gmcGetVidxGroup(mac, entry.vid, &vidx) == GT_OK) {
        utlPrint(handle, "%U", static_cast<uint32_t>(vidx), -WIDTH);
        return;
    }
    if ((entry.target & SWMX_TRUNK_WORD) != 0) {
        utlPrint(handle, "trunk%u    ", entry.target & TARGET_ID_MASK);
        return;
    }
    const uint32_t device = entry.target >> 8 & TARGET_BYTE;
    const uint32_t port = entry.target & TARGET_BYTE;
    if (uplinkOf != nullptr && (entry.macAddr[0] & 1) == 0 && port != SWMX_CPU_PORT && device != uplinkOf->devNum) {
        utlPrint(handle, "%w", "uplink", WIDTH);
        return;
    }
    const switchInstanceT *instance = instanceOfDevice_f(device);
    utlPrint(handle, "%w", instance != nullptr ? swmxDevPortNameGet(instance, port) : "", WIDTH);
}

void entryLine_f(utlPrintHandleT handle, const gfdbEntryT &entry, const swmxDynT *uplinkOf)
{
    utlPrint(handle, "  %U %E  ", static_cast<uint32_t>(entry.vid), -4, entry.macAddr);
    portColumn_f(handle, entry, uplinkOf);
    utlPrint(handle, "%s      %u\r\n", entry.status == STATUS_STATIC ? "static " : "dynamic", entry.daRoute);
}

bool vlanInChip_f(uint16_t vid)
{
    uint32_t exists = 0;
    return gvlnVlanExists(vid, &exists) == GT_OK && exists != 0;
}

}  // namespace

GT_STATUS swmxFdbSWTableWalk(switchInstanceT *, utlPrintHandleT handle, const swmxFdbFilterT &filter, uint32_t *count,
                             bool countOnly)
{
    uint16_t vid = filter.useVlan ? static_cast<uint16_t>(filter.vid) : FIRST_VID;
    uint32_t matched = 0;
    gfdbEntryT entry{};
    GT_STATUS status = gfdbGetVlanFirst(vid, &entry);
    while (status == GT_NO_MORE && vid < LAST_VID)
        status = gfdbGetVlanFirst(++vid, &entry);
    // The walk goes on from the entry last shown, so the display may wait
    // for its reader between entries while the table changes.
    while (status == GT_OK) {
        if (matches_f(filter, entry)) {
            ++matched;
            if (!countOnly) {
                entryLine_f(handle, entry, nullptr);
                if (cmdOutputPace(handle) == 0)
                    break;
            }
        }
        const std::array<uint8_t, 6> last = {entry.macAddr[0], entry.macAddr[1], entry.macAddr[2],
                                             entry.macAddr[3], entry.macAddr[4], entry.macAddr[5]};
        status = gfdbGetVlanNext(vid, last.data(), &entry);
        // The walk goes on in the next VLAN the chips hold.
        while (status == GT_NO_MORE && vid < LAST_VID) {
            ++vid;
            if (vid < LAST_VID && !vlanInChip_f(vid))
                continue;
            status = gfdbGetVlanFirst(vid, &entry);
        }
    }
    if (count != nullptr)
        *count = matched;
    return status;
}

void swmxShowFdbSWTable(switchInstanceT *instance, utlPrintHandleT handle, const swmxFdbFilterT &filter)
{
    uint32_t total = 0;
    swmxFdbSWTableWalk(instance, handle, filter, &total, true);
    utlPrint(handle, "\r\nSwitch Forwarding Database (software)\r\n");
    utlPrint(handle, "  Total number of entries = %u\r\n%r\r\n", total, '-', RULER);
    utlPrint(handle, "  VLAN MAC Address        Port/Vidx Status       daRoute\r\n%r\r\n", '-', RULER);
    if (filter.useVlan && filter.useMac) {
        gfdbEntryT entry{};
        if (gfdbGetEntry(GT_FDB_READ_EXACT, static_cast<uint16_t>(filter.vid), filter.mac, &entry) != GT_OK) {
            utlPrint(handle, "No MAC shadow entries to display\r\n");
            return;
        }
        if (filter.usePortMap && switchPortMapIsMember(&filter.portMap, entryPort_f(entry)) == 0) {
            utlPrint(handle, "    Entry found. But port doesn't match the specified portlist\r\n");
            return;
        }
        if (filter.useStatus && statusOf_f(entry.status) != filter.status) {
            utlPrint(handle, "    Entry found. But status doesn't match.\r\n");
            return;
        }
        entryLine_f(handle, entry, swmxDynGet(instance));
        return;
    }
    uint32_t shown = 0;
    if (swmxFdbSWTableWalk(instance, handle, filter, &shown, false) == GT_NO_MORE && shown == 0)
        utlPrint(handle, "No MAC shadow entries to display\r\n");
}

void swmxShowFdbSWTableByIndex(const swmxDynT *, utlPrintHandleT handle, uint32_t first, uint32_t number)
{
    uint32_t size = 0;
    if (gfdbGetTableSize(&size) != GT_OK)
        return;
    if (first > size) {
        utlPrint(handle, "\r\nEntry specified outside of the table size (%u)\r\n\r\n", size);
        return;
    }
    uint32_t used = 0;
    uint32_t firstUsed = size;
    for (uint32_t index = 0; index < size; ++index) {
        uint32_t usage = 0;
        gfdbEntryT entry{};
        if (gfdbGetEntryByIndex(index, &usage, &entry) == GT_OK && usage != GT_FDB_USAGE_UNUSED) {
            if (used == 0)
                firstUsed = index;
            ++used;
        }
    }
    utlPrint(handle, "\r\nFDB table (software MAC table)\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "     Total number of entries = %u\r\n", used);
    if (used == 0) {
        utlPrint(handle, "No FDB table entries to display\r\n%r\r\n", '-', RULER);
        return;
    }
    utlPrint(handle, "     The first entry index   = %u\r\n%r\r\n", firstUsed, '-', RULER);
    utlPrint(handle, "  Index  VLAN MAC                Port/Vidx Status Usage     daRoute thrashToken\r\n%r\r\n", '-',
             RULER);
    const uint32_t from = first > 0 && first - 1 > firstUsed ? first - 1 : firstUsed;
    uint32_t shown = 0;
    for (uint32_t index = from; index < size && (number == 0 || shown < number); ++index) {
        uint32_t usage = 0;
        gfdbEntryT entry{};
        if (gfdbGetEntryByIndex(index, &usage, &entry) != GT_OK || usage == GT_FDB_USAGE_UNUSED)
            continue;
        const char *usageText = usage == GT_FDB_USAGE_MAC       ? "MAC    "
                                : usage == GT_FDB_USAGE_MAC_ARP ? "MAC/ARP"
                                : usage == GT_FDB_USAGE_ARP     ? "ARP    "
                                                                : "Invalid";
        utlPrint(handle, "  %U %U %E  ", index, -6, static_cast<uint32_t>(entry.vid), -4, entry.macAddr);
        portColumn_f(handle, entry, nullptr);
        utlPrint(handle, "%s    %s   %u       ", entry.status == STATUS_STATIC ? "sta" : "dyn", usageText,
                 entry.daRoute);
        utlPrint(handle, "%u\r\n", index < SWMX_THRASH_TOKENS ? static_cast<uint32_t>(swmxThrashTokens_g[index]) : 0);
        ++shown;
    }
    if (shown == 0)
        utlPrint(handle, "No FDB table entries to display\r\n");
}

uint32_t swmxRateRoundUp(uint32_t *rate)
{
    if (rate == nullptr || *rate % RATE_STEP == 0)
        return 0;
    *rate = (*rate / RATE_STEP + 1) * RATE_STEP;
    return 1;
}
