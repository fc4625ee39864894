// The SSL commands' parameter block: the defaults every line starts from and
// the store callback that marks each parameter as it is typed.
#include <cstdarg>
#include <cstring>

#include "mono.h"
#include "sslcmd.h"
#include "sslmain.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

static_assert(sizeof(sslCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The block of a context without a work buffer; commands run one at a time.
sslCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

}  // namespace

void sslCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, SSL_MODULE_ID, number), arguments);
    va_end(arguments);
}

sslCmdParamsT *sslCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t sslCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    sslCmdParamsT *params = sslCmdParams(context);
    std::memset(params, 0, sizeof *params);
    params->cacheTimeout = SSL_CACHE_TIMEOUT_DEFAULT;
    params->debugIpAddress = 0;
    params->debugMask = 0;
    params->maxSessions = SSL_MAX_SESSIONS_DEFAULT;
    context->module = SSL_MODULE_ID;
    return 1;
}

int32_t sslCmdParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t)
{
    sslCmdParamsT *params = sslCmdParams(context);
    if (param->id >= SSL_PARAM_COUNT || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    params->valued[param->id] = present != 0 ? 1 : 0;
    const uint32_t word = word_f(value, size);
    switch (param->id) {
    case SSL_PARAM_CACHETIMEOUT:
        if (present != 0)
            params->cacheTimeout = word;
        break;
    case SSL_PARAM_DEBUGIPADDRESS:
        if (present != 0)
            params->debugIpAddress = word;
        break;
    case SSL_PARAM_MAXSESSIONS:
        if (present != 0)
            params->maxSessions = word;
        break;
    case SSL_PARAM_DEBUG:
        params->debugMask = present != 0 ? word : SSL_DEBUG_ALL;
        break;
    default:
        break;
    }
    return 1;
}
