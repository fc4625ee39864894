// Keyword matching on command tables, parameter descriptors, keyword-value
// tables and prefix tables: one rule, the first entry in table order wins.
#include <cstring>

#include "utlcmd.h"
#include "utlcmdint.h"

namespace {

char upper_f(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool utlCmdTokenMatches(const utlTokenT *token, const char *keyword, uint8_t exact)
{
    if (utlCmdKeywordIsEmpty(keyword)) {
        return token->length == 0 || exact == 0;
    }
    const uint32_t count = utlCmdKeywordMinGet(keyword);
    const char *text = keyword + 1;
    if (token->length < count) {
        return false;
    }
    uint32_t i = 0;
    for (; i < count; ++i) {
        if (text[i] == 0 || upper_f(token->strPt[i]) != upper_f(text[i])) {
            return false;
        }
    }
    while (i < token->length && text[i] != 0 && upper_f(token->strPt[i]) == upper_f(text[i])) {
        ++i;
    }
    if (i == token->length) {
        return true;  // the token is a leading part of the keyword, at least count long
    }
    return text[i] == 0 && exact == 0;  // the keyword is a leading part of the token
}

bool utlCmdKeywordStartsWith(const char *keyword, const utlTokenT *token)
{
    const char *text = utlCmdKeywordText(keyword);
    for (uint32_t i = 0; i < token->length; ++i) {
        if (text[i] == 0 || upper_f(text[i]) != upper_f(token->strPt[i])) {
            return false;
        }
    }
    return true;
}

const utlKeywordT *utlCmdKeywordMatch(const utlTokenT *token, const utlKeywordT *table)
{
    if (table == nullptr || token->length == 0) {
        return nullptr;
    }
    for (; table->name != nullptr; ++table) {
        if (utlCmdTokenMatches(token, table->name, table->exact)) {
            return table;
        }
    }
    return nullptr;
}

const utlCmdEntryT *utlCmdEntryMatch(const utlTokenT *token, const utlCmdEntryT *table)
{
    return utlCmdTableMatch(token, table, false);
}

const utlCmdParamT *utlCmdParamMatch(const utlTokenT *token, const utlCmdParamT *table)
{
    return utlCmdTableMatch(token, table, false);
}

const char *utlCmdKeywordNameGet(uint32_t value, const utlKeywordT *table)
{
    if (table == nullptr) {
        return nullptr;
    }
    for (; table->name != nullptr; ++table) {
        if (table->value == value) {
            return utlCmdKeywordText(table->name);
        }
    }
    return nullptr;
}

const utlCmdPrefixT *utlCmdPrefixTableMatch(const utlTokenT *token, const utlCmdPrefixT *table)
{
    if (table == nullptr) {
        return nullptr;
    }
    for (; table->keyword != nullptr; ++table) {
        const uint32_t count = utlCmdKeywordMinGet(table->keyword);
        const char *text = utlCmdKeywordText(table->keyword);
        const uint32_t textLength = static_cast<uint32_t>(std::strlen(text));
        if (token->length < count) {
            continue;
        }
        const uint32_t shorter = token->length < textLength ? token->length : textLength;
        uint32_t i = 0;
        while (i < shorter && upper_f(token->strPt[i]) == text[i]) {
            ++i;
        }
        if (i == shorter) {
            return table;
        }
    }
    return nullptr;
}

int32_t utlCmdKeywordOrText(const char *text, uint32_t length, const utlKeywordT *table, char *buffer,
                            uint32_t *value)
{
    const utlTokenT token{text, length};
    const utlKeywordT *match = utlCmdKeywordMatch(&token, table);
    if (match != nullptr) {
        *value = match->value;
        buffer[0] = 0;
        return 1;
    }
    std::memcpy(buffer, text, length);
    return 0;
}
