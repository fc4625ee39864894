// ADD ALIAS, DELETE ALIAS and SHOW ALIAS.
#include <cstring>

#include "cmd.h"
#include "scr.h"
#include "tty_alias.h"
#include "tty_cmd.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint32_t COMMON_MSG_REQUIRED = 59;
constexpr uint32_t TEXT_FLAGS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr char NAME_FORBIDDEN = '=';
constexpr uint32_t COMMON_MSG_TOO_LONG = 22;
// The configuration line of an alias (tty_cmd_cfg.cpp) must fit a script
// line: the name and the string share what the line's fixed text leaves.
constexpr uint32_t CONFIG_LINE_FIXED = sizeof "add alias=\"\" string=\"\"" - 1;
constexpr uint32_t CONFIG_TEXT_MAX = SCR_SCRIPT_LINE_MAX - CONFIG_LINE_FIXED;

const char *const textAlias_f = "ALIAS";
const char *const textNone_f = "\r\n\r\nNo aliases are currently defined\r\n";
const char *const textAliasLine_f = "Alias ....... %s\r\n";
const char *const textStringLine_f = "  String .... %s\r\n\r\n";

enum : uint8_t { ID_ALIAS, ID_STRING, ID_COUNT };

constexpr utlCmdParamT aliasParam_f(uint32_t flags)
{
    return {"\003ALIAS", EXACT, 0, TYPE_STRING, ID_ALIAS, flags, 0, 1, TTY_ALIAS_NAME_SIZE - 1,
            "The short name that stands for the command text", nullptr};
}

const utlCmdParamT addParams_f[] = {
    aliasParam_f(TEXT_FLAGS),
    {"\003STRING", EXACT, 0, TYPE_STRING, ID_STRING, TEXT_FLAGS, 0, 1, TTY_ALIAS_STRING_SIZE - 1,
     "The command text the alias stands for", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};
const utlCmdParamT deleteParams_f[] = {
    aliasParam_f(TEXT_FLAGS),
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};
const utlCmdParamT showParams_f[] = {
    aliasParam_f(UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX),
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The texts of one command line; they point into the line, which lives
// until the command has run.
struct valuesT {
    uint32_t seen[ID_COUNT];
    utlTokenT text[ID_COUNT];
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    const auto *text = static_cast<const char *>(value);
    if (param->id == ID_ALIAS && present != 0 && std::memchr(text, NAME_FORBIDDEN, size) != nullptr) {
        utlCmdParamError(context, TTY_MSG_BAD_CHARACTER, utlCmdParamName(param), NAME_FORBIDDEN);
        return 0;
    }
    // Both texts are saved between double quotes, where the parser takes
    // no double quote: refused now rather than lost at the next start.
    if (present != 0 && !utlCmdParamQuotable(context, text, size))
        return 0;
    if (present != 0)
        values->text[param->id] = {text, size};
    return 1;
}

void aliasPrint_f(uint32_t handle, const ttyAliasT *alias)
{
    utlPrint(handle, textAliasLine_f, alias->name);
    utlPrint(handle, textStringLine_f, alias->string);
}

void notFound_f(uint32_t handle, const utlTokenT *name)
{
    char text[TTY_ALIAS_NAME_SIZE];
    utlCmdTokenCopy(name, TTY_ALIAS_NAME_SIZE - 1, text);
    ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_NOT_FOUND, textAlias_f, text);
}

int32_t addExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    if (values->seen[ID_STRING] == 0) {
        utlCmdParamError(context, COMMON_MSG_REQUIRED, utlCmdParamName(&addParams_f[ID_STRING]));
        return 0;
    }
    const utlTokenT &name = values->text[ID_ALIAS];
    const utlTokenT &string = values->text[ID_STRING];
    if (name.length + string.length > CONFIG_TEXT_MAX) {
        utlCmdParamError(context, COMMON_MSG_TOO_LONG, utlCmdParamName(&addParams_f[ID_STRING]),
                         CONFIG_TEXT_MAX - name.length);
        return 0;
    }
    if (ttyAliasFind(name.strPt, name.length) != nullptr) {
        char text[TTY_ALIAS_NAME_SIZE];
        utlCmdTokenCopy(&name, TTY_ALIAS_NAME_SIZE - 1, text);
        ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_EXISTS, text);
        return 0;
    }
    if (ttyAliasAdd(name.strPt, name.length, string.strPt, string.length) == nullptr)
        return 0;
    ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_OK);
    return 1;
}

int32_t deleteExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const utlTokenT &name = valuesGet_f(context)->text[ID_ALIAS];
    ttyAliasT *alias = ttyAliasFind(name.strPt, name.length);
    if (alias == nullptr) {
        notFound_f(context->handle, &name);
        return 0;
    }
    ttyAliasRemove(alias);
    ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_OK);
    return 1;
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (ttyAliasCount_g == 0) {
        utlPrintString(context->handle, textNone_f);
        return 1;
    }
    const utlTokenT &name = valuesGet_f(context)->text[ID_ALIAS];
    if (name.length != 0) {
        const ttyAliasT *alias = ttyAliasFind(name.strPt, name.length);
        if (alias == nullptr) {
            notFound_f(context->handle, &name);
            return 0;
        }
        aliasPrint_f(context->handle, alias);
        return 1;
    }
    utlListIterT iterator{};
    utlListIterInit(&iterator, ttyAliasList_g);
    while (utlListIterValid(&iterator))
        aliasPrint_f(context->handle, reinterpret_cast<const ttyAliasT *>(utlListIterNext(&iterator)));
    return 1;
}

}  // namespace

const utlCmdRecordT ttyAliasAddRecord_g{"ADD ALIAS", addParams_f, begin_f, store_f, addExecute_f, nullptr};
const utlCmdRecordT ttyAliasDeleteRecord_g{"DELETE ALIAS", deleteParams_f, begin_f, store_f, deleteExecute_f,
                                           nullptr};
const utlCmdRecordT ttyAliasShowRecord_g{"SHOW ALIAS", showParams_f, begin_f, store_f, showExecute_f, nullptr};
