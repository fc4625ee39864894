// The PCL table display: the kit's PCL summary, the PCE blocks of every PCL
// the kit holds and the device's hardware PCE table, in the record layout
// of the device's family.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "switchkit_pce.h"
#include "switchkit_pcehw.h"
#include "switrace.h"
#include "swmxint.h"
#include "swmxpclshow.h"
#include "swmxpclmint.h"
#include "swmxpclshowint.h"

namespace {

constexpr uint32_t PCE_TABLE_KIND = 5;
constexpr uint32_t HEX_BYTE = 2;
constexpr uint32_t HEX_POINTER = 4;

// The hardware PCE record: 56 bytes on a 10-gigabit device (mask, value,
// action words), 52 on the others (value, mask, action words).
using recordT = std::array<uint8_t, KIT_PCE_HW_RECORD_BYTES_10G>;
static_assert(KIT_PCE_HW_RECORD_BYTES <= KIT_PCE_HW_RECORD_BYTES_10G);
constexpr uint32_t F6_MASK = 0;
constexpr uint32_t F6_VALUE = 24;
constexpr uint32_t F6_KEY_BYTES = 24;
constexpr uint32_t F6_ACTION = 48;
constexpr uint32_t VALUE = 0;
constexpr uint32_t MASK = 20;
constexpr uint32_t KEY_BYTES = 18;
constexpr uint32_t VALID_BYTE = 16;
constexpr uint32_t ACTION = 40;

enum globalWordT : uint32_t {
    MAX_PROFILES = 0,
    MAX_PCES = 1,
    MAX_PCLS = 2,
    CREATED_PCLS = 3,
    CREATED_PCES = 4,
    CREATED_PROFILES = 5,
};

// The action words of a record, as the kit's words lie in memory.
uint32_t recordWord_f(const recordT &record, uint32_t at)
{
    uint32_t word = 0;
    std::memcpy(&word, record.data() + at, sizeof word);
    return word;
}

uint32_t bigEndianWord_f(const recordT &record, uint32_t at)
{
    return uint32_t{record[at]} << 24 | uint32_t{record[at + 1]} << 16 | uint32_t{record[at + 2]} << 8 |
           uint32_t{record[at + 3]};
}

// Whether kit status `status` of a PCL read means the PCL is shown: 13 (no
// such PCL) skips it silently, any other failure with a report.
bool pclReadShown_f(GT_STATUS status, uint32_t pclId)
{
    if (status == GT_OK)
        return true;
    if (status != GT_NO_MORE)
        switchTraceErrorCode(status, "swmxShowPCLTable - Failed to get PCL ID %u\r\n", pclId);
    return false;
}

void summaryShow_f(utlPrintHandleT handle, const kitPclGlobalStatusT &status)
{
    utlPrint(handle, "\r\nPSS PCL Software Summary\r\n%r\r\n", '-', SWMX_PCL_SW_RULE);
    utlPrint(handle, "Max number of PCL's: %u\r\n", status.words[MAX_PCLS]);
    utlPrint(handle, "Max number of PCE's: %u\r\n", status.words[MAX_PCES]);
    utlPrint(handle, "Max number of Profiles: %u\r\n", status.words[MAX_PROFILES]);
    utlPrint(handle, "Created number of PCE's: %u\r\n", status.words[CREATED_PCES]);
    utlPrint(handle, "Created number of PCL's: %u\r\n", status.words[CREATED_PCLS]);
    utlPrint(handle, "Created number of Profiles: %u\r\n", status.words[CREATED_PROFILES]);
}

void blockShow_f(utlPrintHandleT handle, uint32_t pclId, uint32_t j, const kitPclBlockRecordT &block)
{
    utlPrint(handle, "%u:%u) pkt type %s, actionId %u\r\n", pclId, j, swmxPclPktTypeNameGet(block.pktType),
             block.actionId);
    utlPrint(handle, "  filter, Len: %u\r\n", block.numFields);
    const uint32_t fields = std::min<uint32_t>(block.numFields, KIT_PCL_BLOCK_FIELDS);
    for (uint32_t f = 0; f < fields; ++f) {
        const pceFilterFieldT &field = block.fields[f];
        utlPrint(handle, "  field type:  %s(%u)\r\n", swmxPclFieldTypeNameGet(field.fieldType), field.fieldType);
        utlPrint(handle, "  value:       %h\r\n", field.value, sizeof field.value);
        utlPrint(handle, "  mask:        %h\r\n", field.mask, sizeof field.mask);
    }
    utlPrint(handle, "\r\n");
}

// One kit PCL and its PCE blocks, as many as the buffer holds; a PCL with
// more says how many were left out.
void pclShow_f(utlPrintHandleT handle, uint32_t pclId, kitPclBlockRecordT *blocks, uint32_t capacity)
{
    uint32_t profileId = 0;
    uint32_t size = 0;
    uint32_t pclDevice = 0;
    uint32_t defaultPcl = 0;
    uint32_t firstPce = 0;
    if (!pclReadShown_f(gtPclGetPclInfo(pclId, &profileId, &size, &pclDevice, &defaultPcl, &firstPce), pclId))
        return;
    utlPrint(handle, "PCL %u, size %u, profile %u, defaultPcl %s\r\n", pclId, size, profileId,
             defaultPcl != 0 ? "yes" : "no");
    std::fill_n(blocks, capacity, kitPclBlockRecordT{});
    uint32_t count = 0;
    if (!pclReadShown_f(gtPclGetPceBlockList(pclId, blocks, capacity, &count), pclId))
        return;
    const uint32_t shown = std::min(count, capacity);
    for (uint32_t j = 0; j < shown; ++j)
        blockShow_f(handle, pclId, j, blocks[j]);
    if (count > shown)
        utlPrint(handle, "  ... %u more PCE blocks of PCL %u not shown: the display holds %u\r\n", count - shown,
                 pclId, capacity);
}

// The validity of a device's PCE by its place in the search memory, through
// the kit PCL that holds it; a place no PCL holds is not valid. The PCL
// found last is kept, as a walk meets the PCEs of one PCL in a row.
struct pclPlaceT {
    uint32_t pclId;
    uint32_t firstPce;
    uint32_t size;
};

GT_STATUS pceValidAt_f(uint8_t devNum, uint32_t maxPcls, uint32_t place, pclPlaceT *last, uint32_t *valid)
{
    *valid = 0;
    if (place < last->firstPce || place - last->firstPce >= last->size) {
        *last = pclPlaceT{0, 0, 0};
        for (uint32_t pclId = 0; pclId < maxPcls; ++pclId) {
            uint32_t profileId = 0;
            uint32_t size = 0;
            uint32_t pclDevice = 0;
            uint32_t defaultPcl = 0;
            uint32_t firstPce = 0;
            if (gtPclGetPclInfo(pclId, &profileId, &size, &pclDevice, &defaultPcl, &firstPce) != GT_OK ||
                pclDevice != devNum || place < firstPce || place - firstPce >= size)
                continue;
            *last = pclPlaceT{pclId, firstPce, size};
            break;
        }
        if (last->size == 0)
            return GT_OK;
    }
    return gtPclIsPceValid(last->pclId, place - last->firstPce, valid);
}

void keyBytesShow_f(utlPrintHandleT handle, const char *label, const char *format, const recordT &record,
                    uint32_t at, uint32_t bytes)
{
    utlPrint(handle, "%s", label);
    for (uint32_t b = 0; b < bytes; ++b)
        utlPrint(handle, format, uint32_t{record[at + b]}, HEX_BYTE);
    utlPrint(handle, "\r\n");
}

void family6EntryShow_f(utlPrintHandleT handle, uint32_t rule, const recordT &record)
{
    const uint32_t v = bigEndianWord_f(record, F6_VALUE + 4);
    const uint32_t m = bigEndianWord_f(record, F6_MASK + 4);
    const uint32_t pcl = (v >> 5 & 0x7) | (v >> 12 & 0x78);
    const uint32_t pktTypes = ~(m >> 8) & 0x7F;
    utlPrint(handle, "\r\nRule: %U", rule, -6);
    utlPrint(handle, "Pcl: %U", pcl, -4);
    utlPrint(handle, "Pkt types: %y\r\n", pktTypes);
    keyBytesShow_f(handle, "Value", " %x", record, F6_VALUE, F6_KEY_BYTES);
    keyBytesShow_f(handle, "Mask ", " %x", record, F6_MASK, F6_KEY_BYTES);
    const uint32_t w0 = recordWord_f(record, F6_ACTION);
    const swmxPclActionFieldsT a = swmxPclActionDecodeB(w0, recordWord_f(record, F6_ACTION + 4));
    utlPrint(handle, "Action  Cmd  MirToAna  MirToCpu  MarkCmd  Dscp  TC_Ptr/Cos  Outlif/Hop\r\n");
    utlPrint(handle, "        %U%U%U%U%U%x        %U\r\n", a.packetCommand, -5, a.mirrorToAnalyzer, -10, a.mirrorToCpu,
             -10, a.cosMarkingCommand, -9, a.dscp, -6, w0 >> 13 & 0x1FFF, HEX_POINTER, a.outLif, -11);
}

void otherEntryShow_f(utlPrintHandleT handle, uint32_t index, const recordT &record)
{
    utlPrint(handle, "Rule: %u\r\n", index);
    keyBytesShow_f(handle, "Value", "  %x", record, VALUE, KEY_BYTES);
    keyBytesShow_f(handle, "Mask ", "  %x", record, MASK, KEY_BYTES);
    const uint32_t w0 = recordWord_f(record, ACTION);
    const uint32_t w1 = recordWord_f(record, ACTION + 4);
    const swmxPclActionFieldsT a = swmxPclActionDecodeB(w0, w1);
    // This layout's interface takes w1's bits 29-0 above w0's bit 31.
    const uint32_t outLif = (w1 & 0x3FFFFFFF) << 1 | w0 >> 31;
    utlPrint(handle, "Action  Cmd  MirToAna  MirToCpu  MarkCmd  Dscp  TC/Cos  Flow  Outlif/Hop\r\n");
    utlPrint(handle, "        %U%U%U%U%U%x    %U%U\r\n", a.packetCommand, -5, a.mirrorToAnalyzer, -10, a.mirrorToCpu,
             -10, a.cosMarkingCommand, -9, a.dscp, -6, w0 >> 13 & 0x3FF, HEX_POINTER, a.flowRedirectCommand, -6,
             outLif, -11);
}

// Asks the kit for the next hardware PCE at or after *index; false (with
// the report) when it has none or the read failed.
bool nextPceGet_f(uint8_t devNum, recordT *record, uint32_t *index)
{
    record->fill(0);
    const GT_STATUS status = gtCorePclTwistDPceTableDataMaskActionGetNextHwData(devNum, PCE_TABLE_KIND,
                                                                                record->data(), index);
    if (status == GT_OK)
        return true;
    switchTraceErrorCode(status,
                         "Failed call togtCorePclTwistDPceTableDataMaskActionGetNextHwDatadevNum: %u, index: %u\r\n",
                         uint32_t{devNum}, *index);
    return false;
}

uint32_t family6TableShow_f(utlPrintHandleT handle, uint8_t devNum, uint32_t maxPcls, uint32_t index,
                            uint32_t count)
{
    uint32_t shown = 0;
    pclPlaceT last{0, 0, 0};
    recordT record{};
    while (shown < count && index < SWMX_PCL_HW_TABLE_ENTRIES) {
        const uint32_t asked = index;
        if (!nextPceGet_f(devNum, &record, &index))
            break;
        // A kit that did not move on would keep answering the same entry.
        if (index <= asked)
            break;
        const uint32_t rule = index - 1;
        uint32_t valid = 0;
        if (const GT_STATUS status = pceValidAt_f(devNum, maxPcls, rule, &last, &valid); status != GT_OK) {
            switchTraceErrorCode(status, "swmxShowPCLTable - Failed to Check PCE %u validity\r\n", index);
            continue;
        }
        if (valid == 0) {
            switchTraceLine(SWMX_PCL_SHOW_SOURCE, "swmxShowPCLTable - skiping invalid rule %u, absIndex %u\r\n", index,
                            rule);
            continue;
        }
        family6EntryShow_f(handle, rule, record);
        ++shown;
    }
    return shown;
}

uint32_t otherTableShow_f(utlPrintHandleT handle, uint8_t devNum, uint32_t index, uint32_t count, bool showAll)
{
    uint32_t shown = 0;
    recordT record{};
    while (index < SWMX_PCL_HW_TABLE_ENTRIES && shown < count) {
        if (!nextPceGet_f(devNum, &record, &index))
            break;
        if (!showAll || (record[VALID_BYTE] & 1) != 0)
            otherEntryShow_f(handle, index, record);
        ++shown;
    }
    return shown;
}

int32_t hardwareTableShow_f(const swmxPclShowDeviceT &device, utlPrintHandleT handle, uint32_t maxPcls,
                            uint32_t first, uint32_t count)
{
    if (first >= SWMX_PCL_HW_TABLE_ENTRIES || uint64_t{first} + count > SWMX_PCL_HW_TABLE_ENTRIES) {
        utlPrint(handle, "\r\nEntry specified outside of the table size (%u)\r\n\r\n", SWMX_PCL_HW_TABLE_ENTRIES - 1);
        return SWMX_PCL_UNSUPPORTED;
    }
    const bool showAll = first == 0 && count == 0;
    if (count == 0)
        count = SWMX_PCL_HW_TABLE_ENTRIES - first;
    switchTraceLine(SWMX_PCL_SHOW_SOURCE, "swmxShowPCLTable startRule: %u, numRules: %u, pclRuleTableSize: %u\r\n",
                    first, count, SWMX_PCL_HW_TABLE_ENTRIES);
    utlPrint(handle, "\r\nPCL HW table      Family %u     Instance %u\r\n%r\r\n", device.family, device.instance, '-',
             SWMX_PCL_HW_RULE);
    const uint32_t shown = device.family6
                               ? family6TableShow_f(handle, device.devNum, maxPcls, first, count)
                               : otherTableShow_f(handle, device.devNum, first, count, showAll);
    if (shown == 0)
        utlPrint(handle, "No Entry To display\r\n");
    utlPrint(handle, "\r\n");
    return 0;
}

}  // namespace

int32_t swmxShowPCLTable(const swmxDynT *device, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    if (device == nullptr)
        return SWMX_PCL_SHOW_NO_DEVICE;
    kitPclGlobalStatusT status{};
    if (gtPclGetGlobalStatus(&status) != GT_OK) {
        utlPrint(handle, "\r\nFailed to retrieve PCL DB global status.");
        return SWMX_PCL_UNSUPPORTED;
    }
    summaryShow_f(handle, status);
    const uint32_t maxPcls = status.words[MAX_PCLS];
    auto *swmxPclBlock = new (std::nothrow) kitPclBlockRecordT[std::max<uint32_t>(maxPcls, 1)];
    if (swmxPclBlock == nullptr) {
        switchTraceErrorCode(1, "swmxShowPCLTable swmxPclBlock malloc failed\r\n");
        return SWMX_PCL_UNSUPPORTED;
    }
    utlPrint(handle, "\r\nPCL Software table\r\n%r\r\n", '-', SWMX_PCL_SW_RULE);
    for (uint32_t pclId = 0; pclId < maxPcls; ++pclId)
        pclShow_f(handle, pclId, swmxPclBlock, maxPcls);
    const int32_t result = hardwareTableShow_f(swmxPclShowDeviceGet(*device), handle, maxPcls, first, count);
    delete[] swmxPclBlock;
    return result;
}
