// The INTERFACE commands' parameters, and the one store callback that
// records them and resolves the interface named on the line.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "shell_cmd_interface.h"
#include "shell_cmd_interface_int.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint32_t FLAG = UTL_CMD_PARAM_NO_VALUE;
constexpr uint32_t RANGE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint32_t MTU_MIN = 256;
constexpr uint32_t MTU_MAX = 9198;

constexpr char DYNAMIC_KEYWORD[] = "\002DYNAMIC";

constexpr utlCmdParamT interface_f{"\003INTERFACE", EXACT, 0, TYPE_STRING, INT_PARAM_INTERFACE,
                                   0, 0, 0, 0, "The interface name or number", "interface"};
constexpr utlCmdParamT interfaceOrDynamic_f{"\003INTERFACE", EXACT, 0, TYPE_STRING,
                                            INT_PARAM_INTERFACE, 0, 0, 0, 0,
                                            "The interface name or number, or DYNAMIC",
                                            "interface|DYNAMIC"};
constexpr utlCmdParamT counters_f{"\002COUNTERS", EXACT, 0, TYPE_UNUSED, INT_PARAM_COUNTERS, FLAG,
                                  0, 0, 0, "The interface counters", nullptr};
constexpr utlCmdParamT systemOnly_f{"\003SYSTEMONLY", EXACT, 0, TYPE_UNUSED, INT_PARAM_SYSTEMONLY,
                                    FLAG, 0, 0, 0, "The switch ports' system-only interfaces",
                                    nullptr};
constexpr utlCmdParamT linkTrap_f{"\002LINKTRAP", EXACT, 0, TYPE_UNUSED, INT_PARAM_LINKTRAP, FLAG,
                                  0, 0, 0, "Link up/down traps", nullptr};
constexpr utlCmdParamT trapLimit_f{"\002TRAPLIMIT", EXACT, 0, TYPE_DECIMAL, INT_PARAM_TRAPLIMIT,
                                   RANGE, 0, IF_TRAP_LIMIT_MIN, IF_TRAP_LIMIT_MAX,
                                   "The most link up/down traps in one minute", nullptr};
constexpr utlCmdParamT mtu_f{
    "\003MTU", EXACT, 0, TYPE_DECIMAL, INT_PARAM_MTU, RANGE, 0, MTU_MIN, MTU_MAX,
    "The MTU of the interface",
    "decimal in the range 256-9198 (dependant on interface and device type)"};
constexpr utlCmdParamT END_f{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

intCmdBlockT block_f;

// The live record whose ifName is exactly the text; 0 when none.
uint32_t nameLookup_f(const char *text, uint32_t length)
{
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        const ifRecordT *record = ifTable[ifIndex];
        if (record == nullptr)
            continue;
        // A length past the buffer is not trusted beyond the buffer.
        const uint32_t nameLength = std::min(record->ifNameLength, IF_TEXT_MAX);
        if (nameLength == length && std::memcmp(record->ifName, text, length) == 0) {
            return ifIndex;
        }
    }
    return 0;
}

bool allDigits_f(const char *text, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return length != 0;
}

// INTERFACE=value: DYNAMIC, an ifIndex or an interface name.
bool interfaceResolve_f(cmdContextT *context, intCmdBlockT *block, const char *text,
                        uint32_t length)
{
    const utlTokenT token{text, length};
    if (utlCmdTokenMatches(&token, DYNAMIC_KEYWORD, EXACT)) {
        block->dynamic = true;
        return true;
    }
    if (allDigits_f(text, length)) {
        uint32_t number = 0;
        if (utlCmdNumberGet(&token, &number) == 0 || number > IF_INDEX_MAX) {
            intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_TOO_HIGH, "INTERFACE",
                      IF_INDEX_MAX);
            return false;
        }
        if (number == 0) {
            intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_TOO_LOW, "INTERFACE", 1u);
            return false;
        }
        block->ifIndex = number;
        return true;
    }
    const uint32_t ifIndex = nameLookup_f(text, length);
    if (ifIndex == 0 || ifTable[ifIndex]->ifOperStatus == IF_STATUS_NOT_PRESENT) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
        return false;
    }
    block->ifIndex = ifIndex;
    return true;
}

}  // namespace

const utlCmdParamT intShowParams_g[] = {interface_f, counters_f, systemOnly_f, END_f};
const utlCmdParamT intResetParams_g[] = {interface_f, counters_f, systemOnly_f, END_f};
const utlCmdParamT intTrapParams_g[] = {interfaceOrDynamic_f, linkTrap_f, END_f};
const utlCmdParamT intSetParams_g[] = {interfaceOrDynamic_f, trapLimit_f, mtu_f, END_f};

intCmdBlockT *intCmdBlockGet(cmdContextT *context)
{
    return cmdValuesOf(context, &block_f);
}

int32_t intCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = INT_MODULE_ID;
    *intCmdBlockGet(context) = intCmdBlockT{};
    return 1;
}

int32_t intCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                    const void *value, uint32_t size, uint32_t)
{
    intCmdBlockT *block = intCmdBlockGet(context);
    if (param->id >= INT_PARAM_COUNT || !utlCmdParamOnce(context, param, &block->seen[param->id]))
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    switch (param->id) {
    case INT_PARAM_INTERFACE:
        block->interfaceValued = true;
        return interfaceResolve_f(context, block, static_cast<const char *>(value), size) ? 1 : 0;
    case INT_PARAM_TRAPLIMIT:
        if (size == sizeof(uint32_t))
            std::memcpy(&block->trapLimit, value, sizeof(uint32_t));
        return 1;
    case INT_PARAM_MTU:
        if (size == sizeof(uint32_t))
            std::memcpy(&block->mtu, value, sizeof(uint32_t));
        return 1;
    default:
        return 1;
    }
}

void intCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle),
                 utlMsgCodeMake(severity, INT_MODULE_ID, number), arguments);
    va_end(arguments);
}

void intCmdModuleMsg(uint32_t handle, uint32_t module, uint32_t severity, uint32_t number)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, module, number));
}

uint32_t intCmdTableLast(bool systemOnly)
{
    return systemOnly ? IF_PORT_TABLE_SIZE - 1 : IF_INDEX_MAX;
}

ifRecordT *intCmdTableSlot(uint32_t slot, bool systemOnly)
{
    if (slot == 0 || slot > intCmdTableLast(systemOnly))
        return nullptr;
    return systemOnly ? ifPortTable[slot] : ifTable[slot];
}

ifRecordT *intCmdRecordGet(uint32_t ifIndex, bool systemOnly)
{
    ifRecordT *record = intCmdTableSlot(ifIndex, systemOnly);
    if (record == nullptr || record->ifOperStatus == IF_STATUS_NOT_PRESENT)
        return nullptr;
    return record;
}

const char *intCmdName(const ifRecordT *record, char buffer[IF_TEXT_MAX + 1])
{
    const uint32_t length = record->ifNameLength < IF_TEXT_MAX ? record->ifNameLength : IF_TEXT_MAX;
    std::memcpy(buffer, record->ifName, length);
    buffer[length] = '\0';
    return buffer;
}
