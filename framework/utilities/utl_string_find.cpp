// String search, spans, the tokeniser, character counts and wildcard match.
#include "utl_char.h"
#include "utl_string.h"
#include "utl_string_int.h"

// Where the calling task's tokenising stopped.
static thread_local char *utlStringTokenPosition_f = nullptr;

static bool utlStringInSet_f(char character, const char *set)
{
    for (; *set != '\0'; ++set) {
        if (*set == character)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- characters

const char *UtlStringFindCharBounded(const char *string, char character, uint32_t n)
{
    for (uint32_t index = 0; index < n; ++index) {
        if (string[index] == character)
            return string + index;
        if (string[index] == '\0')
            break;
    }
    return nullptr;
}

const char *UtlStringFindChar(const char *string, char character)
{
    return UtlStringFindCharBounded(string, character, UINT32_MAX);
}

const char *UtlStringFindLastCharBounded(const char *string, char character, uint32_t n)
{
    const char *found = nullptr;
    for (uint32_t index = 0; index < n; ++index) {
        if (string[index] == character)
            found = string + index;
        if (string[index] == '\0')
            break;
    }
    return found;
}

const char *UtlStringFindLastChar(const char *string, char character)
{
    return UtlStringFindLastCharBounded(string, character, UINT32_MAX);
}

const char *UtlStringFindAnyOf(const char *string, const char *set)
{
    for (; *string != '\0'; ++string) {
        if (utlStringInSet_f(*string, set))
            return string;
    }
    return nullptr;
}

const char *UtlStringFindLastAnyOfBounded(const char *string, const char *set, uint32_t n)
{
    const char *found = nullptr;
    for (uint32_t index = 0; index < n && string[index] != '\0'; ++index) {
        if (utlStringInSet_f(string[index], set))
            found = string + index;
    }
    return found;
}

const char *UtlStringFindLastAnyOf(const char *string, const char *set)
{
    return UtlStringFindLastAnyOfBounded(string, set, UINT32_MAX);
}

// ---------------------------------------------------------------- substrings

// First place where part starts in string, comparing through convert.
static const char *utlStringFindThrough_f(const char *string, const char *part,
                                          uint32_t (*convert)(uint32_t))
{
    for (;; ++string) {
        uint32_t index = 0;
        while (part[index] != '\0' &&
               convert(utlStringByte(string + index)) == convert(utlStringByte(part + index)))
            ++index;
        if (part[index] == '\0')
            return string;
        if (*string == '\0')
            return nullptr;
    }
}

const char *UtlStringFind(const char *string, const char *part)
{
    return utlStringFindThrough_f(string, part, utlStringSame);
}

const char *UtlStringCaseFind(const char *string, const char *part)
{
    return utlStringFindThrough_f(string, part, UtlCharToLower);
}

// ---------------------------------------------------------------- spans and tokens

uint32_t UtlStringSpanInSet(const char *string, const char *set)
{
    uint32_t length = 0;
    while (string[length] != '\0' && utlStringInSet_f(string[length], set))
        ++length;
    return length;
}

uint32_t UtlStringSpanNotInSet(const char *string, const char *set)
{
    uint32_t length = 0;
    while (string[length] != '\0' && !utlStringInSet_f(string[length], set))
        ++length;
    return length;
}

char *UtlStringTokenise(char *string, const char *delimiters)
{
    char *position = string != nullptr ? string : utlStringTokenPosition_f;
    if (position == nullptr)
        return nullptr;
    position += UtlStringSpanInSet(position, delimiters);
    if (*position == '\0') {
        utlStringTokenPosition_f = nullptr;
        return nullptr;
    }
    char *token = position;
    position += UtlStringSpanNotInSet(position, delimiters);
    if (*position == '\0') {
        utlStringTokenPosition_f = nullptr;
    } else {
        *position = '\0';
        utlStringTokenPosition_f = position + 1;
    }
    return token;
}

// ---------------------------------------------------------------- counts and patterns

uint32_t UtlStringCountCharBounded(const char *string, char character, uint32_t n)
{
    uint32_t count = 0;
    for (uint32_t index = 0; index < n && string[index] != '\0'; ++index) {
        if (string[index] == character)
            ++count;
    }
    return count;
}

uint32_t UtlStringCountChar(const char *string, char character)
{
    return UtlStringCountCharBounded(string, character, UINT32_MAX);
}

BOOL UtlStringWildcardMatch(const char *string, const char *pattern)
{
    for (; *pattern != '\0'; ++pattern, ++string) {
        if (*pattern == '*')
            return TRUE;
        if (*string == '\0')
            return FALSE;
        if (*pattern == '?' || *pattern == '|')
            continue;
        if (UtlCharToLower(utlStringByte(string)) != UtlCharToLower(utlStringByte(pattern)))
            return FALSE;
    }
    return *string == '\0' ? TRUE : FALSE;
}
