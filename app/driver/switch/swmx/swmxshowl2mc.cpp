// The display of a device's layer-2 multicast group and VLAN flood entries:
// the forwarding table walked twice (a count, then the listing), each
// qualifying entry with the members of its group or VLAN flood entry.
#include "mono.h"
#include "swmxint.h"
#include "swmxl2mc.h"
#include "swmxshow.h"
#include "switchkit_reg.h"
#include "switchkit_tables.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint32_t FDB_ENTRY_BYTES = 16;
constexpr uint32_t FDB_WORDS = 4;
constexpr uint32_t VALID = 0x1;
constexpr uint32_t SKIP = 0x2;
constexpr uint32_t PRESENT_ABOVE = 7;
constexpr uint32_t LISTED_ANYWAY = 1U << 9;
constexpr uint32_t GROUP_FIRST = 4096;
constexpr uint32_t GROUP_MASK = 0x3FFF;
constexpr uint32_t GROUP_SHIFT = 16;
constexpr uint32_t PORT_WORD_SPLIT = 28;
constexpr uint32_t PORT_BIT_OFFSET = 4;
constexpr uint32_t MEM_HIGHEST_VID = 0;

bool present_f(uint32_t word0)
{
    return (word0 & VALID) != 0 && (word0 & SKIP) == 0 && word0 > PRESENT_ABOVE;
}

void macOf_f(const uint32_t *words, uint8_t *mac)
{
    mac[0] = static_cast<uint8_t>(words[1] >> 24);
    mac[1] = static_cast<uint8_t>(words[1] >> 16);
    mac[2] = static_cast<uint8_t>(words[1] >> 8);
    mac[3] = static_cast<uint8_t>(words[1]);
    mac[4] = static_cast<uint8_t>(words[0] >> 24);
    mac[5] = static_cast<uint8_t>(words[0] >> 16);
}

bool qualifies_f(const uint32_t *words)
{
    uint8_t mac[6];
    macOf_f(words, mac);
    return (mac[0] & 1) != 0 || (words[3] & LISTED_ANYWAY) != 0;
}

// The address of the group's member entry; false when the index falls
// outside its table.
bool memberAddress_f(const kitTablesInfoT &info, uint32_t group, uint32_t *address)
{
    if (group < GROUP_FIRST) {
        const uint32_t vlanEntries = swmxCfgMemoryGet(MEM_HIGHEST_VID) + 1;
        const auto index = static_cast<uint16_t>(info.vlanFirstIndex + group - vlanEntries);
        if (index >= vlanEntries)
            return false;
        *address = info.vlanBase + index * info.vlanEntrySize;
        return true;
    }
    const uint32_t index = group - GROUP_FIRST;
    if (index >= info.mcGroupEntries)
        return false;
    *address = info.mcGroupBase + index * info.mcGroupEntrySize;
    return true;
}

// One listed entry; the status of its member read.
GT_STATUS rowPrint_f(const swmxDynT *dyn, const kitTablesInfoT &info, utlPrintHandleT handle, uint32_t number,
                     const uint32_t *words)
{
    uint8_t mac[6];
    macOf_f(words, mac);
    const uint32_t vid = words[0] >> 4 & 0xFFF;
    const uint32_t group = words[2] >> GROUP_SHIFT & GROUP_MASK;
    utlPrint(handle, "%U ", number, -6);
    utlPrint(handle, "%E ", mac);
    utlPrint(handle, "%U", vid, -5);
    utlPrint(handle, "%U", group, -8);
    const auto device = static_cast<uint8_t>(dyn->devNum);
    uint32_t address = 0;
    uint32_t members[2] = {0, 0};
    GT_STATUS status = GT_BAD_PARAM;
    if (memberAddress_f(info, group, &address))
        status = hwPpReadRam(device, address, 2, members);
    if (status != GT_OK) {
        utlPrint(handle, "\r\nhwPpReadRegister failed: %U,%x,%u\r\n", number, -6, address, 8, status);
        return status;
    }
    switchPortMapT map{};
    uint32_t count = 0;
    for (uint32_t p = 0; p < info.portCount && p < SWITCH_DEV_PORT_MAX; ++p) {
        const uint32_t bit = p < PORT_WORD_SPLIT ? members[0] >> (p + PORT_BIT_OFFSET) & 1
                                                 : members[1] >> (p - PORT_WORD_SPLIT) & 1;
        const absPortNumT port = swmxDevicePortAbs(dyn, p);
        if (bit == 0 || port == SWITCH_PORT_NONE)
            continue;
        switchPortMapAddPort(&map, port);
        ++count;
    }
    utlPrint(handle, "%U", members[0] & 1, -8);
    utlPrint(handle, "%U ", count, -9);
    auto *text = static_cast<char *>(monoAppBufferGet());
    switchMakePortString(&map, text, MONO_APP_BUFFER_USER_SIZE);
    utlPrint(handle, "\r\n       Ports = %s\r\n", text);
    monoAppBufferFree(text);
    return GT_OK;
}

}  // namespace

int32_t swmxShowL2McGroupTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    kitTablesInfoT info{};
    if (dyn == nullptr || coreTablesInfoGet(static_cast<uint8_t>(dyn->devNum), &info) != GT_OK)
        return 1;
    const auto device = static_cast<uint8_t>(dyn->devNum);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "L2 Multicast Group and VLAN Broadcast table:\r\n%r\r\n", '-', RULER);
    GT_STATUS status = GT_OK;
    uint32_t total = 0;
    for (uint32_t index = 0; index < info.fdbEntries; ++index) {
        const uint32_t address = info.fdbBase + index * FDB_ENTRY_BYTES;
        uint32_t words[FDB_WORDS] = {};
        status = hwPpReadRegister(device, address, &words[0]);
        if (status != GT_OK) {
            utlPrint(handle, "hwPpReadRegister failed: %U,%x,%u\r\n", total, -6, address, 8, status);
            continue;
        }
        if (!present_f(words[0]))
            continue;
        status = hwPpReadRam(device, address, FDB_WORDS, words);
        if (status == GT_OK && qualifies_f(words))
            ++total;
    }
    utlPrint(handle, "\tTotal number of entries = %u\r\n%r\r\n\r\n", total, '-', RULER);
    if (first > info.mcGroupEntries) {
        utlPrint(handle, "Start entry is outside of the table\r\n");
        return 1;
    }
    utlPrint(handle, "Index  MAC               VID  MCGroup CPU_MEM NumPorts \r\n%rPORT_LIST\r\n%r\r\n", ' ', 7, '-',
             RULER);
    uint32_t number = 0;
    for (uint32_t index = 0; index < info.fdbEntries; ++index) {
        const uint32_t address = info.fdbBase + index * FDB_ENTRY_BYTES;
        uint32_t words[FDB_WORDS] = {};
        status = hwPpReadRegister(device, address, &words[0]);
        if (status != GT_OK) {
            utlPrint(handle, "%U second %x %u\r\n", number, -6, address, 8, status);
            continue;
        }
        if (!present_f(words[0]))
            continue;
        status = hwPpReadRam(device, address, FDB_WORDS, words);
        if (status != GT_OK || !qualifies_f(words))
            continue;
        const uint32_t n = number++;
        if (n < first)
            continue;
        if (count != 0 && n >= first + count)
            break;
        status = rowPrint_f(dyn, info, handle, n, words);
    }
    return static_cast<int32_t>(status);
}
