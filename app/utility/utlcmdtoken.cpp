// The command-line tokenizer: cuts the line of the command context into
// items (keyword, keyword=value, keyword operator value) and notices a "?"
// or TAB at the end of the line. A line ends at CR; it also ends at NUL, so
// a line that lost its CR is never scanned past its terminator.
#include "cmd.h"
#include "utlcmd.h"
#include "utlcmdint.h"

namespace {

constexpr char CR_f = '\r';
constexpr char TAB_f = '\t';
constexpr char QUOTE_f = '"';

bool lineEnd_f(char c)
{
    return c == CR_f || c == 0;
}

// "?" or TAB directly before the end of the line: the help or completion request.
bool requestAt_f(const char *p)
{
    return (p[0] == '?' || p[0] == TAB_f) && lineEnd_f(p[1]);
}

bool keywordSeparator_f(char c)
{
    return c == ' ' || c == '=' || c == '!' || c == '<' || c == '>';
}

// Reads the operator at p; false (error 5) for "!" without "=".
bool operatorRead_f(const char **p, bool afterQuote, uint16_t *op)
{
    const char *s = *p;
    switch (s[0]) {
    case '!':
        if (s[1] != '=') {
            return false;
        }
        *op = UTL_CMD_OP_NOT_EQUAL;
        *p = s + 2;
        return true;
    case '<':
        if (s[1] == '=') {
            *op = UTL_CMD_OP_LESS_EQUAL;
            *p = s + 2;
        } else if (s[1] == '>') {
            *op = UTL_CMD_OP_NOT_EQUAL;
            *p = s + 2;
        } else {
            *op = UTL_CMD_OP_LESS;
            *p = s + 1;
        }
        return true;
    case '>':
        if (s[1] == '=') {
            *op = UTL_CMD_OP_GREATER_EQUAL;
            *p = s + 2;
        } else {
            *op = UTL_CMD_OP_GREATER;
            *p = s + 1;
        }
        return true;
    case '=':
        *op = UTL_CMD_OP_EQUAL;
        *p = s + 1;
        return true;
    default:
        // After a closing quote any character separates like "=".
        if (afterQuote) {
            *op = UTL_CMD_OP_EQUAL;
            *p = s + 1;
            return true;
        }
        return false;
    }
}

// One value word: an optional opening quote, then characters up to a space
// (outside quotes), the closing quote or the end of the line.
struct valueWordT {
    const char *start;   // the first character after an opening quote
    uint32_t length;
    const char *next;    // where reading goes on
    uint32_t end;        // UTL_CMD_END_MORE, or the help or TAB request that ended it
    uint32_t error;      // UTL_CMD_ERR_NONE, _IMBEDDED_QUOTE or _NO_CLOSING_QUOTE
    bool wasQuoted;
    bool equalSeen;      // an "=" outside quotes
};

// Scans the value word at p; with requests, a "?" or TAB before the end of
// the line ends the word as a help or completion request.
valueWordT valueWordScan_f(const char *p, bool requests)
{
    valueWordT word{p, 0, p, UTL_CMD_END_MORE, UTL_CMD_ERR_NONE, false, false};
    bool quoted = false;
    if (*p == QUOTE_f) {
        quoted = true;
        word.wasQuoted = true;
        ++p;
    }
    word.start = p;
    while (!lineEnd_f(*p)) {
        if (requests && requestAt_f(p)) {
            word.end = (*p == '?') ? UTL_CMD_END_VALUE_HELP : UTL_CMD_END_VALUE_TAB;
            ++p;
            break;
        }
        if (quoted && *p == QUOTE_f) {
            if (p[1] != ' ' && !lineEnd_f(p[1])) {
                word.error = UTL_CMD_ERR_IMBEDDED_QUOTE;
                return word;
            }
            quoted = false;
            ++p;
            break;
        }
        if (!quoted && *p == ' ') {
            break;
        }
        if (!quoted && *p == '=') {
            word.equalSeen = true;
        }
        ++word.length;
        ++p;
    }
    if (quoted) {
        word.error = UTL_CMD_ERR_NO_CLOSING_QUOTE;
    }
    word.next = p;
    return word;
}

// Copies a scanned word into the item's value; false (with item->error) for
// a quoting error.
bool valueWordTake_f(const valueWordT &word, utlCmdItemT *item)
{
    item->value.strPt = word.start;
    item->value.length = word.length;
    if (word.end != UTL_CMD_END_MORE) {
        item->end = word.end;
    }
    if (word.error != UTL_CMD_ERR_NONE) {
        item->error = word.error;
        return false;
    }
    return true;
}

// The context moves past the word; a word at the end of the line ends the item there.
void valueWordPass_f(cmdContextT *context, const valueWordT &word, utlCmdItemT *item)
{
    context->line = const_cast<char *>(word.next);
    if (lineEnd_f(*word.next) && item->end == UTL_CMD_END_MORE) {
        item->end = UTL_CMD_END_LINE;
    }
}

// Reads the value part from p into item; returns 1, or 0 with item->error.
int32_t valuePartRead_f(cmdContextT *context, const char *p, utlCmdItemT *item)
{
    const valueWordT word = valueWordScan_f(p, true);
    if (!valueWordTake_f(word, item)) {
        return 0;
    }
    valueWordPass_f(context, word, item);
    return 1;
}

}  // namespace

int32_t utlCmdTokenGet(cmdContextT *context, utlCmdItemT *item)
{
    *item = utlCmdItemT{};
    const char *p = context->line;
    while (*p == ' ') {
        ++p;
    }
    bool quoted = false;
    bool afterQuote = false;
    if (*p == QUOTE_f) {
        quoted = true;
        ++p;
    }
    item->par.strPt = p;
    item->value.strPt = p;
    while (!lineEnd_f(*p)) {
        if (requestAt_f(p)) {
            item->end = (*p == '?') ? UTL_CMD_END_KEYWORD_HELP : UTL_CMD_END_KEYWORD_TAB;
            ++p;
            break;
        }
        if (quoted) {
            if (*p == QUOTE_f) {
                // The closing quote: the keyword ends at the character after it.
                quoted = false;
                afterQuote = true;
                ++p;
                break;
            }
        } else if (keywordSeparator_f(*p)) {
            break;
        }
        ++item->par.length;
        ++p;
    }
    if (lineEnd_f(*p)) {
        context->line = const_cast<char *>(p);
        if (item->end == UTL_CMD_END_MORE) {
            item->end = UTL_CMD_END_LINE;
        }
        if (item->par.length == 0) {
            item->error = UTL_CMD_ERR_END_OF_LINE;
            return 0;
        }
        return 1;
    }
    if (*p == ' ') {
        context->line = const_cast<char *>(p);
        return 1;
    }
    if (item->par.length == 0) {
        item->error = UTL_CMD_ERR_LEADING_SEPARATOR;
        return 0;
    }
    if (!operatorRead_f(&p, afterQuote, &item->op)) {
        item->error = UTL_CMD_ERR_INVALID_SEPARATOR;
        return 0;
    }
    return valuePartRead_f(context, p, item);
}

bool utlCmdValueRead(cmdContextT *context, utlCmdItemT *item)
{
    const char *p = context->line;
    while (*p == ' ') {
        ++p;
    }
    const valueWordT word = valueWordScan_f(p, true);
    if (!valueWordTake_f(word, item)) {
        return false;
    }
    if (word.equalSeen) {
        // The word is the next keyword=value item: leave it to the tokenizer.
        item->value.length = 0;
        item->end = UTL_CMD_END_MORE;
        return false;
    }
    valueWordPass_f(context, word, item);
    if (word.wasQuoted) {
        if (item->error == UTL_CMD_ERR_NONE) {
            item->error = UTL_CMD_ERR_QUOTED;
        }
        return true;
    }
    return item->value.length > 0;
}

bool utlCmdOptionalValueRead(cmdContextT *context, const utlCmdRecordT *record, utlCmdItemT *item)
{
    char *const line = context->line;
    const uint32_t end = item->end;
    if (!utlCmdValueRead(context, item)) {
        return false;
    }
    if (item->error != UTL_CMD_ERR_QUOTED && utlCmdNamedParamMatch(&item->value, record->params) != nullptr) {
        context->line = line;
        item->value.length = 0;
        item->end = end;
        return false;
    }
    return true;
}

int32_t utlCmdEndCheck(cmdContextT *context, int32_t report)
{
    char *const line = context->line;
    utlCmdItemT item;
    if (utlCmdTokenGet(context, &item) == 0 && item.error == UTL_CMD_ERR_END_OF_LINE) {
        context->tokenError = UTL_CMD_ERR_END_OF_LINE;
        return 1;
    }
    context->line = line;
    if (report != 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_TOO_MANY_PARAMETERS);
    }
    return 0;
}

int32_t utlCmdTokenNext(cmdContextT *context, utlCmdItemT *item)
{
    if (utlCmdTokenGet(context, item) != 0) {
        return 1;
    }
    context->tokenError = static_cast<uint8_t>(item->error);
    if (item->error == UTL_CMD_ERR_END_OF_LINE) {
        utlCmdWalkError(context, UTL_CMD_MSG_PARAMETERS_MISSING);
    } else {
        utlCmdWalkError(context, UTL_CMD_MSG_SYNTAX_ERROR, utlCmdErrorTextGet(item->error));
    }
    return 0;
}

int32_t utlCmdKeyValueGet(utlCmdKeyValueT *record)
{
    const char *p = record->linePt;
    while (*p == ' ') {
        ++p;
    }
    record->keyword = utlTokenT{p, 0};
    record->value = utlTokenT{p, 0};
    while (*p != '=' && *p != ' ' && *p != '\n' && !lineEnd_f(*p)) {
        ++record->keyword.length;
        ++p;
    }
    if (record->keyword.length == 0 && *p != '=') {
        record->linePt = p;
        record->status = 0;
        return 0;
    }
    if (*p != '=') {
        record->linePt = p;
        return 1;
    }
    if (record->keyword.length == 0) {
        record->status = 2;
        return 0;
    }
    // Key-value lists are not interactive: "?" and TAB are value characters.
    const valueWordT word = valueWordScan_f(p + 1, false);
    record->value = utlTokenT{word.start, word.length};
    if (word.error == UTL_CMD_ERR_IMBEDDED_QUOTE) {
        record->status = 3;
        return 0;
    }
    if (word.error == UTL_CMD_ERR_NO_CLOSING_QUOTE) {
        record->status = 1;
        return 0;
    }
    record->linePt = word.next;
    return 1;
}
