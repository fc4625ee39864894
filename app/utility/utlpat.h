// The pattern matcher: tells a plain name from a pattern, compiles patterns
// into a table of states and matches texts against them; and a byte-run
// equality test.
//
// Pattern syntax: space and tab separate items; any other character matches
// itself, letters without regard to case; "a>z" is a range of characters;
// "*" matches any run of characters; "+" repeats what precedes it; "[" and
// "]" group; "|" separates alternatives (it binds loosest, "+" tightest).
#pragma once

#include <cstdint>

// Compile and match results.
inline constexpr int32_t UTL_PATTERN_EMPTY = 0;            // nothing to match
inline constexpr int32_t UTL_PATTERN_COMPILED = 2;
inline constexpr int32_t UTL_PATTERN_TOO_LONG = 3;         // longer than UTL_PATTERN_MAX_LENGTH
inline constexpr int32_t UTL_PATTERN_NOTHING_TO_REPEAT = 4;  // "+" with nothing before it
inline constexpr int32_t UTL_PATTERN_UNOPENED_GROUP = 5;   // "]" without its "["
inline constexpr int32_t UTL_PATTERN_UNCLOSED_GROUP = 6;   // "[" without its "]"
inline constexpr int32_t UTL_PATTERN_BAD_RANGE = 7;        // ">" that forms no range
inline constexpr int32_t UTL_PATTERN_EMPTY_ALTERNATIVE = 8;  // "|" or a group with nothing on one side

inline constexpr uint32_t UTL_PATTERN_MAX_LENGTH = 127;

// 1 when the text contains any of space, tab, "[", "]", "+", "*", ">", "|"; else 0.
int32_t utlPatternHasSpecial(const char *text);

// Compiles the pattern into the matcher's table, kept with its mode and
// flags until another pattern is compiled. Returns a compile result above.
int32_t utlPatternCompile(const char *pattern, uint32_t mode, uint32_t flags);

// 1 when the whole text is accepted by the pattern, 0 when not, or the
// pattern's compile error. The table is compiled again only when the
// pattern or the mode differ from the last compiled ones.
int32_t utlPatternMatch(const char *text, const char *pattern, uint32_t mode);

// 1 when the lengths are equal and the bytes match, else 0.
int32_t utlMemEqual(const void *first, uint32_t firstLength, const void *second, uint32_t secondLength);
