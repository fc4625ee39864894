// Value help: the description of the value one parameter expects, the
// keyword lists of keyword parameters, the custom parsers' help and the
// one-line syntax summary of a record's parameters.
#include <cstring>

#include "cmd.h"
#include "utlfmt.h"
#include "utlhelp.h"
#include "utlhelpint.h"
#include "utlparamint.h"

namespace {

constexpr uint32_t HEX_WIDTH_f = 8;
constexpr uint32_t NO_MAX_f = 0xFFFFFFFF;
// Column of a keyword list that stands alone after the leading space.
constexpr uint32_t KEYWORDS_ALONE_COLUMN_f = 11;

bool hasKeywords_f(uint32_t type)
{
    switch (type) {
    case 13: case 15: case 16: case 17: case 22: case 29: case 35: case 36: case 37: case 42: case 44: case 45:
        return true;
    default:
        return false;
    }
}

void keywordListPrint_f(const cmdContextT *context, const utlKeywordT *table, uint32_t column)
{
    bool printed = false;
    for (const utlKeywordT *keyword = table; keyword != nullptr && keyword->name != nullptr; ++keyword) {
        if (utlHelpLevel(keyword->privilege) > utlHelpLevel(context->privilege)) {
            continue;
        }
        utlHelpListWordPrint(context->handle, keyword->name, &column);
        printed = true;
    }
    if (!printed) {
        utlPrint(context->handle, utlHelpTextNone_g);
        column += static_cast<uint32_t>(std::strlen(utlHelpTextNone_g));
    }
    if (column != UTL_HELP_WRAP_INDENT) {
        utlPrint(context->handle, "\r\n");
    }
}

// The keyword table a keyword type lists (type 44 keeps it beside its limits).
const utlKeywordT *keywordTableOf_f(const utlCmdParamT *param)
{
    if (param->type == 44) {
        const auto *arg = static_cast<const utlCmdQuantityArgT *>(param->arg.limits);
        return arg != nullptr ? arg->keywords : nullptr;
    }
    return param->arg.keywords;
}

// The string descriptions of types 2 and 22; returns the characters printed.
uint32_t stringHelpPrint_f(const cmdContextT *context, const utlCmdParamT *param, bool keywords)
{
    const bool hasMin = (param->flags & UTL_CMD_PARAM_MIN) != 0;
    const bool hasMax = (param->flags & UTL_CMD_PARAM_MAX) != 0;
    const bool required = (param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) != 0;
    if (hasMax) {
        const uint32_t min = hasMin ? param->min : (required ? 1 : 0);
        return utlPrint(context->handle, keywords ? utlHelpTextStringBothKeywords_g : utlHelpTextStringBoth_g, min,
                        param->max);
    }
    if (hasMin) {
        return utlPrint(context->handle, keywords ? utlHelpTextStringMinKeywords_g : utlHelpTextStringMin_g,
                        param->min);
    }
    return utlPrint(context->handle, keywords ? utlHelpTextStringAnyKeywords_g : utlHelpTextStringAny_g);
}

// The type's description; returns the characters printed on the line.
uint32_t typeHelpPrint_f(const cmdContextT *context, const utlCmdParamT *param)
{
    const uint32_t min = (param->flags & UTL_CMD_PARAM_MIN) != 0 ? param->min : 0;
    const uint32_t max = (param->flags & UTL_CMD_PARAM_MAX) != 0 ? param->max : NO_MAX_f;
    const utlPrintHandleT handle = context->handle;
    const char *text = utlHelpTypeText_g[param->type];
    switch (param->type) {
    case 0:
    case 13:
        return utlPrint(handle, text, min, max);
    case 1:
    case 15:
        return utlPrint(handle, text, min, HEX_WIDTH_f, max, HEX_WIDTH_f);
    case 2:
    case 22:
        return stringHelpPrint_f(context, param, param->type == 22);
    case 10:
        utlPrint(handle, utlCmdCustomHelpGet(param->arg.parser));
        utlPrint(handle, "\r\n");
        return 0;
    case 18:
        return utlPrint(handle, text, static_cast<int>(param->arg.value & 0xFF));
    case 28: {
        uint32_t error = 0;
        const char *name = utlIfTypeNameGet(param->arg.value, &error);
        return error != 0 || name == nullptr ? utlPrint(handle, utlHelpTextPhysicalUnknown_g)
                                             : utlPrint(handle, text, name);
    }
    default:
        return text != nullptr ? utlPrint(handle, text) : 0;
    }
}

}  // namespace

void utlHelpListWordPrint(utlPrintHandleT handle, const char *keyword, uint32_t *column)
{
    const uint32_t minimum = utlCmdKeywordMinGet(keyword);
    const char *text = utlCmdKeywordText(keyword);
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const uint32_t mandatory = minimum < length ? minimum : length;
    if (*column + length >= UTL_HELP_LINE_END) {
        utlPrint(handle, "\r\n%r", ' ', UTL_HELP_WRAP_INDENT);
        *column = UTL_HELP_WRAP_INDENT;
    }
    utlPrint(handle, " %w", text, mandatory);
    utlPrint(handle, "%z", text + mandatory);
    *column += 1 + length;
}

void utlCmdKeywordListPrint(cmdContextT *context, const utlCmdParamT *param, uint32_t column)
{
    if ((param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) != 0) {
        column += static_cast<uint32_t>(std::strlen(utlHelpTextRequired_g));
    }
    keywordListPrint_f(context, keywordTableOf_f(param), column);
}

uint32_t utlCmdValueHelp(cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *)
{
    utlPrint(context->handle, "\r\n%r", ' ', 1);
    if ((param->flags & UTL_CMD_PARAM_NO_VALUE) != 0) {
        utlPrint(context->handle, utlHelpTextValueNotAllowed_g);
        return UTL_CMD_HELP_LISTED;
    }
    const bool required = (param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) != 0;
    if (required) {
        utlPrint(context->handle, utlHelpTextRequired_g);
    }
    if (param->valueHelp != nullptr) {
        utlPrint(context->handle, "%s\r\n", param->valueHelp);
        return UTL_CMD_HELP_LISTED;
    }
    if (param->type >= UTL_CMD_TYPE_COUNT) {
        utlPrint(context->handle, "%s\r\n", utlHelpCustomTable_g[0].text);
        return UTL_CMD_HELP_LISTED;
    }
    if (param->type == 9 || param->type == 26) {
        utlCmdKeywordListPrint(context, param, KEYWORDS_ALONE_COLUMN_f);
    } else if (param->type == 24) {
        keywordListPrint_f(context, utlParamAuthSourceTable_g,
                           KEYWORDS_ALONE_COLUMN_f + (required ? KEYWORDS_ALONE_COLUMN_f : 0));
    } else {
        const uint32_t printed = typeHelpPrint_f(context, param);
        if (hasKeywords_f(param->type)) {
            utlCmdKeywordListPrint(context, param, 1 + printed);
        }
    }
    return UTL_CMD_HELP_LISTED;
}

const char *utlCmdCustomHelpGet(utlCmdTypeParserT parser)
{
    for (uint32_t i = 1; i < UTL_HELP_CUSTOM_COUNT && parser != nullptr; ++i) {
        if (utlHelpCustomTable_g[i].parser == parser && utlHelpCustomTable_g[i].text != nullptr) {
            return utlHelpCustomTable_g[i].text;
        }
    }
    return utlHelpCustomTable_g[0].text;
}

uint32_t utlCmdCustomHelpRegister(uint32_t pair, utlCmdTypeParserT parser)
{
    if (pair == 0 || pair >= UTL_HELP_CUSTOM_COUNT || utlHelpCustomTable_g[pair].text == nullptr) {
        return 1;
    }
    utlHelpCustomTable_g[pair].parser = parser;
    return 0;
}

void utlCmdParamSyntaxPrint(cmdContextT *context, const utlCmdRecordT *record, uint32_t *first, uint32_t *column)
{
    bool printed = false;
    for (const utlCmdParamT *param = record->params; param != nullptr && param->keyword != nullptr; ++param) {
        if (utlHelpLevel(param->privilege) > utlHelpLevel(context->privilege) ||
            utlCmdKeywordIsEmpty(param->keyword)) {
            continue;
        }
        if (*first == 0) {
            utlPrint(context->handle, " |");
            *column += 2;
        }
        utlHelpListWordPrint(context->handle, param->keyword, column);
        *first = 0;
        printed = true;
    }
    if (!printed) {
        utlPrint(context->handle, utlHelpTextNone_g);
        *column += static_cast<uint32_t>(std::strlen(utlHelpTextNone_g));
    }
}
