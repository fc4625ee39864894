// The PCL profile table display: per profile entry (a profile and a packet
// type) the flow template configuration and the byte selectors of the flow
// select template, read from the device's registers.
#include <array>

#include "switchkit_pce.h"
#include "switchkit_reg.h"
#include "switrace.h"
#include "swmxint.h"
#include "swmxpclshow.h"
#include "swmxpclmint.h"
#include "swmxpclshowint.h"

namespace {

constexpr uint32_t TEMPLATE_WORDS = 12;
constexpr uint32_t TEMPLATE_BYTES = TEMPLATE_WORDS * 4;
constexpr uint32_t SELECTORS = 20;
constexpr uint32_t SELECTOR_BITS = 13;
// Seven selectors fill the low 91 bits of each group of four words.
constexpr uint32_t SELECTORS_PER_GROUP = 7;
constexpr uint32_t GROUP_GAP_BITS = 37;
constexpr uint32_t ENTRIES_PER_REGISTER = 4;
constexpr uint32_t ENTRIES_PER_PROFILE = 8;
constexpr uint32_t HEX_WORD = 8;

constexpr const char *ENTRY_PACKET_TYPES[ENTRIES_PER_PROFILE] = {
    "TCP", "UDP", "MPLS", "IPV4_FRAGMENT", "IPV4_OTHER", "ETH", "OTHER", "IPV6",
};

using templateT = std::array<uint32_t, TEMPLATE_WORDS>;

struct profileEntryT {
    uint32_t configuration;
    templateT words;
};

bool entryRead_f(uint8_t devNum, const kitPclDeviceTablesT &tables, uint32_t entry, profileEntryT *read)
{
    if (hwPpGetRegField(devNum, tables.profileRegisterBase + 4 * (entry / ENTRIES_PER_REGISTER),
                        8 * (entry % ENTRIES_PER_REGISTER), 8, &read->configuration) != GT_OK)
        return false;
    for (uint32_t word = 0; word < TEMPLATE_WORDS; ++word) {
        if (hwPpReadRegister(devNum, tables.flowSelectTemplateBase + TEMPLATE_BYTES * entry + 4 * word,
                             &read->words[word]) != GT_OK)
            return false;
    }
    return true;
}

// Selector i of a template; one that crosses a word boundary continues in
// bit 0 of the next word.
uint32_t selector_f(const templateT &words, uint32_t i)
{
    const uint32_t start = SELECTOR_BITS * i + GROUP_GAP_BITS * (i / SELECTORS_PER_GROUP);
    const uint32_t word = start / 32;
    uint64_t pair = words[word];
    if (word + 1 < TEMPLATE_WORDS)
        pair |= uint64_t{words[word + 1]} << 32;
    return static_cast<uint32_t>(pair >> start % 32) & ((1u << SELECTOR_BITS) - 1);
}

const char *truth_f(uint32_t byte, uint32_t bit)
{
    return (byte >> bit & 1) != 0 ? "TRUE" : "FALSE";
}

void entryShow_f(utlPrintHandleT handle, uint32_t entry, const profileEntryT &read)
{
    utlPrint(handle, "%u) Profile %u, Packet type ", entry, entry / ENTRIES_PER_PROFILE);
    utlPrint(handle, "%s", ENTRY_PACKET_TYPES[entry % ENTRIES_PER_PROFILE]);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "  Flow template configuration: raw data = 0x%x\r\n", read.configuration, HEX_WORD);
    utlPrint(handle, "    inclVid     inclFT      inclInLif   KeySize\r\n");
    utlPrint(handle, "    %s       %s       %s       %u\r\n", truth_f(read.configuration, 7),
             truth_f(read.configuration, 6), truth_f(read.configuration, 5), read.configuration & 0x1F);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "  Flow select template, raw data:");
    for (uint32_t word = 0; word < TEMPLATE_WORDS; ++word) {
        if (word % 4 == 0)
            utlPrint(handle, "\r\n  ");
        utlPrint(handle, "  %x", read.words[word], HEX_WORD);
    }
    utlPrint(handle, "\r\n");
    for (uint32_t i = 0; i < SELECTORS; ++i) {
        const uint32_t selector = selector_f(read.words, i);
        if ((selector & 1) != 0)
            utlPrint(handle, "    byte %u, offsetType %u, offset %u\r\n", i, selector >> 1 & 0x7,
                     selector >> 4 & 0xFF);
    }
    utlPrint(handle, "\r\n\r\n");
}

}  // namespace

int32_t swmxShowPCLProfileTable(const swmxDynT *device, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    if (device == nullptr)
        return SWMX_PCL_SHOW_NO_DEVICE;
    const swmxPclShowDeviceT shown = swmxPclShowDeviceGet(*device);
    utlPrint(handle, "\r\nPCL PROFILE HW table      Family %u     Instance %u\r\n%r\r\n", shown.family,
             shown.instance, '-', SWMX_PCL_HW_RULE);
    first = first > SWMX_PCL_PROFILE_ENTRIES - 1 ? SWMX_PCL_PROFILE_ENTRIES - 1 : first;
    const uint32_t limit = SWMX_PCL_PROFILE_ENTRIES - first;
    if (count == 0 || count > limit)
        count = limit;
    const kitPclDeviceTablesT *tables = SwitchKitPclDeviceTables(shown.devNum);
    for (uint32_t entry = first; entry < first + count; ++entry) {
        profileEntryT read{};
        if (tables == nullptr || !entryRead_f(shown.devNum, *tables, entry, &read)) {
            switchTraceErrorCode(1, "swmxShowPCLProfileTable:(%u), hwPpGetRegField failed\r\n", 0u);
            return SWMX_PCL_UNSUPPORTED;
        }
        entryShow_f(handle, entry, read);
    }
    return 0;
}
