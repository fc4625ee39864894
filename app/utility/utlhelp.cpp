// Help listings of command tables and parameter lists, and completion of the
// partial word in the command line.
#include "utlhelp.h"

#include <cstring>

#include "cmd.h"
#include "utlhelpint.h"

namespace {

char upper_f(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower_f(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasLowerCase_f(const char *text)
{
    for (; text != nullptr && *text != 0; ++text) {
        if (*text >= 'a' && *text <= 'z') {
            return true;
        }
    }
    return false;
}

bool isCatchAll_f(const char *keyword, uint8_t exact)
{
    return utlCmdKeywordIsEmpty(keyword) && exact == 0;
}

// Entries help never shows: "#" keywords and those above the session's level.
bool entryHidden_f(const cmdContextT *context, const utlCmdEntryT *entry)
{
    return utlCmdKeywordText(entry->keyword)[0] == '#' ||
           utlHelpLevel(entry->access) > utlHelpLevel(context->privilege);
}

bool paramUsable_f(const cmdContextT *context, const utlCmdParamT *param)
{
    return utlHelpLevel(param->privilege) <= utlHelpLevel(context->privilege);
}

bool isMatched_f(const utlCmdMatchedT *matched, const utlCmdParamT *param)
{
    if (matched == nullptr) {
        return false;
    }
    for (uint32_t i = 0; i < matched->count && i < UTL_CMD_MATCHED_MAX; ++i) {
        if (matched->params[i] == param) {
            return true;
        }
    }
    return false;
}

// A partial token leaves out keywords it does not begin.
bool tokenBegins_f(const utlTokenT *token, const char *keyword)
{
    return token == nullptr || token->length == 0 || utlCmdKeywordStartsWith(keyword, token);
}

// One line of a listing: label and help text.
void listLinePrint_f(const cmdContextT *context, const char *label, const char *help, bool helpAlways)
{
    utlPrint(context->handle, "\r\n");
    utlPrint(context->handle, "%r%s%r", ' ', 1, label, ' ', 1);
    if (help != nullptr && (helpAlways || hasLowerCase_f(help))) {
        utlPrint(context->handle, "%w", help, UTL_HELP_TEXT_WIDTH);
    }
}

// The end of the room completion may write in: the line buffer's limit, or
// without one the line's CR sentinel and the NUL after it.
const char *roomEnd_f(const cmdContextT *context, const char *from)
{
    if (context->lineLimit != nullptr) {
        return context->lineLimit;
    }
    const char *end = from;
    while (*end != '\r' && *end != 0) {
        ++end;
    }
    return (*end == '\r' && end[1] == 0) ? end + 2 : end + 1;
}

// Writes the keyword in lower case over the token, then a space when asked
// and two NULs; nothing when the line buffer has no room for it.
void completionWrite_f(const cmdContextT *context, const utlTokenT *token, const char *keyword, bool space)
{
    char *at = const_cast<char *>(token->strPt);
    const char *text = utlCmdKeywordText(keyword);
    const size_t length = std::strlen(text);
    const size_t needed = length + (space ? 1 : 0) + 2;
    const char *end = roomEnd_f(context, at);
    if (end < at || static_cast<size_t>(end - at) < needed) {
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        at[i] = lower_f(text[i]);
    }
    size_t used = length;
    if (space) {
        at[used++] = ' ';
    }
    at[used] = 0;
    at[used + 1] = 0;
}

// The candidates of a completion: how many and the last one found.
struct candidatesT {
    uint32_t count;
    const char *keyword;
    bool space;
};

void paramCandidates_f(const cmdContextT *context, const utlCmdParamT *params, const utlTokenT *token,
                       candidatesT *found)
{
    for (const utlCmdParamT *param = params; param != nullptr && param->keyword != nullptr; ++param) {
        if (!paramUsable_f(context, param) || utlCmdKeywordIsEmpty(param->keyword) ||
            !utlCmdKeywordStartsWith(param->keyword, token)) {
            continue;
        }
        ++found->count;
        found->keyword = param->keyword;
        found->space = false;
    }
}

}  // namespace

utlHelpLabelT utlHelpLabelMake(const char *keyword)
{
    utlHelpLabelT label{};
    const uint32_t minimum = utlCmdKeywordMinGet(keyword);
    const char *text = utlCmdKeywordText(keyword);
    uint32_t i = 0;
    for (; i < UTL_HELP_KEYWORD_WIDTH && text[i] != 0; ++i) {
        label.text[i] = i < minimum ? upper_f(text[i]) : lower_f(text[i]);
    }
    for (; i < UTL_HELP_KEYWORD_WIDTH; ++i) {
        label.text[i] = ' ';
    }
    return label;
}

uint32_t utlCmdTableHelp(cmdContextT *context, const utlCmdEntryT *table, const utlTokenT *token, uint32_t mode)
{
    bool printed = false;
    for (const utlCmdEntryT *entry = table; entry != nullptr && entry->keyword != nullptr; ++entry) {
        if (entryHidden_f(context, entry)) {
            continue;
        }
        if (isCatchAll_f(entry->keyword, entry->exact)) {
            if (entry->kind == UTL_CMD_KIND_RECORD && entry->target.record != nullptr &&
                utlCmdParamHelp(context, entry->target.record->params, token, nullptr) == UTL_CMD_HELP_LISTED) {
                printed = true;
            }
            continue;
        }
        if (utlCmdKeywordIsEmpty(entry->keyword)) {
            if (token != nullptr && token->length > 0) {
                continue;
            }
            listLinePrint_f(context, mode == UTL_CMD_HELP_MODE_VALUE ? utlHelpTextNoValue_g : utlHelpTextEnter_g,
                            entry->help, false);
        } else {
            if (!tokenBegins_f(token, entry->keyword)) {
                continue;
            }
            listLinePrint_f(context, utlHelpLabelMake(entry->keyword).text, entry->help, false);
        }
        printed = true;
    }
    if (!printed) {
        return UTL_CMD_HELP_NOTHING;
    }
    utlPrint(context->handle, "\r\n");
    return UTL_CMD_HELP_LISTED;
}

uint32_t utlCmdParamHelp(cmdContextT *context, const utlCmdParamT *params, const utlTokenT *token,
                         const utlCmdMatchedT *matched)
{
    bool printed = false;
    for (const utlCmdParamT *param = params; param != nullptr && param->keyword != nullptr; ++param) {
        if (!paramUsable_f(context, param) || isMatched_f(matched, param) ||
            (param->flags & UTL_CMD_PARAM_NO_HELP) != 0 || isCatchAll_f(param->keyword, param->exact) ||
            !tokenBegins_f(token, param->keyword)) {
            continue;
        }
        listLinePrint_f(context, utlHelpLabelMake(param->keyword).text, param->help, true);
        printed = true;
    }
    if (matched != nullptr) {
        utlPrint(context->handle, utlHelpTextEnterLine_g, ' ', 1, ' ', 6);
        utlPrint(context->handle, "\r\n");
        return UTL_CMD_HELP_LISTED;
    }
    return printed ? UTL_CMD_HELP_LISTED : UTL_CMD_HELP_NOTHING;
}

uint32_t utlCmdTableComplete(cmdContextT *context, const utlCmdEntryT *table, const utlTokenT *token,
                             uint32_t mode)
{
    candidatesT found{0, nullptr, false};
    for (const utlCmdEntryT *entry = table; entry != nullptr && entry->keyword != nullptr; ++entry) {
        if (entryHidden_f(context, entry)) {
            continue;
        }
        if (isCatchAll_f(entry->keyword, entry->exact)) {
            if (entry->kind == UTL_CMD_KIND_RECORD && entry->target.record != nullptr) {
                paramCandidates_f(context, entry->target.record->params, token, &found);
            }
            continue;
        }
        if (utlCmdKeywordIsEmpty(entry->keyword) || !utlCmdKeywordStartsWith(entry->keyword, token)) {
            continue;
        }
        ++found.count;
        found.keyword = entry->keyword;
        found.space = entry->kind == UTL_CMD_KIND_TABLE || mode == UTL_CMD_HELP_MODE_VALUE;
    }
    if (found.count > 1) {
        utlCmdTableHelp(context, table, token, mode);
    } else if (found.count == 1) {
        completionWrite_f(context, token, found.keyword, found.space);
    }
    return UTL_CMD_HELP_LISTED;
}

uint32_t utlCmdParamComplete(cmdContextT *context, const utlCmdParamT *params, const utlTokenT *token)
{
    candidatesT found{0, nullptr, false};
    paramCandidates_f(context, params, token, &found);
    if (found.count == 1) {
        completionWrite_f(context, token, found.keyword, false);
    }
    return UTL_CMD_HELP_LISTED;
}
