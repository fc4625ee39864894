// The LACP commands' parsed record: the defaults set before parsing, the
// item handler that files each parameter in its slot, the message helpers
// and the managed-port check of RESET and SET LACP PORT.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "lacp.h"
#include "lacpcmdint.h"
#include "lacpint.h"
#include "swicmd.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

lacpCmdParamsT own_f;

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void allPorts_f(lacpCmdParamsT *params)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        switchPortMapAddPort(&params->ports, port);
    params->allPorts = 1;
}

// PORT: no value or ALL (one word) is every port; a list goes through the
// switch layer's check, and covering every port also counts as all.
uint32_t portStore_f(cmdContextT *context, lacpCmdParamsT *params, int32_t present, const void *value,
                     uint32_t size)
{
    if (present == 0 || size == sizeof(uint32_t)) {
        allPorts_f(params);
        return 1;
    }
    uint32_t list[SWITCH_CMD_PORT_LIST_MAX];
    const uint32_t words = std::min<uint32_t>(size / sizeof(uint32_t), SWITCH_CMD_PORT_LIST_MAX);
    std::memcpy(list, value, words * sizeof(uint32_t));
    if (switchCmdProcessPortNumList(context, list, words, 1, &params->ports) == 0)
        return 0;
    lacpCmdParamsT every{};
    allPorts_f(&every);
    params->allPorts = std::memcmp(&every.ports, &params->ports, sizeof params->ports) == 0 ? 1 : 0;
    return 1;
}

void messageV_f(const cmdContextT *context, uint32_t severity, uint32_t number, va_list arguments)
{
    const uint32_t module = number == LACP_CMSG_TWICE ? LACP_CMSG_TWICE_MODULE : LACP_MODULE_ID;
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, module, number), arguments);
}

}  // namespace

lacpCmdParamsT *lacpCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

int32_t lacpCmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(context, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
    return 0;
}

void lacpCmdWarning(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(context, UTL_MSG_SEVERITY_WARNING, number, arguments);
    va_end(arguments);
}

int32_t lacpCmdInfo(const cmdContextT *context, uint32_t number)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, LACP_MODULE_ID, number), LACP_MODULE_ID);
    return 1;
}

int32_t lacpCmdSuccess(const cmdContextT *context)
{
    return lacpCmdInfo(context, LACP_CMSG_SUCCESS);
}

int32_t lacpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = LACP_MODULE_ID;
    lacpCmdParamsT *params = lacpCmdParams(context);
    *params = lacpCmdParamsT{};
    params->slot[LACP_P_ADMINKEY].value = LACP_DEFAULT_ADMIN_KEY;
    params->slot[LACP_P_PRIORITY].value = LACP_DEFAULT_PORT_PRIORITY;
    params->slot[LACP_P_MODE].value = LACP_MODE_ACTIVE;
    params->slot[LACP_P_PERIODIC].value = LACP_PERIODIC_FAST;
    params->slot[LACP_P_THRASHACTION].value = LACP_DEFAULT_THRASH_ACTION;
    params->slot[LACP_P_THRASHTIMEOUT].value = LACP_DEFAULT_THRASH_TIMEOUT;
    return 1;
}

int32_t lacpCmdItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    lacpCmdParamsT *params = lacpCmdParams(context);
    if (param->id >= LACP_CMD_SLOTS) {
        utlPrint(context->handle, "\r\nCmdItemHandler: Unknown Item type %u\r\n", param->id);
        return 0;
    }
    lacpCmdSlotT &slot = params->slot[param->id];
    if (slot.entered != 0)
        return lacpCmdError(context, LACP_CMSG_TWICE, utlCmdParamName(param));
    switch (param->id) {
    case LACP_P_LACP:
    case LACP_P_COUNTER:
    case LACP_P_TRUNK:
        break;
    case LACP_P_PORT:
        if (portStore_f(context, params, present, value, size) == 0)
            return 0;
        break;
    case LACP_P_DEBUG:
    case LACP_P_ADMINKEY:
    case LACP_P_PRIORITY:
    case LACP_P_MODE:
    case LACP_P_PERIODIC:
    case LACP_P_THRASHACTION:
    case LACP_P_THRASHTIMEOUT:
        if (present != 0) {
            slot.value = word_f(value, size);
            slot.valueGiven = 1;
        }
        break;
    default:
        utlPrint(context->handle, "\r\nCmdItemHandler: Unknown Item type %u\r\n", param->id);
        return 0;
    }
    slot.entered = 1;
    return 1;
}

uint32_t lacpCmdManagedPortsCheck(const cmdContextT *context, lacpCmdParamsT *params)
{
    switchPortMapT managed{};
    lacpMainManagedPortsGet(&managed);
    if (params->allPorts != 0) {
        params->ports = managed;
        if (switchPortMapIsEmpty(&params->ports) != 0) {
            lacpCmdError(context, LACP_MSG_NO_PORTS_MANAGED);
            return 0;
        }
        return 1;
    }
    switchPortMapT unmanaged{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortMapIsMember(&params->ports, port) != 0 && switchPortMapIsMember(&managed, port) == 0)
            switchPortMapAddPort(&unmanaged, port);
    if (switchPortMapIsEmpty(&unmanaged) == 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        switchMakePortStringIncDormant(&unmanaged, text, sizeof text, SWITCH_SCOPE_PLAIN);
        lacpCmdError(context, LACP_MSG_NOT_MANAGED, text);
        return 0;
    }
    return 1;
}

uint32_t lacpCmdKeywordNameGet(uint32_t value, const utlKeywordT *table, char *buffer, uint32_t size)
{
    for (const utlKeywordT *entry = table; entry->name != nullptr; ++entry) {
        if (entry->value != value)
            continue;
        const char *name = entry->name + 1;
        const uint32_t length = static_cast<uint32_t>(std::strlen(name));
        if (length + 1 > size)
            return 0;
        std::memcpy(buffer, name, length + 1);
        return 1;
    }
    return 0;
}
