// Displays of a device's hardware MAC table and its traffic-class COS
// marking and remarking tables, read straight from the chip.
#include "swmxmain.h"
#include "swmxshow.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint32_t ENTRY_BYTES = 16;
constexpr uint32_t VALID = 0x1;
constexpr uint32_t SKIP = 0x2;
constexpr uint32_t AGING = 0x4;
constexpr uint32_t TRUNK = 0x8;
constexpr uint32_t PRESENT_ABOVE = 7;
constexpr uint32_t STATIC = 0x100;
constexpr uint32_t VID_ARP = 4095;
constexpr uint32_t COS_ENTRIES = 64;
constexpr uint32_t REMARK_BLOCKS = 3;
constexpr uint32_t REMARK_SHORT_ENTRIES = 8;
constexpr uint32_t REMARK_SHORT_FIRST = 224;

bool shown_f(uint32_t first, uint32_t all)
{
    return (first & VALID) != 0 && first > PRESENT_ABOVE && (all != 0 || (first & SKIP) == 0);
}

// The OutPort column's port name: the device's own instance, found by its
// device number.
const char *outPortName_f(uint32_t device, uint32_t portOnDevice)
{
    const swmxDynT *owner = device < SWMX_MAX_DEVICES ? swmxDevTable[device] : nullptr;
    if (owner == nullptr || owner->switchInstPt == nullptr)
        return "      ";
    return swmxDevPortNameGet(owner->switchInstPt, portOnDevice);
}

void macRowPrint_f(utlPrintHandleT handle, uint32_t index, const uint32_t words[4], uint32_t all)
{
    const uint8_t mac[6] = {static_cast<uint8_t>(words[1] >> 24), static_cast<uint8_t>(words[1] >> 16),
                            static_cast<uint8_t>(words[1] >> 8),  static_cast<uint8_t>(words[1]),
                            static_cast<uint8_t>(words[0] >> 24), static_cast<uint8_t>(words[0] >> 16)};
    const uint32_t vid = words[0] >> 4 & 0xFFF;
    const uint32_t port = words[2] >> 8 & 0x3F;
    utlPrint(handle, "%U ", index, -6);
    utlPrint(handle, "%E ", mac);
    if (vid == VID_ARP)
        utlPrint(handle, " ARP  ");
    else
        utlPrint(handle, " %U", vid, -5);
    if ((mac[0] & 1) != 0)
        utlPrint(handle, "Vidx    ");
    else if ((words[0] & TRUNK) != 0)
        utlPrint(handle, "trunk%u  ", port);
    else
        utlPrint(handle, "%s  ", outPortName_f(words[2] & 0x7F, port));
    utlPrint(handle, " %U", (words[0] & SKIP) != 0 ? 1 : 0, -5);
    if ((words[3] & STATIC) != 0)
        utlPrint(handle, " -     ");
    else
        utlPrint(handle, " %U", (words[0] & AGING) != 0 ? 1 : 0, -6);
    utlPrint(handle, "%U", (words[0] & TRUNK) != 0 ? 1 : 0, -5);
    utlPrint(handle, "%U", words[2] & 0x7F, -4);
    utlPrint(handle, "%U", words[2] >> 16 & 0x3FFF, -7);
    utlPrint(handle, "%U\r\n", (words[3] & STATIC) != 0 ? 1 : 0, -5);
    if (all != 0)
        utlPrint(handle, "%x %x %x %x\r\n\r\n", words[3], 8, words[2], 8, words[1], 8, words[0], 8);
}

// One COS register as its columns; 1 when the read failed.
uint32_t cosRowPrint_f(utlPrintHandleT handle, uint8_t device, uint32_t address, uint32_t number)
{
    uint32_t value = 0;
    if (hwPpReadRegister(device, address, &value) != GT_OK)
        return 1;
    utlPrint(handle, "%U ", number, -5);
    utlPrint(handle, "  %U ", value & 0x3F, -3);
    utlPrint(handle, "  %U ", value >> 6 & 0x3, -6);
    utlPrint(handle, "  %U ", value >> 8 & 0x7, -12);
    utlPrint(handle, "  %U ", value >> 11 & 0x7, -8);
    utlPrint(handle, "  %U ", value >> 14 & 0x7, -5);
    utlPrint(handle, "  %u\r\n", value >> 17);
    return 0;
}

constexpr const char *COS_COLUMNS = "Entry  DSCP  DP  TrafficClass  VlanPriorityTag  Exp  UserDefined\r\n";

}  // namespace

void swmxShowMacAddressTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t start, uint32_t count, uint32_t all)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    uint32_t base = 0;
    uint32_t entries = 0;
    coreFdbTableAddrGet(device, &base, &entries);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "MAC address table:\r\n%r\r\n", '-', RULER);
    uint32_t total = 0;
    for (uint32_t index = 0; index < entries; ++index) {
        const uint32_t address = base + index * ENTRY_BYTES;
        uint32_t first = 0;
        const GT_STATUS status = hwPpReadRegister(device, address, &first);
        if (status != GT_OK) {
            utlPrint(handle, "%U first %x %u\r\n", total, -6, address, 8, status);
            continue;
        }
        total += shown_f(first, all) ? 1 : 0;
    }
    utlPrint(handle, "     Total number of entries = %u\r\n%r\r\n", total, '-', RULER);
    uint32_t found = entries;
    for (uint32_t index = start; index < entries && found == entries; ++index) {
        uint32_t first = 0;
        if (hwPpReadRegister(device, base + index * ENTRY_BYTES, &first) == GT_OK && shown_f(first, all))
            found = index;
    }
    if (start >= entries) {
        utlPrint(handle, "Specified entry is outside of the MAC table\r\n");
        return;
    }
    if (found != start)
        utlPrint(handle, "MAC entry at index = %u is not valid to display\r\n", start);
    if (found != entries)
        utlPrint(handle, "Display starts from index = %u\r\n", found);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "Index  MAC                VID  OutPort  Skip Aging Trunk Dev Vidx   Perm\r\n%r\r\n", '-', RULER);
    uint32_t rows = 0;
    for (uint32_t index = start; index < entries; ++index) {
        const uint32_t address = base + index * ENTRY_BYTES;
        uint32_t first = 0;
        const GT_STATUS status = hwPpReadRegister(device, address, &first);
        if (status != GT_OK) {
            utlPrint(handle, "%U second %x %u\r\n", rows, -6, address, 8, status);
            continue;
        }
        if (!shown_f(first, all))
            continue;
        uint32_t words[4] = {};
        hwPpReadBurst(device, address, words);
        macRowPrint_f(handle, index, words, all);
        ++rows;
        if (count != 0 && rows == count)
            break;
    }
    if (rows == 0)
        utlPrint(handle, "There are no MAC address entries to display\r\n");
    utlPrint(handle, "\r\n");
}

uint32_t swmxShowCosMarkingTable(const swmxDynT *dyn, utlPrintHandleT handle)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *registers = coreRegAddrGet(device);
    if (registers == nullptr)
        return 1;
    const uint32_t base = registers->cosMarking;
    utlPrint(handle, "COSMARKING table\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "Traffic Class COS marking table base address: %x\r\n\r\n", base, 8);
    utlPrint(handle, COS_COLUMNS);
    for (uint32_t entry = 0; entry < COS_ENTRIES; ++entry) {
        if (cosRowPrint_f(handle, device, base + 4 * entry, entry) != 0)
            return 1;
    }
    return 0;
}

uint32_t swmxShowCosRemarkingTable(const swmxDynT *dyn, utlPrintHandleT handle)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *registers = coreRegAddrGet(device);
    if (registers == nullptr)
        return 1;
    const uint32_t base = registers->cosRemarking;
    utlPrint(handle, "COSREMARKING table\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "\r\nTraffic Class COS Remarking table base address: %x\r\n", base, 8);
    utlPrint(handle, COS_COLUMNS);
    for (uint32_t block = 0; block < REMARK_BLOCKS; ++block) {
        for (uint32_t entry = 0; entry < COS_ENTRIES; ++entry) {
            if (cosRowPrint_f(handle, device, base + 0x100 * block + 4 * entry, COS_ENTRIES * block + entry) != 0)
                return 1;
        }
    }
    for (uint32_t block = 0; block < REMARK_BLOCKS; ++block) {
        for (uint32_t entry = 0; entry < REMARK_SHORT_ENTRIES; ++entry) {
            if (cosRowPrint_f(handle, device, base + 0x380 + 0x20 * block + 4 * entry,
                              REMARK_SHORT_FIRST + REMARK_SHORT_ENTRIES * block + entry) != 0)
                return 1;
        }
    }
    return 0;
}
