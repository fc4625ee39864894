// The loader commands' parameter collection: cleared before each line and
// filled parameter by parameter as the parser hands the values over.
#include <cstring>

#include "loader_cmd.h"
#include "loader_name.h"
#include "mono.h"
#include "utlparam.h"
#include "utlparamint.h"

namespace {

static_assert(sizeof(loaderCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the collection lives in the work buffer");

// The collection of a context without a work buffer; commands run one at a time.
loaderCmdParamsT own_f{};

constexpr uint32_t NAME_SHOWN = 20;
constexpr char FLASH_PREFIX[] = "flash:";
constexpr char NVS_PREFIX[] = "nvs:";

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

bool startsWith_f(const char *text, uint32_t length, const char *prefix)
{
    const uint32_t count = static_cast<uint32_t>(std::strlen(prefix));
    if (length < count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

void copy_f(char *to, const char *from, uint32_t length)
{
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// A text of at most `max` characters into `to`, else common message 22.
bool textStore_f(const cmdContextT *context, const char *name, char *to, uint32_t max, const void *value,
                 uint32_t size)
{
    if (size > max) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_TOO_LONG,
                       reinterpret_cast<uintptr_t>(name), max);
        return false;
    }
    copy_f(to, static_cast<const char *>(value), size);
    return true;
}

// FILE: the source name as typed, the device the value names (when
// DESTINATION was not given) and the name part as the destination name
// unless DESTFILE came first. A device other than NVS stands for FLASH and
// stays in the name, which the destination's name check then refuses.
int32_t fileStore_f(const cmdContextT *context, loaderCmdParamsT *params, const char *text, uint32_t length)
{
    uint32_t split = 0;
    if (loaderFileNameSplit(text, length, &split) == LOADER_NAME_EMPTY)
        return 0;
    if (length > LOADER_FILE_MAX) {
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_COMMON_TOO_LONG,
                       reinterpret_cast<uintptr_t>("FILE/SRCFILE"), LOADER_FILE_MAX);
        return 0;
    }
    uint32_t start = split >> 16;
    const bool device = std::memchr(text, ':', length) != nullptr;
    if (device && params->present[LOADER_PARAM_DESTINATION] == 0) {
        if (startsWith_f(text, length, NVS_PREFIX)) {
            params->fileDevice = LOADER_DEST_NVS;
            if (start == 0)
                start = sizeof NVS_PREFIX - 1;
        } else {
            params->fileDevice = LOADER_DEST_FLASH;
            if (start == 0 && startsWith_f(text, length, FLASH_PREFIX))
                start = sizeof FLASH_PREFIX - 1;
        }
    }
    copy_f(params->source, text, length);
    if (params->present[LOADER_PARAM_DESTFILE] == 0)
        copy_f(params->destName, text + start, length - start);
    return 1;
}

}  // namespace

loaderCmdParamsT *loaderCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t loaderCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    loaderCmdParamsT *params = loaderCmdParams(context);
    std::memset(params, 0, sizeof *params);
    context->module = LOADER_MODULE_ID;
    return 1;
}

int32_t loaderCmdParamSet(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    loaderCmdParamsT *params = loaderCmdParams(context);
    if (param->id >= LOADER_PARAM_COUNT || !utlCmdParamOnce(context, param, &params->present[param->id]))
        return 0;
    if (present == 0) {
        // A DESTFILE that is empty or too long to be a name names nothing:
        // FILE's name part stays the destination name.
        if (param->id == LOADER_PARAM_DESTFILE)
            params->present[param->id] = 0;
        return 1;
    }
    const char *text = static_cast<const char *>(value);
    switch (param->id) {
    case LOADER_PARAM_FILE:
        return fileStore_f(context, params, text, size);
    case LOADER_PARAM_DESTINATION:
        params->destination = word_f(value, size);
        return 1;
    case LOADER_PARAM_DELAY:
        params->delay = word_f(value, size);
        return 1;
    case LOADER_PARAM_ASYN:
        params->asynPort = word_f(value, size);
        return 1;
    case LOADER_PARAM_METHOD:
        params->method = word_f(value, size);
        return 1;
    case LOADER_PARAM_PROXYPORT:
        params->proxyPort = word_f(value, size);
        return 1;
    case LOADER_PARAM_SERVPORT:
        params->serverPort = word_f(value, size);
        return 1;
    case LOADER_PARAM_ATTRIBUTE:
        params->ldapAttribute = word_f(value, size);
        return 1;
    case LOADER_PARAM_KEYID:
        params->keyId = word_f(value, size);
        return 1;
    case LOADER_PARAM_SERVER:
        return textStore_f(context, "SERVER", params->server, LOADER_HOST_MAX, value, size) ? 1 : 0;
    case LOADER_PARAM_HTTPPROXY:
        return textStore_f(context, "HTTPPROXY", params->proxy, LOADER_HOST_MAX, value, size) ? 1 : 0;
    case LOADER_PARAM_USERNAME:
        return textStore_f(context, "USERNAME", params->userName, LOADER_USER_MAX, value, size) ? 1 : 0;
    case LOADER_PARAM_PASSWORD:
        return textStore_f(context, "PASSWORD", params->password, LOADER_USER_MAX, value, size) ? 1 : 0;
    case LOADER_PARAM_BASEOBJECT:
        return textStore_f(context, "BASEOBJECT", params->baseObject, LOADER_BASE_OBJECT_MAX, value, size) ? 1
                                                                                                            : 0;
    case LOADER_PARAM_DESTFILE:
        return textStore_f(context, "DESTFILE", params->destName, LOADER_FILE_MAX, value, size) ? 1 : 0;
    default:
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_MSG_INTERNAL,
                       reinterpret_cast<uintptr_t>("Unknown parameter"));
        return 0;
    }
}

int32_t loaderDestFileParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    if (!utlParamHasValue(item))
        return utlParamStoreAbsent(context, record, param, item);
    const utlTokenT &token = item->value;
    uint32_t split = 0;
    switch (loaderFileNameSplit(token.strPt, token.length, &split)) {
    case LOADER_NAME_VALID: {
        const uint32_t start = split >> 16;
        return utlParamStore(context, record, param, 1, token.strPt + start, token.length - start, item->op);
    }
    case LOADER_NAME_INVALID:
        loaderMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, LOADER_MSG_BAD_NAME,
                       reinterpret_cast<uintptr_t>(token.strPt), token.length, NAME_SHOWN);
        return 0;
    default:
        return utlParamStoreAbsent(context, record, param, item);
    }
}
