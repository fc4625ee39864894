// The STP commands' parameter block: the callbacks that clear it and set
// each command's defaults, the store callback that checks and files every
// value, and the checks several handlers share (name rule, trunk groups).
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "mstp.h"
#include "stp.h"
#include "stpcmdint.h"
#include "swicmd.h"
#include "switrunk.h"
#include "utlparam.h"
#include "utlstr.h"
#include "utlval.h"
#include "vlan.h"

namespace {

stpCmdParamsT own_f;

constexpr uint32_t DEFAULT_OUTPUT = 16;

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void slotClear_f(stpCmdParamsT *params, uint32_t id)
{
    params->slot[id] = stpCmdSlotT{};
}

void slotDefault_f(stpCmdParamsT *params, uint32_t id, uint32_t value)
{
    params->slot[id].value = value;
}

uint32_t nameStore_f(cmdContextT *context, stpCmdParamsT *params, const char *text, uint32_t length)
{
    if (length > STP_CMD_NAME_MAX) {
        stpCmdError(context, STP_MSG_TOO_LONG, "STP");
        return 0;
    }
    std::memcpy(params->name, text, length);
    params->name[length] = '\0';
    params->slot[STP_P_STP].valueGiven = 1;
    if (mstpApiTreeNameValid(params->name) != 0) {
        stpCmdError(context, STP_MSG_RESERVED_NAME, params->name);
        return 0;
    }
    return 1;
}

// VLAN=: a VID, ALL, or the name of an existing VLAN.
uint32_t vlanStore_f(cmdContextT *context, stpCmdParamsT *params, const char *text, uint32_t length)
{
    vlanKeyT key{};
    if (length > 0 && std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; })) {
        const utlTokenT token{text, length};
        uint32_t vid = 0;
        if (utlCmdNumberGet(&token, &vid) == 0 || vid > STP_CMD_VID_MAX) {
            stpCmdError(context, STP_MSG_VALUE_HIGH, "VLAN", STP_CMD_VID_MAX);
            return 0;
        }
        params->vid = vid;
        params->slot[STP_P_VID].present = 1;
        key.vid = params->vid;
    } else {
        if (length > STP_CMD_VLAN_NAME_MAX) {
            stpCmdError(context, STP_MSG_TOO_LONG, "VLAN");
            return 0;
        }
        std::memcpy(params->vlanName, text, length);
        params->vlanName[length] = '\0';
        if (utlStringCaseCompare(params->vlanName, "ALL") == 0)
            return 1;
        std::memcpy(key.name, params->vlanName, length + 1);
        params->vid = vlanGetVidByName(params->vlanName);
        key.vid = params->vid;
    }
    if (vlanExists(&key) == 0) {
        stpCmdError(context, STP_MSG_NO_VLAN);
        return 0;
    }
    return 1;
}

}  // namespace

stpCmdParamsT *stpCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

bool stpCmdNamed(const stpCmdParamsT *params)
{
    return params->slot[STP_P_STP].valueGiven != 0 && utlStringCaseCompare(params->name, "ALL") != 0;
}

int32_t stpCmdSuccess(const cmdContextT *context)
{
    stpMsg(stpCmdOut(context), UTL_MSG_SEVERITY_INFO, STP_CMSG_SUCCESS);
    return 1;
}

void stpCmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(stpCmdOut(context), utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, STP_MODULE_ID, number), arguments);
    va_end(arguments);
}

void stpCmdInfo(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(stpCmdOut(context), utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, STP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t stpCmdParamsClear(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = STP_MODULE_ID;
    *stpCmdParams(context) = stpCmdParamsT{};
    return 1;
}

int32_t stpCmdEnableDebugBegin(cmdContextT *context, const utlCmdRecordT *)
{
    stpCmdParamsT *params = stpCmdParams(context);
    for (const uint32_t id : {STP_P_DEBUG, STP_P_OUTPUT, STP_P_TIMEOUT, STP_P_PORT})
        slotClear_f(params, id);
    slotDefault_f(params, STP_P_OUTPUT, DEFAULT_OUTPUT);
    params->ports = switchPortMapT{};
    params->allPorts = 0;
    return 1;
}

int32_t stpCmdSetBegin(cmdContextT *context, const utlCmdRecordT *)
{
    stpCmdParamsT *params = stpCmdParams(context);
    slotDefault_f(params, STP_P_FORWARDDELAY, 15);
    slotDefault_f(params, STP_P_HELLOTIME, 2);
    slotDefault_f(params, STP_P_MAXAGE, 20);
    slotDefault_f(params, STP_P_PRIORITY, 32768);
    slotDefault_f(params, STP_P_MODE, 0);
    slotDefault_f(params, STP_P_RSTPTYPE, 2);
    return 1;
}

int32_t stpCmdSetPortBegin(cmdContextT *context, const utlCmdRecordT *)
{
    stpCmdParamsT *params = stpCmdParams(context);
    slotDefault_f(params, STP_P_PATHCOST, 19);
    slotDefault_f(params, STP_P_PORTPRIORITY, 128);
    slotDefault_f(params, STP_P_EDGEPORT, 0);
    slotDefault_f(params, STP_P_PTP, 0);
    return 1;
}

int32_t stpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    stpCmdParamsT *params = stpCmdParams(context);
    const uint32_t id = param->id < STP_CMD_SLOTS ? param->id : 0;
    stpCmdSlotT &slot = params->slot[id];
    if (slot.present != 0) {
        stpCmdError(context, STP_CMSG_TWICE, utlCmdParamName(param));
        return 0;
    }
    const bool given = present != 0;
    uint32_t stored = 1;
    switch (id) {
    case STP_P_STP:
        if (given)
            stored = nameStore_f(context, params, static_cast<const char *>(value), size);
        break;
    case STP_P_VLAN:
        if (given)
            stored = vlanStore_f(context, params, static_cast<const char *>(value), size);
        break;
    case STP_P_PORT:
        if (given)
            stored = switchCmdPortListStore(context, value, size, &params->ports, &params->allPorts);
        break;
    default:
        if (given)
            slot.value = word_f(value, size);
        break;
    }
    if (stored == 0)
        return 0;
    slot.present = 1;
    if (given)
        slot.valueGiven = 1;
    return 1;
}

int32_t stpCmdNameStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op)
{
    stpCmdParamsClear(context, nullptr);
    std::strcpy(stpCmdParams(context)->name, "ALL");
    return stpCmdParamStore(context, param, present, value, size, op);
}

int32_t stpCmdPortStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op)
{
    stpCmdParamsT *params = stpCmdParams(context);
    slotClear_f(params, STP_P_PORT);
    params->ports = switchPortMapT{};
    params->allPorts = 0;
    return stpCmdParamStore(context, param, present, value, size, op);
}

int32_t stpCmdDebugStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op)
{
    slotClear_f(stpCmdParams(context), STP_P_DEBUG);
    return stpCmdParamStore(context, param, present, value, size, op);
}

uint32_t stpCmdNameRule(const cmdContextT *context, const stpCmdParamsT *params, bool refuse, bool require)
{
    if (stpLimitEnabled_g != 0)
        return 1;
    const bool named = params->slot[STP_P_STP].valueGiven != 0;
    if (refuse && named) {
        stpCmdError(context, STP_CMSG_VALUE_NOT_ALLOWED, "STP");
        return 0;
    }
    if (require && !named) {
        stpCmdError(context, STP_CMSG_VALUE_REQUIRED, "STP");
        return 0;
    }
    return 1;
}

uint32_t stpCmdTrunkingCheck(const switchPortMapT *ports, uint32_t out)
{
    const bool trace = switchTrunkDebug_g != 0;
    if (trace)
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\nstpCmdTrunkingCheck: check ");
    switchPortMapT left = *ports;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        char trunk[SWITCH_TRUNK_NAME_SIZE] = {};
        if (switchPortMapIsMember(&left, port) == 0 || switchPortGetTrunkName(port, trunk, sizeof trunk) == 0)
            continue;
        switchPortMapT members{};
        switchTrunkGetPortMap(trunk, &members);
        absPortNumT memberCursor = SWITCH_PORT_START;
        absPortNumT member = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &memberCursor, &member) != 0) {
            if (switchPortMapIsMember(&members, member) == 0)
                continue;
            if (switchPortMapIsMember(ports, member) == 0) {
                if (trace)
                    utlPrint(UTL_PRINT_HANDLE_CONSOLE, "failed, Port %P", switchPortGetDisplayNum(member));
                stpMsg(out, UTL_MSG_SEVERITY_ERROR, STP_MSG_TRUNK_PARTIAL, trunk);
                return 0;
            }
            switchPortMapRemovePort(&left, member);
        }
    }
    if (trace)
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "passed");
    return 1;
}
