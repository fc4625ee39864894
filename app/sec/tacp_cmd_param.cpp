// The TACPLUS commands' parameter block: its defaults, the store of each
// parameter the parser meets, and the messages the handlers print.
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "tacp_cmdint.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

tacpParamBlockT own_f{};

}  // namespace

tacpParamBlockT *tacpParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

int32_t tacpParamInit(cmdContextT *context, const utlCmdRecordT *)
{
    tacpParamBlockT *block = tacpParams(context);
    *block = tacpParamBlockT{};
    std::memcpy(block->key, tacpGlobalKey_g, sizeof block->key);
    block->key[TACP_KEY_MAX] = '\0';
    block->port = TACP_PORT_DEFAULT;
    block->timeout = TACP_TIMEOUT_DEFAULT;
    block->telnet = -1;
    block->localInterface = TACP_LOCAL_INTERFACE_NONE;
    context->module = TACP_MODULE_ID;
    return 1;
}

int32_t tacpParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t)
{
    const uint32_t index = param->id;
    if (index >= TACP_P_COUNT) {
        tacpCmdMsg(context, UTL_MSG_SEVERITY_ERROR, TACP_MSG_INTERNAL, TACP_INTERNAL_PARAM_INDEX);
        return 0;
    }
    tacpParamBlockT *block = tacpParams(context);
    if (!utlCmdParamOnce(context, param, &block->present[index]))
        return 0;
    if (index == TACP_P_KEY) {
        // Without a value the key stays the copy of the global key. A key
        // holding a double quote could not be written back quoted.
        if (present == 0 || value == nullptr || size == 0)
            return 1;
        if (size > TACP_KEY_MAX || !utlCmdParamQuotable(context, value, size))
            return 0;
        std::memcpy(block->key, value, size);
        block->key[size] = '\0';
        return 1;
    }
    if (present == 0 || value == nullptr || size < sizeof(uint32_t))
        return 1;
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    block->values[index] = word;
    switch (index) {
    case TACP_P_SERVER:
        block->server = word;
        break;
    case TACP_P_PORT:
        block->port = word;
        break;
    case TACP_P_TIMEOUT:
        block->timeout = word;
        break;
    case TACP_P_SINGLECONNECTION:
        block->singleConnection = static_cast<uint8_t>(word);
        break;
    case TACP_P_DEBUG:
        block->debug = word;
        break;
    case TACP_P_TIMEOUTACTION:
        block->timeoutAction = word;
        break;
    case TACP_P_TELNET:
        block->telnet = static_cast<int32_t>(word);
        break;
    case TACP_P_LOCAL:
        block->localInterface = word;
        break;
    default:
        break;
    }
    return 1;
}

void tacpCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, TACP_MODULE_ID, number), arguments);
    va_end(arguments);
}

void tacpCmdChanged(const cmdContextT *context)
{
    if (tacpEnabled_g != 0)
        tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_SUCCESS);
    else
        tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_NOT_ENABLED, TACP_MODULE_ID);
}
