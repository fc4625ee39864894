// The switch commands' parameter record: its begin and store callbacks, the
// port-list parser, the port-list check and the module's message calls.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "swicmd.h"
#include "scr.h"
#include "swiprim.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlsprint.h"
#include "utlval.h"
#include "vlan.h"

switchCmdParamsT switchCmd_g;

namespace {

constexpr uint32_t MSG_TWICE = 0;
constexpr uint32_t MSG_BAD_HEX = 18;
constexpr uint32_t MSG_SEPARATOR = 48;
constexpr uint8_t T_MAC = 3;
constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint32_t MSG_NEEDS_NUMBER = 396;
constexpr uint32_t TPID_DIGITS = 4;
constexpr uint32_t MAC_TEXT = 17;
constexpr uint32_t MIRROR_DEFAULT = SWITCH_CMD_PORT_NONE;
constexpr uint32_t ACTION_DEFAULT = 2;
constexpr uint32_t OUTPUT_DEFAULT = SWITCH_CONSOLE;
constexpr uint32_t BANDWIDTH_CLASS_DEFAULT = 1;
constexpr uint32_t MSG_NOT_FOUND = 61;
constexpr uint32_t MSG_TOO_LONG = 256;
constexpr uint32_t MSG_TOO_HIGH = 257;
constexpr uint32_t MSG_ABOVE_MAX_PORT = 258;
constexpr uint32_t MSG_NOT_EXIST = 259;
constexpr uint32_t MSG_BELOW_MIN_PORT = 260;
constexpr uint32_t MSG_NOT_INSTALLED = 289;
constexpr uint32_t MSG_NOT_THIS_HOST = 377;
constexpr uint32_t MSG_RANGE_NOT_THIS_HOST = 378;
constexpr uint32_t MSG_SUCCESS = 3;
constexpr uint32_t AGEING_DEFAULT = 300;
constexpr uint32_t FDB_DEFAULT = 2;
constexpr uint32_t LINK_DEFAULT = 1;
constexpr uint32_t HOST_SHIFT = 12;
constexpr uint32_t HOST_MASK = 0x3F;  // host ids up to 32
constexpr uint32_t BAY_SHIFT = 8;
constexpr uint32_t BAY_MASK = 0xF;
constexpr uint32_t PORT_MASK = 0xFF;

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

bool portsCanBeAbsent_f() { return switchPortsCanBeAbsent() != 0; }

// Every port of scope 4, the map PORT=ALL stands for.
void allPortsMap_f(switchPortMapT *map)
{
    switchPortMapClear(map);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_WITH_40000, &cursor, &port) != 0)
        switchPortMapAddPort(map, port);
}

// A port the command may name: one that exists (absent ones only on boards
// that allow them, checked before this).
bool portKnown_f(uint32_t displayNum) { return switchPortGetAbsPortNum(displayNum) != SWITCH_PORT_NONE; }

// The last port's display number.
uint32_t lastDisplayNum_f()
{
    uint32_t last = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_WITH_40000, &cursor, &port) != 0) {
        const uint32_t number = switchPortGetDisplayNum(port);
        if (number > last)
            last = number;
    }
    return last;
}

// Adds low..high (display numbers) to the map, by absolute port number.
void mapAddRange_f(switchPortMapT *map, uint32_t low, uint32_t high)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_WITH_40000, &cursor, &port) != 0) {
        const uint32_t number = switchPortGetDisplayNum(port);
        if (number >= low && number <= high)
            switchPortMapAddPort(map, port);
    }
}

bool bootScript_f() { return scrBootConfigActive_g != 0; }

// The whole line of the command, as it was queued.
const char *lineOf_f(const cmdContextT *context)
{
    return context->record != nullptr ? context->record->textStart : context->line;
}

enum class pairT { ACCEPTED, SKIPPED, REFUSED };

// Message 61 of the command's own module.
void notFound_f(const cmdContextT *context, const char *what)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module != 0 ? context->module : SWITCH_MODULE_ID,
                               MSG_NOT_FOUND),
                what);
}

// The checks where ports may be absent or the unit is stacked: both ends
// must be ports that exist or may be installed later. While the boot
// configuration runs a line naming ports that are not there yet is kept
// for when they come, and the pair is skipped.
pairT absentCheck_f(const cmdContextT *context, uint32_t low, uint32_t high)
{
    if (portKnown_f(low) && portKnown_f(high))
        return pairT::ACCEPTED;
    char text[64];
    if (low == high)
        utlSnprint(text, sizeof text, "Port %P was", low);
    else
        utlSnprint(text, sizeof text, "The specified ports %P-%P were", low, high);
    if (bootScript_f()) {
        if (const char *line = lineOf_f(context); line != nullptr)
            switchSaveFailedPortCmd(low, low == high ? 0 : high, line);
    }
    notFound_f(context, text);
    return bootScript_f() ? pairT::SKIPPED : pairT::REFUSED;
}

// One pair's checks after the host rule. A port written with a bay names
// no port of this unit whatever the board, and is reported without its
// number, which would print as an internal one; port 0 lies below the
// first port on every board.
pairT pairCheck_f(const cmdContextT *context, uint32_t hostId, uint32_t low, uint32_t high)
{
    const bool bayGiven = (low >> BAY_SHIFT & BAY_MASK) != 0 || (high >> BAY_SHIFT & BAY_MASK) != 0;
    const bool portZero = (low & PORT_MASK) == 0;
    if (bayGiven || (portZero && hostId != 0)) {
        notFound_f(context, "The specified port(s) were");
        return bootScript_f() ? pairT::SKIPPED : pairT::REFUSED;
    }
    if (portZero)
        return switchCmdPortNumCheck(context, low) != 0 ? pairT::ACCEPTED : pairT::REFUSED;
    if (portsCanBeAbsent_f() || hostId != 0)
        return absentCheck_f(context, low, high);
    const bool accepted =
        switchCmdPortNumCheck(context, low) != 0 && (high == low || switchCmdPortNumCheck(context, high) != 0);
    return accepted ? pairT::ACCEPTED : pairT::REFUSED;
}

bool textCopy_f(const cmdContextT *context, const utlCmdParamT *param, char *target, uint32_t max,
                const void *value, uint32_t size)
{
    const auto *bytes = static_cast<const char *>(value);
    uint32_t length = 0;
    while (length < size && bytes[length] != '\0')
        ++length;
    if (length > max) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_LONG, param->keyword + 1);
        return false;
    }
    std::memcpy(target, bytes, length);
    target[length] = '\0';
    return true;
}

bool allDigits_f(const char *text)
{
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text) {
        if (std::isdigit(static_cast<unsigned char>(*text)) == 0)
            return false;
    }
    return true;
}

bool vlanStore_f(const cmdContextT *context, const utlCmdParamT *param, const void *value, uint32_t size)
{
    char text[SWITCH_CMD_VLAN_NAME_MAX + 1];
    if (!textCopy_f(context, param, text, SWITCH_CMD_VLAN_NAME_MAX, value, size))
        return false;
    if (allDigits_f(text)) {
        const unsigned long vid = std::strtoul(text, nullptr, 10);
        if (std::strlen(text) > 4 || vid > SWITCH_CMD_VID_MAX) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_HIGH, param->keyword + 1, SWITCH_CMD_VID_MAX);
            return false;
        }
        switchCmd_g.vid = static_cast<uint32_t>(vid);
        switchCmd_g.vlanByNumber = 1;
        return true;
    }
    std::memcpy(switchCmd_g.vlanName, text, sizeof text);
    if (strcasecmp(text, "ALL") == 0)
        return true;
    const uint32_t vid = vlanGetVidByName(text);
    if (vid == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "VLAN");
        return false;
    }
    switchCmd_g.vid = vid;
    return true;
}

bool portStore_f(cmdContextT *context, const void *value, uint32_t size)
{
    switchPortMapT all;
    allPortsMap_f(&all);
    if (size == sizeof(uint32_t) && word_f(value, size) == SWITCH_CMD_PORT_ALL) {
        switchPortMapCopy(&all, &switchCmd_g.portMap);
        switchCmd_g.allPorts = 1;
        return true;
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    const uint32_t words = size / sizeof(uint32_t) < SWITCH_CMD_PORT_LIST_MAX ? size / sizeof(uint32_t)
                                                                                : SWITCH_CMD_PORT_LIST_MAX;
    std::memcpy(list, value, words * sizeof(uint32_t));
    if (switchCmdProcessPortNumList(context, list, words, 1, &switchCmd_g.portMap) == 0)
        return false;
    if (switchPortMapEqual(&switchCmd_g.portMap, &all) != 0)
        switchCmd_g.allPorts = 1;
    return true;
}

// A type-44 value: the keyword's value or the rate.
bool quantityStore_f(uint32_t id, const void *value, uint32_t size)
{
    struct {
        uint32_t isQuantity;
        uint32_t value;
        uint32_t unit;
        uint32_t scale;
        uint32_t keywordValue;
    } quantity{};
    if (size < sizeof quantity)
        return false;
    std::memcpy(&quantity, value, sizeof quantity);
    switchCmd_g.value[id] = quantity.isQuantity != 0 ? quantity.value : quantity.keywordValue;
    return true;
}

// The HWFILTER list: pairs of first and last; size counts the words.
bool hwFilterRangesStore_f(const cmdContextT *context, const utlCmdParamT *param, const void *value, uint32_t size)
{
    const uint32_t pairs = size / 2;
    if (pairs > SWITCH_CMD_HWF_RANGES_MAX) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_LONG, param->keyword + 1);
        return false;
    }
    std::memcpy(switchCmd_g.hwFilterRanges, value, 2 * pairs * sizeof(uint32_t));
    switchCmd_g.hwFilterRangeCount = pairs;
    return true;
}

// The EGRESSQUEUE list; size counts the words.
void queuesStore_f(const void *value, uint32_t size)
{
    const uint32_t count = size < SWITCH_CMD_QUEUES_MAX ? size : SWITCH_CMD_QUEUES_MAX;
    std::memcpy(switchCmd_g.egressQueue, value, count * sizeof(uint32_t));
    switchCmd_g.egressQueueCount = count;
}

// A single port (MIRROR, the filter commands' PORT): its absolute number.
bool singlePortStore_f(cmdContextT *context, const void *value, uint32_t size, uint32_t id)
{
    uint32_t list[2] = {word_f(value, size), 0};
    if (list[0] == SWITCH_CMD_PORT_NONE) {
        switchCmd_g.value[id] = SWITCH_CMD_PORT_NONE;
        return true;
    }
    if (switchCmdProcessPortNumList(context, list, 1, 0, nullptr) == 0)
        return false;
    const absPortNumT port = switchPortGetAbsPortNum(list[0]);
    if (port == SWITCH_PORT_NONE) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "PORT");
        return false;
    }
    switchCmd_g.value[id] = port;
    return true;
}

int32_t hexDigit_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

const char *separatorName_f(char separator)
{
    switch (separator) {
    case ':': return "colon";
    case '.': return "full stop";
    case '_': return "underscore";
    case ' ': return "space";
    default: return "character";
    }
}

}  // namespace

void switchCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, SWITCH_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

void switchCmdSuccess(const cmdContextT *context) { switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS); }

int32_t switchCmdParamsBegin(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = SWITCH_MODULE_ID;
    switchCmd_g = switchCmdParamsT{};
    switchCmd_g.value[SWITCH_P_AGEINGTIMER] = AGEING_DEFAULT;
    switchCmd_g.value[SWITCH_P_FDB] = FDB_DEFAULT;
    switchCmd_g.value[SWITCH_P_LINK] = LINK_DEFAULT;
    switchCmd_g.value[SWITCH_P_MIRROR] = MIRROR_DEFAULT;
    switchCmd_g.value[SWITCH_P_ACTION] = ACTION_DEFAULT;
    switchCmd_g.value[SWITCH_P_OUTPUT] = OUTPUT_DEFAULT;
    switchCmd_g.value[SWITCH_P_BANDWIDTHCLASS] = BANDWIDTH_CLASS_DEFAULT;
    return 1;
}

int32_t switchCmdPortParamsBegin(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op)
{
    switchCmdParamsBegin(context, nullptr);
    return switchCmdParamStore(context, param, present, value, size, op);
}

int32_t switchCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t)
{
    const uint32_t id = param->id;
    if (id >= SWITCH_CMD_SLOTS)
        return 1;
    if (switchCmd_g.present[id] != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE, param->keyword + 1);
        return 0;
    }
    if (present == 0 || value == nullptr) {
        switchCmd_g.present[id] = 1;
        return 1;
    }
    bool stored = true;
    switch (id) {
    case SWITCH_P_COUNTER:
        stored = textCopy_f(context, param, switchCmd_g.counter, SWITCH_CMD_COUNTER_MAX, value, size);
        break;
    case SWITCH_P_TRACE:
        stored = textCopy_f(context, param, switchCmd_g.trace, SWITCH_CMD_TRACE_MAX, value, size);
        break;
    case SWITCH_P_DESCRIPTION:
        stored = textCopy_f(context, param, switchCmd_g.description, SWITCH_CMD_DESCRIPTION_MAX, value, size);
        break;
    case SWITCH_P_TRUNK:
        stored = textCopy_f(context, param, switchCmd_g.trunk, SWITCH_CMD_TRUNK_MAX, value, size);
        break;
    case SWITCH_P_REGISTER:
        stored = textCopy_f(context, param, switchCmd_g.registerName, SWITCH_CMD_REGISTER_MAX, value, size);
        break;
    case SWITCH_P_VLAN: stored = vlanStore_f(context, param, value, size); break;
    case SWITCH_P_DLFLIMIT:
    case SWITCH_P_BCLIMIT: stored = quantityStore_f(id, value, size); break;
    case SWITCH_P_EGRESSQUEUE: queuesStore_f(value, size); break;
    case SWITCH_P_HWFILTER_LIST: stored = hwFilterRangesStore_f(context, param, value, size); break;
    case SWITCH_P_CLASSIFIER:
        // A number, or a list of which only the first number counts (size counts its words).
        switchCmd_g.value[id] = param->type == T_RANGE_LIST && size > 0 ? *static_cast<const uint32_t *>(value)
                                                                        : word_f(value, size);
        break;
    case SWITCH_P_ADDRESS:
        if (size >= sizeof switchCmd_g.mac)
            std::memcpy(switchCmd_g.mac, value, sizeof switchCmd_g.mac);
        break;
    case SWITCH_P_PORT: stored = portStore_f(context, value, size); break;
    case SWITCH_P_MIRROR:
    case SWITCH_P_FILTER_PORT: stored = singlePortStore_f(context, value, size, id); break;
    default: switchCmd_g.value[id] = word_f(value, size); break;
    }
    if (!stored)
        return 0;
    switchCmd_g.present[id] = 1;
    switchCmd_g.valued[id] = 1;
    return 1;
}

int32_t switchCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                               utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    if (item->value.length == 3 && strncasecmp(item->value.strPt, "ALL", 3) == 0) {
        const uint32_t all = SWITCH_CMD_PORT_ALL;
        return record->store(context, param, 1, &all, sizeof all, item->op);
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    uint32_t count = 0;
    const uint32_t code = utlCmdPortListParse(&item->value, list, SWITCH_CMD_PORT_LIST_MAX, &count);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, param->keyword + 1, code);
        return 0;
    }
    return record->store(context, param, 1, list, count * sizeof(uint32_t), item->op);
}

uint32_t switchCmdPortListStore(cmdContextT *context, const void *value, uint32_t size, switchPortMapT *ports,
                                uint8_t *allPorts)
{
    if (size == sizeof(uint32_t)) {
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
            switchPortMapAddPort(ports, port);
        *allPorts = 1;
        return 1;
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    const uint32_t words = std::min<uint32_t>(size / sizeof(uint32_t), SWITCH_CMD_PORT_LIST_MAX);
    std::memcpy(list, value, words * sizeof(uint32_t));
    return switchCmdProcessPortNumList(context, list, words, 1, ports);
}

uint32_t switchCmdProcessPortNumList(cmdContextT *context, uint32_t *list, uint32_t words, uint32_t rangeList,
                                     switchPortMapT *map)
{
    const uint32_t hostId = sysHostIdGet();
    const uint32_t pairs = rangeList != 0 ? words / 2 : (words > 0 ? 1 : 0);
    uint32_t result = 0;
    for (uint32_t i = 0; i < pairs; ++i) {
        uint32_t &lowWord = list[rangeList != 0 ? 2 * i : 0];
        uint32_t &highWord = list[rangeList != 0 ? 2 * i + 1 : 0];
        const uint32_t lowHost = lowWord >> HOST_SHIFT & HOST_MASK;
        const uint32_t highHost = highWord >> HOST_SHIFT & HOST_MASK;
        lowWord &= ~(HOST_MASK << HOST_SHIFT);
        highWord &= ~(HOST_MASK << HOST_SHIFT);
        uint32_t low = lowWord;
        uint32_t high = highWord;
        if (hostId != 0) {
            // A stacked unit's ports carry their host: one without it is
            // refused, and said so, not left without a word.
            if (lowHost == 0) {
                notFound_f(context, "The specified port(s) were");
                return 0;
            }
            if (hostId < lowHost || hostId > highHost) {
                if (bootScript_f())
                    continue;
                if (low == high && lowHost == highHost)
                    switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NOT_THIS_HOST, lowHost,
                                 low >> BAY_SHIFT & BAY_MASK, low & PORT_MASK);
                else
                    switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_RANGE_NOT_THIS_HOST, lowHost,
                                 low >> BAY_SHIFT & BAY_MASK, low & PORT_MASK, highHost, high >> BAY_SHIFT & BAY_MASK,
                                 high & PORT_MASK);
                continue;
            }
            if (lowHost < hostId)
                low = 1;
            if (highHost > hostId)
                high = lastDisplayNum_f();
        }
        const pairT checked = pairCheck_f(context, hostId, low, high);
        if (checked == pairT::REFUSED)
            return 0;
        if (checked == pairT::SKIPPED)
            continue;
        result = 1;
        if (map != nullptr)
            mapAddRange_f(map, low, high);
    }
    return result;
}

uint32_t switchCmdPortNumCheck(const cmdContextT *context, uint32_t port)
{
    const uint32_t last = lastDisplayNum_f();
    if (port > last) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ABOVE_MAX_PORT, port, last);
        return 0;
    }
    if (port < 1) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BELOW_MIN_PORT, port, 1u);
        return 0;
    }
    if (!portKnown_f(port)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_INSTALLED, port);
        return 0;
    }
    return 1;
}

int32_t switchCmdFilterEntryParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                       const void *value, uint32_t size, uint32_t op)
{
    if (param->id != SWITCH_P_ENTRY || present == 0 || value == nullptr)
        return switchCmdParamStore(context, param, present, value, size, op);
    if (switchCmd_g.present[SWITCH_P_ENTRY] != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE, param->keyword + 1);
        return 0;
    }
    // Pairs of low and high entry numbers; size counts the words.
    const auto *pairs = static_cast<const uint32_t *>(value);
    const uint32_t count = size / 2;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t low = pairs[2 * i];
        const uint32_t high = pairs[2 * i + 1];
        if (high >= SWITCH_CMD_ENTRIES || low > high) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "filter entry");
            return 0;
        }
        for (uint32_t entry = low; entry <= high; ++entry)
            switchCmd_g.entry[entry] = 1;
        if (high > switchCmd_g.entryHighest)
            switchCmd_g.entryHighest = high;
    }
    switchCmd_g.entryRanges = count;
    switchCmd_g.present[SWITCH_P_ENTRY] = 1;
    switchCmd_g.valued[SWITCH_P_ENTRY] = 1;
    return 1;
}

int32_t switchCmdMirrorPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    if (item->value.length == 4 && strncasecmp(item->value.strPt, "NONE", 4) == 0) {
        const uint32_t none = SWITCH_CMD_PORT_NONE;
        return record->store(context, param, 1, &none, sizeof none, item->op);
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    uint32_t count = 0;
    const uint32_t code = utlCmdPortListParse(&item->value, list, SWITCH_CMD_PORT_LIST_MAX, &count);
    if (code != UTL_CMD_LIST_OK || count != 2 || list[0] != list[1]) {
        utlCmdListErrorReport(context, param->keyword + 1, code != UTL_CMD_LIST_OK ? code : UTL_CMD_LIST_BAD_CHAR);
        return 0;
    }
    return record->store(context, param, 1, list, sizeof list[0], item->op);
}

int32_t switchCmdNestedTpidParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    const char *text = item->value.strPt;
    uint32_t length = item->value.length;
    if (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        length -= 2;
    }
    if (length > TPID_DIGITS) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NEEDS_NUMBER, param->keyword + 1, "2 bytes hexadecimal");
        return 0;
    }
    uint32_t tpid = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const int32_t digit = hexDigit_f(text[i]);
        if (digit < 0) {
            length = 0;
            break;
        }
        tpid = tpid << 4 | static_cast<uint32_t>(digit);
    }
    if (length == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_HEX, param->keyword + 1, item->value.strPt,
                     item->value.length);
        return 0;
    }
    return record->store(context, param, 1, &tpid, sizeof tpid, item->op);
}

int32_t switchCmdMacParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    const utlTokenT &value = item->value;
    // Octets between one separator other than '-': the form is right, the separator is not.
    const char separator = value.length == MAC_TEXT ? value.strPt[2] : '-';
    if (separator != '-' && std::isxdigit(static_cast<unsigned char>(separator)) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_SEPARATOR, param->keyword + 1,
                     separatorName_f(separator));
        return 0;
    }
    // Anything else is the MAC parser's to take or refuse.
    return utlCmdTypeParserGet(T_MAC)(context, record, param, item);
}
