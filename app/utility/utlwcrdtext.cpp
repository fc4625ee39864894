// Text wildcard pattern lists: split at commas and matched item by item.
#include <cstring>

#include "mono.h"
#include "utlwcrd.h"

namespace {

constexpr char escapable_f[] = "%*-[\\]^";
constexpr char setSpecials_f[] = "-[]^";
constexpr uint32_t itemLength_f = UTL_WILD_ITEM_SIZE - 1;

bool isEscapable_f(char c)
{
    return c != '\0' && std::strchr(escapable_f, c) != nullptr;
}

// One character of a set, escaped or plain; false when malformed.
bool setCharacterRead_f(const char **at, char *c)
{
    const char *p = *at;
    if (*p == '\\') {
        if (!isEscapable_f(p[1]))
            return false;
        *c = p[1];
        *at = p + 2;
        return true;
    }
    if (*p == '\0' || *p == '[' || *p == ']')
        return false;
    *c = *p;
    *at = p + 1;
    return true;
}

// Reads the set that starts at the "[" at *at, leaving *at after its "]"; tells
// whether c is in it. UTL_WILD_BAD_PATTERN when the set is malformed or empty.
int32_t setMatch_f(const char **at, char c)
{
    const char *p = *at + 1;
    const bool negated = *p == '^';
    if (negated)
        ++p;
    bool in = false;
    bool any = false;
    while (*p != ']') {
        char low;
        if (!setCharacterRead_f(&p, &low))
            return UTL_WILD_BAD_PATTERN;
        char high = low;
        if (*p == '-') {
            ++p;
            if (!setCharacterRead_f(&p, &high) || static_cast<uint8_t>(high) < static_cast<uint8_t>(low))
                return UTL_WILD_BAD_PATTERN;
        }
        const auto u = static_cast<uint8_t>(c);
        in = in || (u >= static_cast<uint8_t>(low) && u <= static_cast<uint8_t>(high));
        any = true;
    }
    if (!any)
        return UTL_WILD_BAD_PATTERN;
    *at = p + 1;
    return in != negated ? UTL_WILD_MATCH : UTL_WILD_NO_MATCH;
}

// Matches one element of the item (anything but "*") against c, a character
// of the string; *next is the element after it.
int32_t elementMatch_f(const char *p, char c, const char **next)
{
    switch (*p) {
    case '\0':
        return UTL_WILD_NO_MATCH;
    case '%':
        *next = p + 1;
        return UTL_WILD_MATCH;
    case '[':
        *next = p;
        return setMatch_f(next, c);
    case '\\':
        if (!isEscapable_f(p[1]))
            return UTL_WILD_BAD_PATTERN;
        *next = p + 2;
        return c == p[1] ? UTL_WILD_MATCH : UTL_WILD_NO_MATCH;
    default:
        *next = p + 1;
        return c == *p ? UTL_WILD_MATCH : UTL_WILD_NO_MATCH;
    }
}

// Every element of the item is well formed: sets closed, ranges ascending,
// no set special outside a set, escapes only before specials.
bool itemCheck_f(const char *item)
{
    for (const char *p = item; *p != '\0';) {
        if (*p == '[') {
            if (setMatch_f(&p, '\0') == UTL_WILD_BAD_PATTERN)
                return false;
        } else if (*p == '\\') {
            if (!isEscapable_f(p[1]))
                return false;
            p += 2;
        } else if (std::strchr(setSpecials_f, *p) != nullptr) {
            return false;
        } else {
            ++p;
        }
    }
    return true;
}

bool listCheck_f(const utlWildListT *items)
{
    for (uint32_t i = 0; items->item[i][0] != '\0'; ++i) {
        if (!itemCheck_f(items->item[i]))
            return false;
    }
    return true;
}

// Splits in a pool buffer and matches, after the syntax check when asked.
int32_t listMatch_f(const char *string, const char *list, bool check)
{
    auto *items = static_cast<utlWildListT *>(monoAppBufferGet());
    int32_t result = utlWildListSplit(items, list);
    if (result == 0)
        result = check && !listCheck_f(items) ? UTL_WILD_BAD_PATTERN : utlWildMatchList(string, items);
    monoAppBufferFree(items);
    return result;
}

}  // namespace

int32_t utlWildListSplit(utlWildListT *items, const char *list)
{
    std::memset(items, 0, sizeof(*items));
    uint32_t count = 0;
    uint32_t length = 0;
    for (const char *c = list; *c != '\0'; ++c) {
        if (*c == ',') {
            if (length > 0 && items->item[count][length - 1] == '\\') {
                items->item[count][length - 1] = ',';
            } else if (length > 0) {
                ++count;
                length = 0;
            }
            continue;
        }
        if (count >= UTL_WILD_ITEMS || length >= itemLength_f)
            return UTL_WILD_TOO_LONG;
        items->item[count][length++] = *c;
    }
    return 0;
}

int32_t utlWildMatchOne(const char *string, const char *item)
{
    // A mismatch after a "*" retries with the run one character longer.
    const char *star = nullptr;
    const char *starString = nullptr;
    const char *p = item;
    const char *s = string;
    while (*s != '\0') {
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (*p == '\0')
                return UTL_WILD_MATCH;
            star = p;
            starString = s;
            continue;
        }
        const char *next = p;
        const int32_t result = elementMatch_f(p, *s, &next);
        if (result == UTL_WILD_BAD_PATTERN)
            return result;
        if (result == UTL_WILD_MATCH) {
            p = next;
            ++s;
        } else if (star != nullptr) {
            p = star;
            s = ++starString;
        } else {
            return UTL_WILD_NO_MATCH;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0' ? UTL_WILD_MATCH : UTL_WILD_NO_MATCH;
}

int32_t utlWildMatchList(const char *string, const utlWildListT *items)
{
    for (uint32_t i = 0; items->item[i][0] != '\0'; ++i) {
        const int32_t result = utlWildMatchOne(string, items->item[i]);
        if (result != UTL_WILD_NO_MATCH)
            return result;
    }
    return UTL_WILD_NO_MATCH;
}

int32_t utlWildMatch(const char *string, const char *list)
{
    return listMatch_f(string, list, false);
}

int32_t utlWildCheckMatch(const char *string, const char *list)
{
    return listMatch_f(string, list, true);
}

int32_t utlWildPatternCheck(const char *list)
{
    auto *items = static_cast<utlWildListT *>(monoAppBufferGet());
    const bool valid = utlWildListSplit(items, list) == 0 && listCheck_f(items);
    monoAppBufferFree(items);
    return valid ? 0 : UTL_WILD_BAD_PATTERN;
}
