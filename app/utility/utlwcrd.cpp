// Value wildcard sets: hexadecimal patterns compiled into (mask, pattern)
// entries and matched against 8-, 16-, 32- and 48-bit values.
#include <cstring>

#include "mono.h"
#include "utlwcrd.h"

namespace {

constexpr char allowed_f[] = "0123456789abcdefABCDEF%*,-[]";
constexpr char assertFile_f[] = "utlwcrd";
constexpr uint32_t maxGroups_f = 10;
constexpr uint32_t groupChoices_f = 16;

struct wcrdWidthT {
    uint32_t tag;
    uint32_t nibbles;
};

// By width kind 1..4.
constexpr wcrdWidthT widths_f[] = {{UTL_WCRD_TAG_8, 2}, {UTL_WCRD_TAG_16, 4}, {UTL_WCRD_TAG_32, 8},
                                   {UTL_WCRD_TAG_48, 12}};

// An item taken apart: its text with one "[" standing for each group, and
// the choices of every group.
struct wcrdItemT {
    char text[UTL_WILD_ITEM_SIZE];
    uint32_t groups;
    char choice[maxGroups_f][groupChoices_f];
    uint32_t choices[maxGroups_f];
};

int32_t hexValue_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr char hexDigits_f[] = "0123456789ABCDEF";

// Adds every digit of one group "[...]" (digits and ascending ranges) to the
// item's choices; *at moves past its "]". false when malformed.
bool groupRead_f(const char **at, wcrdItemT *item)
{
    if (item->groups >= maxGroups_f)
        return false;
    const uint32_t g = item->groups++;
    item->choices[g] = 0;
    const char *p = *at + 1;
    for (; *p != ']'; ++p) {
        const int32_t low = hexValue_f(*p);
        if (low < 0)
            return false;
        int32_t high = low;
        if (p[1] == '-') {
            high = hexValue_f(p[2]);
            if (high < low)
                return false;
            p += 2;
        }
        for (int32_t v = low; v <= high; ++v) {
            if (item->choices[g] >= groupChoices_f)
                return false;
            item->choice[g][item->choices[g]++] = hexDigits_f[v];
        }
    }
    *at = p + 1;
    return item->choices[g] > 0;
}

// Separates the item's groups from its plain characters.
bool itemRead_f(const char *source, wcrdItemT *item)
{
    item->groups = 0;
    uint32_t length = 0;
    for (const char *p = source; *p != '\0';) {
        if (*p == ']' || *p == '-')
            return false;
        if (*p == '[') {
            if (!groupRead_f(&p, item))
                return false;
            item->text[length++] = '[';
            continue;
        }
        item->text[length++] = *p++;
    }
    item->text[length] = '\0';
    return true;
}

// Reads a flat item (digits, "%", a last "*") into a mask and a pattern of up
// to 48 bits: from the most significant nibble when it ends in "*", else
// from the least significant. false when malformed or too wide.
bool entryRead_f(const char *text, uint32_t nibbles, uint64_t *mask, uint64_t *pattern)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const bool fromTop = length > 0 && text[length - 1] == '*';
    if (fromTop)
        --length;
    if (length > nibbles || std::memchr(text, '*', length) != nullptr)
        return false;
    *mask = 0;
    *pattern = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t nibble = fromTop ? nibbles - 1 - i : length - 1 - i;
        const int32_t value = hexValue_f(text[i]);
        if (value < 0)
            continue;  // "%": any nibble
        *mask |= uint64_t{0xF} << (4 * nibble);
        *pattern |= static_cast<uint64_t>(value) << (4 * nibble);
    }
    return true;
}

void entryStore_f(utlWcrdSetT *set, uint64_t mask, uint64_t pattern)
{
    const uint32_t i = set->used++;
    switch (set->tag) {
    case UTL_WCRD_TAG_8:
        set->e8[i] = {static_cast<uint8_t>(mask), static_cast<uint8_t>(pattern)};
        break;
    case UTL_WCRD_TAG_16:
        set->e16[i] = {static_cast<uint16_t>(mask), static_cast<uint16_t>(pattern)};
        break;
    case UTL_WCRD_TAG_32:
        set->e32[i] = {static_cast<uint32_t>(mask), static_cast<uint32_t>(pattern)};
        break;
    default:
        set->e48[i] = {static_cast<uint32_t>(mask >> 16), static_cast<uint16_t>(mask),
                       static_cast<uint32_t>(pattern >> 16), static_cast<uint16_t>(pattern)};
        break;
    }
}

// Stores one entry for every combination of the item's group choices.
int32_t itemExpand_f(utlWcrdSetT *set, const wcrdItemT *item, uint32_t nibbles)
{
    char flat[UTL_WILD_ITEM_SIZE];
    uint32_t pick[maxGroups_f] = {};
    for (;;) {
        uint32_t g = 0;
        uint32_t length = 0;
        for (const char *p = item->text; *p != '\0'; ++p) {
            if (*p == '[') {
                flat[length++] = item->choice[g][pick[g]];
                ++g;
            } else {
                flat[length++] = *p;
            }
        }
        flat[length] = '\0';
        uint64_t mask;
        uint64_t pattern;
        if (!entryRead_f(flat, nibbles, &mask, &pattern))
            return UTL_WILD_BAD_PATTERN;
        if (set->used >= UTL_WCRD_ENTRIES)
            return UTL_WILD_TOO_LONG;
        entryStore_f(set, mask, pattern);
        // The next combination, the last group counting fastest.
        uint32_t carry = item->groups;
        while (carry > 0 && ++pick[carry - 1] == item->choices[carry - 1])
            pick[--carry] = 0;
        if (carry == 0)
            return 0;
    }
}

int32_t setBuild_f(utlWcrdSetT *set, const char *text, uint32_t nibbles)
{
    if (std::strspn(text, allowed_f) != std::strlen(text))
        return UTL_WILD_BAD_PATTERN;
    utlWildListT items;
    const int32_t split = utlWildListSplit(&items, text);
    if (split != 0)
        return split;
    for (uint32_t i = 0; items.item[i][0] != '\0'; ++i) {
        wcrdItemT item;
        if (!itemRead_f(items.item[i], &item))
            return UTL_WILD_BAD_PATTERN;
        const int32_t result = itemExpand_f(set, &item, nibbles);
        if (result != 0)
            return result;
    }
    return 0;
}

bool setCheck_f(const utlWcrdSetT *set, uint32_t tag, uint32_t line)
{
    if (set->tag == tag)
        return true;
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, assertFile_f, line);
    return false;
}

}  // namespace

int32_t utlWcrdCompile(utlWcrdSetT *set, const char *text, uint32_t kind)
{
    set->used = 0;
    if (kind < UTL_WCRD_8 || kind > UTL_WCRD_48) {
        set->tag = 0;
        return UTL_WILD_BAD_PATTERN;
    }
    set->tag = widths_f[kind - 1].tag;
    const int32_t result = setBuild_f(set, text, widths_f[kind - 1].nibbles);
    if (result != 0)
        set->used = 0;
    return result;
}

int32_t utlWcrdMatch8(const utlWcrdSetT *set, uint8_t value)
{
    if (!setCheck_f(set, UTL_WCRD_TAG_8, __LINE__))
        return 0;
    for (uint32_t i = 0; i < set->used; ++i) {
        if ((value & set->e8[i].mask) == set->e8[i].pattern)
            return 1;
    }
    return 0;
}

int32_t utlWcrdMatch16(const utlWcrdSetT *set, uint16_t value)
{
    if (!setCheck_f(set, UTL_WCRD_TAG_16, __LINE__))
        return 0;
    for (uint32_t i = 0; i < set->used; ++i) {
        if ((value & set->e16[i].mask) == set->e16[i].pattern)
            return 1;
    }
    return 0;
}

int32_t utlWcrdMatch32(const utlWcrdSetT *set, uint32_t value)
{
    if (!setCheck_f(set, UTL_WCRD_TAG_32, __LINE__))
        return 0;
    for (uint32_t i = 0; i < set->used; ++i) {
        if ((value & set->e32[i].mask) == set->e32[i].pattern)
            return 1;
    }
    return 0;
}

int32_t utlWcrdMatch48(const utlWcrdSetT *set, const uint8_t *value)
{
    if (!setCheck_f(set, UTL_WCRD_TAG_48, __LINE__))
        return 0;
    const uint32_t high = uint32_t{value[0]} << 24 | uint32_t{value[1]} << 16 | uint32_t{value[2]} << 8 | value[3];
    const uint16_t low = static_cast<uint16_t>(value[4] << 8 | value[5]);
    for (uint32_t i = 0; i < set->used; ++i) {
        const utlWcrdEntry48T &entry = set->e48[i];
        if ((high & entry.maskHigh) == entry.patternHigh && (low & entry.maskLow) == entry.patternLow)
            return 1;
    }
    return 0;
}
