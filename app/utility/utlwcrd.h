// Wildcard patterns: text pattern lists matched against strings, and value
// wildcard sets matched against 8-, 16-, 32- and 48-bit values.
//
// Text items: "%" matches one character, "*" any run, "[...]" one character
// of a set of characters and ascending ranges "a-z" ("^" first negates), a
// backslash makes the next of % * - [ \ ] ^ literal; anything else matches
// itself. A list is items separated by commas ("\," is a comma in an item).
//
// Value patterns: hexadecimal digits, "%" (any nibble), a final "*" and
// bracket groups of digits and ranges, separated by commas. An item ending
// in "*" is read from the most significant nibble, any other from the least
// significant; nibbles it does not reach match anything.
#pragma once

#include <cstdint>

// Results of the text matchers and of utlWcrdCompile.
inline constexpr int32_t UTL_WILD_MATCH = 0;
inline constexpr int32_t UTL_WILD_NO_MATCH = 1;
inline constexpr int32_t UTL_WILD_TOO_LONG = 2;     // an item, the list or the set is too long
inline constexpr int32_t UTL_WILD_BAD_PATTERN = 3;

inline constexpr uint32_t UTL_WILD_ITEMS = 30;
inline constexpr uint32_t UTL_WILD_ITEM_SIZE = 56;  // 55 characters and a NUL

// Item slots of a split list; the list ends at the first empty item.
struct utlWildListT {
    char item[UTL_WILD_ITEMS + 1][UTL_WILD_ITEM_SIZE];
};
static_assert(sizeof(utlWildListT) == 1736);

// Splits the list text at commas into the slots. 0, or 2 when an item or the list is too long.
int32_t utlWildListSplit(utlWildListT *items, const char *list);
// 0 match, 1 no match, 3 bad pattern.
int32_t utlWildMatchOne(const char *string, const char *item);
// The first result other than 1 over the items in order; 1 when none matches.
int32_t utlWildMatchList(const char *string, const utlWildListT *items);
// Splits the list in a pool buffer and matches; 2 when it does not split.
int32_t utlWildMatch(const char *string, const char *list);
// As utlWildMatch after checking the syntax of every item (3 when bad).
int32_t utlWildCheckMatch(const char *string, const char *list);
// 0 when the list splits and every item is well formed, 3 when not.
int32_t utlWildPatternCheck(const char *list);

// Value set tags.
inline constexpr uint32_t UTL_WCRD_TAG_8 = 0x01010001;
inline constexpr uint32_t UTL_WCRD_TAG_16 = 0x01010002;
inline constexpr uint32_t UTL_WCRD_TAG_32 = 0x01010003;
inline constexpr uint32_t UTL_WCRD_TAG_48 = 0x01010004;
inline constexpr uint32_t UTL_WCRD_ENTRIES = 30;

// Width kinds of utlWcrdCompile.
enum utlWcrdKindT : uint32_t { UTL_WCRD_8 = 1, UTL_WCRD_16 = 2, UTL_WCRD_32 = 3, UTL_WCRD_48 = 4 };

struct utlWcrdEntry8T { uint8_t mask, pattern; };
struct utlWcrdEntry16T { uint16_t mask, pattern; };
struct utlWcrdEntry32T { uint32_t mask, pattern; };
struct utlWcrdEntry48T { uint32_t maskHigh; uint16_t maskLow; uint32_t patternHigh; uint16_t patternLow; };

struct utlWcrdSetT {
    uint32_t tag;
    uint32_t used;  // entries in use
    union {
        utlWcrdEntry8T e8[UTL_WCRD_ENTRIES];
        utlWcrdEntry16T e16[UTL_WCRD_ENTRIES];
        utlWcrdEntry32T e32[UTL_WCRD_ENTRIES];
        utlWcrdEntry48T e48[UTL_WCRD_ENTRIES];
    };
};

// Builds the set from the pattern text for values of the given width kind.
// 0, 2 (an item or the list too long, or more than 30 entries) or 3 (bad
// pattern); on 2 and 3 the set is left empty.
int32_t utlWcrdCompile(utlWcrdSetT *set, const char *text, uint32_t kind);
// 1 when some entry's mask applied to the value gives its pattern, else 0.
// A set of another width is a fatal assertion.
int32_t utlWcrdMatch8(const utlWcrdSetT *set, uint8_t value);
int32_t utlWcrdMatch16(const utlWcrdSetT *set, uint16_t value);
int32_t utlWcrdMatch32(const utlWcrdSetT *set, uint32_t value);
// The 48-bit value as 6 bytes, most significant first (4 + 2).
int32_t utlWcrdMatch48(const utlWcrdSetT *set, const uint8_t *value);
