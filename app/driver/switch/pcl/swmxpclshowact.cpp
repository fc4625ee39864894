// The PCL action table display: the device's action table read back through
// the kit, the profile template default action table read from device
// memory and, on a 10-gigabit device, the default and IPv6 multicast
// default actions; each action as its fields in dotted lines.
#include <algorithm>
#include <array>

#include "switchkit_pce.h"
#include "switchkit_reg.h"
#include "switrace.h"
#include "swmxint.h"
#include "swmxpclmalloc.h"
#include "swmxpclshow.h"
#include "swmxpclmint.h"
#include "swmxpclshowint.h"
#include "swmxshow.h"

namespace {

constexpr char ACTION_SHOW[] = "swmxPclActionShow";
constexpr char DEFAULT_TABLE_SHOW[] = "swmxPclProfileTemplateDefActionTableShow";
constexpr char TABLE_SHOW[] = "swmxShowPCLActionTable";
constexpr uint32_t UNKNOWN_ACTION_COUNT = 9999;
constexpr uint32_t HEX_WORD = 8;
// The words one action buffer holds: the two decoded and the rest of an
// entry up to the largest entry the displays take.
constexpr uint32_t ACTION_WORDS_SHOWN = 2;
constexpr uint32_t ACTION_WORDS_MAX = 16;
using actionBufferT = std::array<uint32_t, ACTION_WORDS_MAX>;

constexpr const char *KIND_SUFFIX[] = {
    "\r\n",
    " (DEFAULT)\r\n",
    " (IPV6MC DEFAULT)\r\n",
    " (PROFILE TEMPLATE DEFAULT)\r\n",
    " (FLOW TEMPLATE DEFAULT)\r\n",
    " (IP FLOW)\r\n",
};
constexpr uint32_t KIND_LAST = SWMX_PCL_ACTION_IP_FLOW;

// The words of one action entry of the device, within what a buffer holds.
uint32_t entryWords_f(uint8_t devNum)
{
    const kitPclDeviceTablesT *tables = SwitchKitPclDeviceTables(devNum);
    const uint32_t words = tables != nullptr ? tables->actionEntryWords : ACTION_WORDS_SHOWN;
    return std::clamp(words, ACTION_WORDS_SHOWN, ACTION_WORDS_MAX);
}

bool allZero_f(std::span<const uint32_t> words, uint32_t entryWords)
{
    const std::span<const uint32_t> entry = words.first(std::min<size_t>(words.size(), entryWords));
    return std::all_of(entry.begin(), entry.end(), [](uint32_t w) { return w == 0; });
}

void fieldsShow_f(utlPrintHandleT handle, const swmxPclActionFieldsT &a, bool family6)
{
    swmxPclShowDotted(handle, "  Packet Command ", a.packetCommand);
    swmxPclShowDotted(handle, "  Mirror to Analyzer ", a.mirrorToAnalyzer);
    swmxPclShowDotted(handle, "  Mirror to CPU ", a.mirrorToCpu);
    swmxPclShowDotted(handle, "  CoS Marking Command ", a.cosMarkingCommand);
    swmxPclShowDotted(handle, "  DSCP ", a.dscp);
    if (a.packetCommand == SWMX_PCL_COMMAND_CONDITIONER) {
        swmxPclShowDotted(handle, "  Traffic Conditioner Ptr ", a.trafficConditioner);
    } else {
        swmxPclShowDotted(handle, "  Drop Precedence ", a.dropPrecedence);
        swmxPclShowDotted(handle, "  Traffic Class ", a.trafficClass);
        swmxPclShowDotted(handle, "  User Priority ", a.userPriority);
    }
    if (family6) {
        swmxPclShowDotted(handle, "  Mark DSCP ", a.markDscp);
        swmxPclShowDotted(handle, "  Mark Drop Precedence ", a.markDropPrecedence);
        swmxPclShowDotted(handle, "  Mark Traffic Class ", a.markTrafficClass);
        swmxPclShowDotted(handle, "  Mark User Priority ", a.markUserPriority);
    }
    swmxPclShowDotted(handle, "  Flow Redirect Command ", a.flowRedirectCommand);
}

// The default actions a 10-gigabit device shows after its table.
struct defaultActionT {
    uint32_t index;
    uint32_t kind;
    const char *readFailure;
    const char *showFailure;
};
constexpr defaultActionT DEFAULT_ACTIONS[] = {
    {KIT_ACTION_DEFAULT_INDEX, SWMX_PCL_ACTION_DEFAULT, "%s, %u - Failed to get default action %u\r\n",
     "%s, %u - Failed to display default action %u\r\n"},
    {KIT_ACTION_IPV6MC_INDEX, SWMX_PCL_ACTION_IPV6MC_DEFAULT, "%s, %u - Failed to get IPV6MC action %u\r\n",
     "%s, %u - Failed to display IPV6MC action %u\r\n"},
};

int32_t defaultActionShow_f(const swmxDynT *device, utlPrintHandleT handle, const defaultActionT &action)
{
    const uint8_t devNum = static_cast<uint8_t>(device->devNum);
    uint32_t index = action.index;
    actionBufferT words{};
    if (const GT_STATUS status = gtActionHwRead(devNum, words.data(), &index); status != GT_OK) {
        switchTraceErrorCode(status, action.readFailure, TABLE_SHOW, __LINE__, index);
        return SWMX_PCL_UNSUPPORTED;
    }
    const int32_t shown =
        swmxPclActionShow(device, handle, index, std::span(words).first(entryWords_f(devNum)), action.kind);
    if (shown < 0) {
        switchTraceErrorCode(static_cast<uint32_t>(-shown), action.showFailure, TABLE_SHOW, __LINE__, index);
        return shown;
    }
    return 0;
}

}  // namespace

int32_t swmxPclActionShow(const swmxDynT *device, utlPrintHandleT handle, uint32_t entry,
                          std::span<const uint32_t> words, uint32_t kind)
{
    if (device == nullptr) {
        switchTraceErrorCode(1, "%s, %u - Invalid switch device\r\n", ACTION_SHOW, __LINE__);
        return SWMX_PCL_SHOW_NO_DEVICE;
    }
    if (kind > KIND_LAST || words.size() < ACTION_WORDS_SHOWN)
        return SWMX_PCL_BAD_ARGUMENT;
    const swmxPclShowDeviceT shown = swmxPclShowDeviceGet(*device);
    if (kind == SWMX_PCL_ACTION_PCL && allZero_f(words, entryWords_f(shown.devNum)))
        return SWMX_PCL_NOTHING_TO_DO;
    const bool layoutA = kind <= SWMX_PCL_ACTION_IPV6MC_DEFAULT;
    const swmxPclActionFieldsT fields =
        layoutA ? swmxPclActionDecodeA(words[0], words[1]) : swmxPclActionDecodeB(words[0], words[1]);
    utlPrint(handle, "\r\nEntry %u", entry);
    utlPrint(handle, "%s", KIND_SUFFIX[kind]);
    utlPrint(handle, "  Data: %x %x\r\n", words[0], HEX_WORD, words[1], HEX_WORD);
    fieldsShow_f(handle, fields, shown.family6);
    swmxOutlifShow(device, handle, fields.outLif, SWMX_PCL_DOT_COLUMN);
    swmxPclShowDotted(handle, "  Set Load Balance Index ", fields.setLoadBalanceIndex);
    swmxPclShowDotted(handle, "  Load Balance Index ", fields.loadBalanceIndex);
    return 0;
}

int32_t swmxPclProfileTemplateDefActionTableShow(const swmxDynT *device, utlPrintHandleT handle)
{
    if (device == nullptr)
        return SWMX_PCL_SHOW_NO_DEVICE;
    const uint8_t devNum = static_cast<uint8_t>(device->devNum);
    const kitPclDeviceTablesT *tables = SwitchKitPclDeviceTables(devNum);
    const uint32_t entryWords = entryWords_f(devNum);
    utlPrint(handle, "\r\nProfile Template Default Action HW Table");
    utlPrint(handle, "\r\n----------------------------------------\r\n");
    bool failed = false;
    for (uint32_t entry = 0; entry < SWMX_PCL_PROFILE_ENTRIES; ++entry) {
        actionBufferT words{};
        const GT_STATUS status =
            tables == nullptr
                ? GT_NOT_INITIALIZED
                : hwPpReadRam(devNum, tables->profileDefaultActionBase + entry * entryWords * 4, entryWords,
                              words.data());
        if (status != GT_OK) {
            switchTraceErrorCode(status, "%s, %u - Failed to read default action %u\r\n", DEFAULT_TABLE_SHOW,
                                 __LINE__, entry);
            failed = true;
            continue;
        }
        const int32_t shown = swmxPclActionShow(device, handle, entry, std::span(words).first(entryWords),
                                                SWMX_PCL_ACTION_PROFILE_TEMPLATE_DEFAULT);
        if (shown < 0) {
            switchTraceErrorCode(static_cast<uint32_t>(-shown), "%s, %u - Failed to display IP flow action %u\r\n",
                                 DEFAULT_TABLE_SHOW, __LINE__, entry);
            failed = true;
        }
    }
    if (failed) {
        utlPrint(handle, "*** Error displaying profile template default action table ***\r\n");
        return SWMX_PCL_UNSUPPORTED;
    }
    return 0;
}

int32_t swmxShowPCLActionTable(const swmxDynT *device, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    if (device == nullptr)
        return SWMX_PCL_SHOW_NO_DEVICE;
    uint32_t actions = 0;
    if (const int32_t counted = swmxPclActionCountGet(&actions); counted != 0) {
        switchTraceErrorCode(static_cast<uint32_t>(-counted),
                             "swmxShowPCLActionTable - Failed to get total number of actions\r\n");
        actions = UNKNOWN_ACTION_COUNT;
    }
    if (first >= SWMX_PCL_HW_TABLE_ENTRIES || uint64_t{first} + count > SWMX_PCL_HW_TABLE_ENTRIES) {
        utlPrint(handle, "\r\nEntry specified outside of the table size (%u)\r\n\r\n", SWMX_PCL_HW_TABLE_ENTRIES - 1);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    if (count == 0)
        count = SWMX_PCL_HW_TABLE_ENTRIES - first;
    const swmxPclShowDeviceT shown = swmxPclShowDeviceGet(*device);
    const kitPclDeviceTablesT *tables = SwitchKitPclDeviceTables(shown.devNum);
    const uint32_t entryWords = entryWords_f(shown.devNum);
    utlPrint(handle, "\r\nPCL ACTION HW table     Family %u     Instance %u\r\n%r\r\n", shown.family, shown.instance,
             '-', SWMX_PCL_HW_RULE);
    utlPrint(handle, "Base address: %x\r\n", tables != nullptr ? tables->actionTableBase : 0, HEX_WORD);
    utlPrint(handle, "Number of entries: %u\r\n", actions);
    utlPrint(handle, "Action size: %u\r\n", tables != nullptr ? tables->actionEntryWords * 4 : 0);
    uint32_t index = first;
    for (uint32_t done = 0; index < SWMX_PCL_HW_TABLE_ENTRIES && done < count; ++done) {
        actionBufferT words{};
        if (const GT_STATUS status = gtActionHwRead(shown.devNum, words.data(), &index); status != GT_OK) {
            switchTraceErrorCode(status, "%s, %u - Failed to read action %u from HW\r\n", TABLE_SHOW, __LINE__,
                                 index);
            return SWMX_PCL_UNSUPPORTED;
        }
        const int32_t result = swmxPclActionShow(device, handle, index, std::span(words).first(entryWords),
                                                 SWMX_PCL_ACTION_PCL);
        if (result < 0) {
            switchTraceErrorCode(static_cast<uint32_t>(-result), "%s, %u - Failed to display action %u\r\n",
                                 TABLE_SHOW, __LINE__, index);
            return result;
        }
    }
    if (const int32_t result = swmxPclProfileTemplateDefActionTableShow(device, handle); result < 0)
        switchTraceErrorCode(static_cast<uint32_t>(-result),
                             "swmxShowPCLActionTable: %u - Failed to display profile template default action "
                             "table\r\n",
                             __LINE__);
    if (shown.family6) {
        for (const defaultActionT &action : DEFAULT_ACTIONS) {
            if (const int32_t result = defaultActionShow_f(device, handle, action); result < 0)
                return result;
        }
    }
    utlPrint(handle, "\r\n");
    return 0;
}
