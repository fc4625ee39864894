// The HTTP commands' parameter block: the defaults every line starts from
// and the callback that keeps each parameter as it is typed.
#include <cstring>

#include "httpint.h"
#include "httpmain_cmd.h"
#include "loader_name.h"
#include "mono.h"
#include "utlparam.h"

namespace {

static_assert(sizeof(httpCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");


// The block of a context without a work buffer; commands run one at a time.
httpCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

}  // namespace

httpCmdParamsT *httpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t httpCmdDefaults(cmdContextT *context, const utlCmdRecordT *)
{
    httpCmdParamsT *params = httpCmdParams(context);
    std::memset(params, 0, sizeof *params);
    params->sslKey = HTTP_SSL_KEY_NONE;
    context->module = HTTP_MODULE_ID;
    return 1;
}

int32_t httpCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                     uint32_t size, uint32_t)
{
    httpCmdParamsT *params = httpCmdParams(context);
    if (param->id >= HTTP_PARAM_COUNT || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    params->valued[param->id] = present != 0 ? 1 : 0;
    if (present == 0)
        return 1;
    switch (param->id) {
    case HTTP_PARAM_DEBUG:
        params->debug = word_f(value, size);
        break;
    case HTTP_PARAM_SECURITY:
        params->security = word_f(value, size);
        break;
    case HTTP_PARAM_SSLKEY:
        params->sslKey = word_f(value, size);
        break;
    case HTTP_PARAM_PORT:
        params->port = word_f(value, size);
        break;
    case HTTP_PARAM_HOMEPAGE: {
        // The name is checked whole while the line holds it; the block keeps
        // the check's result, the length and the start a message shows.
        const char *text = static_cast<const char *>(value);
        params->homepageCheck = loaderFileNameSplit(text, size, nullptr);
        params->homepageLength = size;
        const uint32_t kept = size < HTTP_CMD_HOMEPAGE_KEPT ? size : HTTP_CMD_HOMEPAGE_KEPT;
        if (text != nullptr && kept != 0)
            std::memcpy(params->homepage, text, kept);
        params->homepage[kept] = '\0';
        break;
    }
    default:
        break;
    }
    return 1;
}
