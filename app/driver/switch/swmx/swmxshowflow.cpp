// The display of a device's generic flow (classifier) table: its
// description, then each valid entry's fields.
#include "swmxint.h"
#include "swmxshow.h"
#include "switchkit_reg.h"
#include "switchkit_tables.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULER = 79;

uint32_t bits_f(uint32_t word, uint32_t first, uint32_t count)
{
    return word >> first & ((1U << count) - 1);
}

void entryPrint_f(utlPrintHandleT handle, uint32_t number, uint32_t word)
{
    utlPrint(handle, "Entry index = %u\r\n", number);
    utlPrint(handle, "  Age               = %u\r\n", bits_f(word, 1, 1));
    utlPrint(handle, "  Static            = %u\r\n", bits_f(word, 2, 1));
    utlPrint(handle, "  Major template    = %u\r\n", bits_f(word, 6, 1));
    utlPrint(handle, "  Flow sub template = %u\r\n", bits_f(word, 3, 3));
    utlPrint(handle, "  Parity            = %u\r\n", bits_f(word, 7, 1));
    utlPrint(handle, "  Cmd               = %u\r\n", bits_f(word, 8, 2));
    utlPrint(handle, "  Mirror            = %u\r\n", bits_f(word, 11, 1));
    utlPrint(handle, "  Mark_Cmd          = %u\r\n", bits_f(word, 13, 2));
    utlPrint(handle, "  DSCP              = %u\r\n", bits_f(word, 15, 6));
    utlPrint(handle, "  COS params:\r\n");
    utlPrint(handle, "    Drop Precedence = %u\r\n", bits_f(word, 21, 2));
    utlPrint(handle, "    Traffic Class   = %u\r\n", bits_f(word, 23, 3));
    utlPrint(handle, "    User Priority   = %u\r\n", bits_f(word, 26, 3));
}

}  // namespace

int32_t swmxShowGenericFlowTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    kitTablesInfoT info{};
    if (dyn == nullptr || coreTablesInfoGet(static_cast<uint8_t>(dyn->devNum), &info) != GT_OK)
        return 1;
    if (first > info.flowMaxKeys) {
        utlPrint(handle, "Start entry is outside of the Generic Flow table\r\n");
        return 1;
    }
    const uint32_t start = first == 0 ? 1 : first;
    uint64_t end = count == 0 ? info.flowMaxKeys : static_cast<uint64_t>(start) + count - 1;
    if (end > info.flowMaxKeys)
        end = info.flowMaxKeys;
    utlPrint(handle, "GENERIC FLOW (CLASSIFIER) table\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "Flow table base address:     0x%x\r\n", info.flowBase, 8);
    utlPrint(handle, "Flow table max entry size:   %u\r\n", info.flowEntrySize);
    utlPrint(handle, "Maximum flow key size:       %u\r\n", info.flowMaxKeySize);
    utlPrint(handle, "Maximum number of flow keys: %u\r\n\r\n", info.flowMaxKeys);
    uint32_t printed = 0;
    for (uint64_t p = start; p <= end; ++p) {
        uint32_t words[2] = {};
        const auto address = static_cast<uint32_t>(info.flowBase + (p - 1) * info.flowEntrySize);
        if (hwPpReadRam(static_cast<uint8_t>(dyn->devNum), address, 2, words) != GT_OK || (words[0] & 1) == 0)
            continue;
        entryPrint_f(handle, ++printed, words[0]);
    }
    return 0;
}
