// SET TTY: the defaults that seed every session made from now on; the idle
// timeout also applies to every telnet login at once.
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "tty_cmd.h"
#include "tty_input.h"
#include "tty_int.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_CUSTOM = 10;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD = 13;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint8_t TYPE_STRING_OR_KEYWORD = 22;
constexpr uint32_t RANGE_FLAGS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;

constexpr uint32_t HISTORY_MAX = 99;
constexpr uint32_t PAGE_MIN = 4;
constexpr uint32_t PAGE_MAX = 99;
constexpr uint32_t PAGE_ON = 22;
constexpr uint32_t PAGE_OFF = 0;
constexpr uint32_t PROMPT_PARSE_MAX = 16;
// An idle timeout is kept in the sessions as a signed word: larger values
// would read back negative.
constexpr uint32_t IDLE_MIN = 10;
constexpr uint32_t IDLE_MAX = 0x7fffffff;
constexpr uint32_t IDLE_OFF = 0;
constexpr uint32_t VALUE_SHOWN = 20;

constexpr uint32_t LOG_TYPE_TTY = 81;
constexpr uint32_t LOG_SUBTYPE_IDLE = 1;
constexpr uint32_t LOG_SEVERITY_IDLE = 3;
constexpr char LOG_SOURCE[] = "tty_cmd_set";
constexpr char LOG_IDLE_FORMAT[] = "Idle timeout for all TTY instances set to %u by %s.";

const char *const textPrompt_f = "prompt";
const char *const textBadCombination_f = "Invalid parameters combination.";
const char *const textSetDefaults_f = "set tty default config.";

const utlKeywordT pageKeywords_f[] = {
    {"\001ON", 1, 0, PAGE_ON},     {"\001YES", 1, 0, PAGE_ON},     {"\001TRUE", 1, 0, PAGE_ON},
    {"\002OFF", 1, 0, PAGE_OFF},   {"\001NO", 1, 0, PAGE_OFF},     {"\001FALSE", 1, 0, PAGE_OFF},
    {nullptr, 0, 0, 0},
};
const utlKeywordT promptKeywords_f[] = {
    {"\001DEFAULT", 1, 0, TTY_PROMPT_DEFAULT},
    {"\001OFF", 1, 0, TTY_PROMPT_NONE},
    {"\001NONE", 1, 0, TTY_PROMPT_NONE},
    {nullptr, 0, 0, 0},
};
const utlKeywordT typeKeywords_f[] = {
    {"\001DUMB", 1, 0, TTY_TERMINAL_DUMB},
    {"\001VT100", 1, 0, TTY_TERMINAL_VT100},
    {nullptr, 0, 0, 0},
};

enum : uint8_t { ID_TTY, ID_HISTORY, ID_PAGE, ID_PROMPT, ID_TYPE, ID_IDLE, ID_COUNT };

int32_t idleParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item);

const utlCmdParamT setParams_f[] = {
    {"\002TTY", EXACT, 0, TYPE_UNUSED, ID_TTY, 0, 0, 0, 0, nullptr, nullptr},
    {"\001HISTORY", EXACT, 0, TYPE_DECIMAL, ID_HISTORY, RANGE_FLAGS, 0, 0, HISTORY_MAX,
     "Number of commands kept in the history", nullptr},
    {"\003PAGE", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD, ID_PAGE, RANGE_FLAGS, pageKeywords_f, PAGE_MIN, PAGE_MAX,
     "Lines a page of output holds, or paging on or off", nullptr},
    {"\002PROMPT", EXACT, 0, TYPE_STRING_OR_KEYWORD, ID_PROMPT, RANGE_FLAGS, promptKeywords_f, 1, PROMPT_PARSE_MAX,
     "The prompt text, DEFAULT, or OFF", nullptr},
    {"\002TYPE", EXACT, 0, TYPE_KEYWORD, ID_TYPE, UTL_CMD_PARAM_VALUE_REQUIRED, typeKeywords_f, 0, 0,
     "The terminal type", nullptr},
    {"\004IDLETIMEOUT", EXACT, 0, TYPE_CUSTOM, ID_IDLE, UTL_CMD_PARAM_VALUE_REQUIRED, idleParse_f, IDLE_MIN,
     IDLE_MAX, "Seconds a telnet login may stay idle, or OFF", "10-2147483647|OFF"},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct valuesT {
    uint32_t seen[ID_COUNT];
    uint32_t number[ID_COUNT];
    char promptText[TTY_TEXT_MAX + 1];
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

// IDLETIMEOUT: OFF or 0 for none, else seconds within the signed range.
int32_t idleParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item)
{
    uint32_t value = IDLE_OFF;
    if (!utlCmdTokenMatches(&item->value, "\001OFF", EXACT)) {
        if (utlCmdNumberGet(&item->value, &value) == 0) {
            utlCmdParamError(context, TTY_MSG_BAD_DECIMAL, utlCmdParamName(param), item->value.strPt,
                             item->value.length, VALUE_SHOWN);
            return 0;
        }
        if (value != IDLE_OFF && value < param->min) {
            utlCmdParamError(context, TTY_MSG_TOO_LOW, utlCmdParamName(param), param->min);
            return 0;
        }
        if (value > param->max) {
            utlCmdParamError(context, TTY_MSG_TOO_HIGH, utlCmdParamName(param), param->max);
            return 0;
        }
    }
    return record->store(context, param, 1, &value, sizeof value, item->op);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    // Parse errors are the TTY module's, whichever module the entry names.
    context->module = TTY_MODULE_ID;
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

// The prompt: a keyword's mode comes with size 0, a text with its length.
bool promptStore_f(cmdContextT *context, valuesT *values, const void *value, uint32_t size)
{
    if (size == 0) {
        values->number[ID_PROMPT] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
        return true;
    }
    if (size > TTY_TEXT_MAX) {
        ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_TOO_LONG, textPrompt_f);
        return false;
    }
    // The prompt is saved between double quotes, where the parser takes no
    // double quote.
    if (!utlCmdParamQuotable(context, value, size))
        return false;
    std::memcpy(values->promptText, value, size);
    values->promptText[size] = '\0';
    values->number[ID_PROMPT] = TTY_PROMPT_USER;
    return true;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    if (param->id == ID_PROMPT) {
        if (present == 0 || !promptStore_f(context, values, value, size))
            return 0;
    } else if (present != 0 && value != nullptr && size == sizeof(uint32_t)) {
        std::memcpy(&values->number[param->id], value, sizeof(uint32_t));
    }
    return 1;
}

void idleTimeoutApply_f(uint32_t handle, uint32_t seconds)
{
    ttyDefaults_g.idleTimeout = seconds;
    ttyIdleTimeoutSet(TTY_IDLE_ALL_TELNET, seconds);
    const char *name = ttyLoginNameGet(handle);
    if (name == nullptr)
        name = "";
    logMessageGenerate(LOG_SOURCE, __LINE__, TTY_MODULE_ID, LOG_TYPE_TTY, LOG_SUBTYPE_IDLE, LOG_SEVERITY_IDLE, name,
                       handle, 0, LOG_IDLE_FORMAT, seconds, name);
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    if (values->seen[ID_TTY] == 0) {
        ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_SET_USAGE, textBadCombination_f);
        return 0;
    }
    if (!ttyCmdManager(context)) {
        ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_NOT_MANAGER, textSetDefaults_f);
        return 0;
    }
    if (values->seen[ID_HISTORY] != 0)
        ttyDefaults_g.historyLength = static_cast<uint16_t>(values->number[ID_HISTORY]);
    if (values->seen[ID_PAGE] != 0)
        ttyDefaults_g.pageLength = static_cast<uint16_t>(values->number[ID_PAGE]);
    if (values->seen[ID_TYPE] != 0)
        ttyDefaults_g.terminalType = values->number[ID_TYPE];
    if (values->seen[ID_PROMPT] != 0) {
        ttyDefaults_g.promptMode = static_cast<uint16_t>(values->number[ID_PROMPT]);
        std::memcpy(ttyDefaults_g.promptText, values->promptText, sizeof ttyDefaults_g.promptText);
    }
    if (values->seen[ID_IDLE] != 0)
        idleTimeoutApply_f(context->handle, values->number[ID_IDLE]);
    ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_OK);
    return 1;
}

}  // namespace

const utlCmdRecordT ttyTtySetRecord_g{"SET TTY", setParams_f, begin_f, store_f, execute_f, nullptr};
