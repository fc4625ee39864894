// Alias expansion of a completed command line: an alias name standing as a
// word is replaced by its string. A string ending in '=' joins whatever
// follows the name, so "x" for "ip=" turns x1.2.3.4 into ip=1.2.3.4.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "cmd.h"
#include "tty_alias.h"
#include "tty_input.h"

namespace {

// Characters up to this value (blanks, the CR) separate words.
constexpr unsigned char WORD_SEPARATOR_MAX = 32;

bool separator_f(char c) { return static_cast<unsigned char>(c) <= WORD_SEPARATOR_MAX; }

bool sameIgnoringCase_f(const char *a, const char *b, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The first place the name occurs in the text, ignoring case; `length` when
// it does not.
uint32_t firstOccurrence_f(const char *text, uint32_t length, const char *name, uint32_t nameLength)
{
    for (uint32_t at = 0; at + nameLength <= length; ++at) {
        if (sameIgnoringCase_f(text + at, name, nameLength))
            return at;
    }
    return length;
}

uint32_t aliasApply_f(uintptr_t item, uintptr_t argument)
{
    const auto *alias = reinterpret_cast<const ttyAliasT *>(item);
    auto *record = reinterpret_cast<cmdQueuedCommandT *>(argument);
    const uint32_t nameLength = std::min<uint32_t>(alias->nameLength, TTY_ALIAS_NAME_SIZE - 1);
    const uint32_t stringLength = std::min<uint32_t>(alias->stringLength, TTY_ALIAS_STRING_SIZE - 1);
    const uint32_t length = record->length;
    if (nameLength == 0 || stringLength == 0)
        return 0;
    char *text = record->text;
    const uint32_t at = firstOccurrence_f(text, length, alias->name, nameLength);
    if (at == length || (at != 0 && !separator_f(text[at - 1])))
        return 0;
    const bool joins = alias->string[stringLength - 1] == '=';
    if (!joins && at + nameLength < length && !separator_f(text[at + nameLength]))
        return 0;
    const uint32_t newLength = length - nameLength + stringLength;
    if (stringLength > nameLength && newLength > TTY_LINE_MAX)
        return 0;
    // The rest of the line with its NUL moves by the difference.
    std::memmove(text + at + stringLength, text + at + nameLength, length - at - nameLength + 1);
    std::memcpy(text + at, alias->string, stringLength);
    record->length = static_cast<uint16_t>(newLength);
    record->writePosition = text + newLength - 1;
    return 0;
}

}  // namespace

void ttyAliasExpand(cmdQueuedCommandT *record)
{
    if (record == nullptr || ttyAliasCount_g == 0)
        return;
    utlListTraverse(ttyAliasList_g, aliasApply_f, reinterpret_cast<uintptr_t>(record));
}
