// The parameters of the file commands: the block SHOW FILE and DELETE FILE
// share with its reset and store callbacks, and the two plain words RENAME
// and COPY read from their line.
#include <cstring>

#include "mono.h"
#include "shell_cmd_file.h"
#include "shell_cmd_file_int.h"
#include "shim_file.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_UNUSED = 20;
// Common message of a descriptor the block has no room for.
constexpr uint32_t MSG_INTERNAL = 1;

// DEVICE values, in file-interface device numbers.
constexpr uint32_t DEVICE_FLASH = 1;
constexpr uint32_t DEVICE_NVS = 2;
constexpr uint32_t DEVICE_CARD = 3;
const utlKeywordT deviceKeywords_f[] = {
    {"\001ALL", EXACT, 0, FILE_LIST_ALL_DEVICES},
    {"\001FLASH", EXACT, 0, DEVICE_FLASH},
    {"\001NVS", EXACT, 0, DEVICE_NVS},
    {"\001CARD", EXACT, 0, DEVICE_CARD},
    {nullptr, 0, 0, 0},
};

// The FILE parameter, the same in both commands but for its help text.
constexpr utlCmdParamT fileParam_f(const char *help)
{
    return {"\002FILE", EXACT, 0, TYPE_STRING, FILE_PARAM_FILE, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 0, 1,
            FILE_PARAM_NAME_MAX, help, nullptr};
}
constexpr utlCmdParamT PARAM_END{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

fileParamsT params_f;

// The number of characters of a word, or of a stored value, that fit.
uint32_t fitting_f(uint32_t length, uint32_t room)
{
    return length < room ? length : room;
}

// A word the tokenizer gives back as it stands: no value, no operator, no
// quoting fault and no help or completion request.
bool plainWord_f(const utlCmdItemT *item)
{
    return item->value.length == 0 && item->op == UTL_CMD_OP_EQUAL && item->error == UTL_CMD_ERR_NONE &&
           item->end != UTL_CMD_END_KEYWORD_HELP && item->end != UTL_CMD_END_KEYWORD_TAB;
}

// One word into name: 0, FILE_MSG_NAMES_MISSING at the end of the line or
// FILE_MSG_INVALID.
uint32_t wordRead_f(cmdContextT *context, char *name)
{
    utlCmdItemT item{};
    if (utlCmdTokenGet(context, &item) == 0)
        return item.error == UTL_CMD_ERR_END_OF_LINE ? FILE_MSG_NAMES_MISSING : FILE_MSG_INVALID;
    if (!plainWord_f(&item) || item.par.length > FILE_NAME_MAX)
        return FILE_MSG_INVALID;
    std::memcpy(name, item.par.strPt, item.par.length);
    name[item.par.length] = '\0';
    return 0;
}

}  // namespace

const utlCmdParamT fileShowParams_g[] = {
    fileParam_f("The name of a file, or a pattern of names, to list or show"),
    {"\002DEVICE", EXACT, 0, TYPE_KEYWORD, FILE_PARAM_DEVICE, 0, deviceKeywords_f, 0, 0,
     "The device whose files are listed", nullptr},
    {"\004PERMANENTREDIRECT", EXACT, 0, TYPE_UNUSED, FILE_PARAM_PERMANENT, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Show the output redirections to files", nullptr},
    PARAM_END,
};

const utlCmdParamT fileDeleteParams_g[] = {
    fileParam_f("The name of a file, or a pattern of names, to delete"),
    PARAM_END,
};

fileParamsT *fileParamsGet(cmdContextT *context)
{
    static_assert(sizeof(fileParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &params_f);
}

int32_t fileParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    fileParamsT *params = fileParamsGet(context);
    std::memset(params, 0, sizeof *params);
    params->handle = context->handle;
    return 1;
}

int32_t fileParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t)
{
    fileParamsT *params = fileParamsGet(context);
    if (param->id >= FILE_PARAM_COUNT) {
        utlCmdParamError(context, MSG_INTERNAL);
        return 0;
    }
    // The command's own keyword FILE arrives here without a value; only a
    // value counts as the parameter given.
    if (param->id == FILE_PARAM_FILE && (present == 0 || value == nullptr))
        return 1;
    if (!utlCmdParamOnce(context, param, &params->seen[param->id]))
        return 0;
    switch (param->id) {
    case FILE_PARAM_FILE: {
        const uint32_t length = fitting_f(size, FILE_PARAM_NAME_MAX);
        std::memcpy(params->file, value, length);
        params->file[length] = '\0';
        break;
    }
    case FILE_PARAM_DEVICE:
        if (value != nullptr && size >= sizeof(uint32_t))
            std::memcpy(&params->device, value, sizeof params->device);
        break;
    default:
        break;
    }
    return 1;
}

uint32_t fileWordsRead(cmdContextT *context, fileWordsT *words)
{
    const uint32_t sourceResult = wordRead_f(context, words->source);
    if (sourceResult != 0)
        return sourceResult;
    return wordRead_f(context, words->destination);
}

bool fileNameAccepted(const char *name)
{
    return name != nullptr && name[0] != '\0' && FileIfaceNameIsValid(name, nullptr) != FALSE;
}
