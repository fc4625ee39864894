// What the script commands share: the parameter record and its callbacks,
// the name rule on the SCRIPT value, and the contents display.
#include <algorithm>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "scrint.h"
#include "utlparam.h"

namespace {

constexpr char DISPLAY_HEADING[] = "\r\nFile : %s\r\n\r\n";
constexpr char DISPLAY_LINE[] = "%u:%s\r\n";
constexpr char DISPLAY_EMPTY[] = "  <empty>\r\n";
constexpr char DISPLAY_END[] = "\r\n";

// The record of a command run without a work area.
scrParamsT params_f;

// Copies at most `limit` characters of a value that is not terminated.
void textCopy_f(char *to, size_t limit, const void *value, uint32_t size)
{
    const size_t length = std::min<size_t>(size, limit);
    std::memcpy(to, value, length);
    to[length] = '\0';
}

}  // namespace

scrParamsT *scrParamsGet(cmdContextT *context)
{
    static_assert(sizeof(scrParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &params_f);
}

int32_t scrParamsBegin(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(scrParamsGet(context), 0, sizeof(scrParamsT));
    return 1;
}

int32_t scrParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                      uint32_t size, uint32_t)
{
    scrParamsT *params = scrParamsGet(context);
    const uint8_t id = param->id;
    if (id >= SCR_PARAM_COUNT)
        return 0;
    if (id != SCR_PARAM_ARGUMENTS && params->seen[id] != 0) {
        utlCmdParamError(context, SCR_MSG_TWICE, utlCmdParamName(param));
        return 0;
    }
    params->seen[id] = 1;
    params->given[id] = present != 0 ? 1 : 0;
    if (present == 0 || value == nullptr)
        return 1;
    switch (id) {
    case SCR_PARAM_SCRIPT:
        textCopy_f(params->name, SCR_SCRIPT_NAME_SIZE - 1, value, size);
        break;
    case SCR_PARAM_TEXT:
        textCopy_f(params->text, SCR_TEXT_SIZE - 1, value, size);
        break;
    case SCR_PARAM_ARGUMENTS:
        // Words past the eighth are accepted and dropped.
        if (params->argCount < SCR_ARGS_MAX)
            textCopy_f(params->args[params->argCount++], SCR_ARG_SIZE - 1, value, size);
        break;
    default:
        if (size == sizeof(uint32_t))
            std::memcpy(&params->value[id], value, sizeof(uint32_t));
        break;
    }
    return 1;
}

int32_t scrArgumentParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    return record->store(context, param, 1, item->value.strPt, item->value.length, item->op);
}

bool scrCmdNameCheck(cmdContextT *context, scrParamsT *params)
{
    if (params->given[SCR_PARAM_SCRIPT] != 0 && scrScriptNameCheck(params->name, sizeof params->name) != 0)
        return true;
    scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_BAD_NAME);
    return false;
}

void scrContentsShow(uint32_t handle, const scrScriptT *script)
{
    utlPrint(handle, DISPLAY_HEADING, script->name);
    if (script->lines.empty())
        utlPrintString(handle, DISPLAY_EMPTY);
    uint32_t number = 0;
    for (const std::string &line : script->lines)
        utlPrint(handle, DISPLAY_LINE, ++number, line.c_str());
    utlPrintString(handle, DISPLAY_END);
}
