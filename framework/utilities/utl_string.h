// String operations of the framework on NUL-terminated byte strings. Bounded
// forms stop after n characters or at the NUL, whichever comes first.
// Operations that can truncate return 0 when everything fit and 1 when not;
// the destination is always left NUL-terminated within its bounds.
// Characters compare as unsigned bytes.
#pragma once

#include "utl_types.h"

// ---------------------------------------------------------------- length

uint32_t UtlStringLength(const char *string);
uint32_t UtlStringSize(const char *string);  // length + 1
BOOL UtlStringIsEmpty(const char *string);

// ---------------------------------------------------------------- copy

// Copies source and its NUL; returns destination.
char *UtlStringCopy(char *destination, const char *source);
// Copies at most n characters and a NUL (destination holds n + 1 bytes).
uint32_t UtlStringCopyBounded(char *destination, const char *source, uint32_t n);
// Copies at most n characters and fills the rest of the n bytes with NULs;
// no NUL is added when source has n or more characters. Returns destination.
char *UtlStringCopyPadded(char *destination, const char *source, uint32_t n);
// Copies through UtlCharConvert; returns destination.
char *UtlStringCopyConverted(char *destination, const char *source);
// Copy at most n characters through UtlCharConvert, and a NUL. The two
// names are the same operation.
uint32_t UtlStringCopyConvertedBounded(char *destination, const char *source, uint32_t n);
uint32_t UtlStringCopyBoundedConverted(char *destination, const char *source, uint32_t n);
// Copies through UtlCharMap; returns destination.
char *UtlStringCopyMapped(char *destination, const char *source);

// ---------------------------------------------------------------- append

// Appends the whole source; returns destination.
char *UtlStringAppend(char *destination, const char *source);
// Appends at most n characters of source and a NUL; returns destination.
char *UtlStringAppendN(char *destination, const char *source, uint32_t n);
// Appends while the destination stays below size characters (it is a buffer
// of size bytes). 1 when not all of source fit, or when the destination
// already held size - 1 characters or more.
uint32_t UtlStringAppendBounded(char *destination, const char *source, uint32_t size);
// Appends one character when the result and its NUL fit in size bytes; 1
// (nothing written) when they do not.
uint32_t UtlStringAppendChar(char *destination, char character, uint32_t size);

// ---------------------------------------------------------------- compare

// Difference of the first differing characters, 0 when equal.
int32_t UtlStringCompare(const char *a, const char *b);
int32_t UtlStringCompareBounded(const char *a, const char *b, uint32_t n);
BOOL UtlStringEqual(const char *a, const char *b);
BOOL UtlStringEqualBounded(const char *a, const char *b, uint32_t n);  // n = 0: TRUE
// The same on lower-cased characters.
int32_t UtlStringCaseCompare(const char *a, const char *b);
int32_t UtlStringCaseCompareBounded(const char *a, const char *b, uint32_t n);
BOOL UtlStringCaseEqual(const char *a, const char *b);
BOOL UtlStringCaseEqualBounded(const char *a, const char *b, uint32_t n);

// ---------------------------------------------------------------- search

// First or last occurrence of character, nullptr if none; asked for NUL, the
// first forms find the terminator (the bounded one if it lies within n).
const char *UtlStringFindChar(const char *string, char character);
const char *UtlStringFindCharBounded(const char *string, char character, uint32_t n);
const char *UtlStringFindLastChar(const char *string, char character);
const char *UtlStringFindLastCharBounded(const char *string, char character, uint32_t n);
// First or last character that is in set, nullptr if none.
const char *UtlStringFindAnyOf(const char *string, const char *set);
const char *UtlStringFindLastAnyOf(const char *string, const char *set);
const char *UtlStringFindLastAnyOfBounded(const char *string, const char *set, uint32_t n);
// First occurrence of part (exact, or ignoring case), nullptr if none; an
// empty part is found at the start.
const char *UtlStringFind(const char *string, const char *part);
const char *UtlStringCaseFind(const char *string, const char *part);

// The same on a string the caller may change.
inline char *UtlStringFindChar(char *string, char character)
{
    return const_cast<char *>(UtlStringFindChar(static_cast<const char *>(string), character));
}
inline char *UtlStringFindCharBounded(char *string, char character, uint32_t n)
{
    return const_cast<char *>(
        UtlStringFindCharBounded(static_cast<const char *>(string), character, n));
}
inline char *UtlStringFindLastChar(char *string, char character)
{
    return const_cast<char *>(UtlStringFindLastChar(static_cast<const char *>(string), character));
}
inline char *UtlStringFindLastCharBounded(char *string, char character, uint32_t n)
{
    return const_cast<char *>(
        UtlStringFindLastCharBounded(static_cast<const char *>(string), character, n));
}
inline char *UtlStringFindAnyOf(char *string, const char *set)
{
    return const_cast<char *>(UtlStringFindAnyOf(static_cast<const char *>(string), set));
}
inline char *UtlStringFindLastAnyOf(char *string, const char *set)
{
    return const_cast<char *>(UtlStringFindLastAnyOf(static_cast<const char *>(string), set));
}
inline char *UtlStringFindLastAnyOfBounded(char *string, const char *set, uint32_t n)
{
    return const_cast<char *>(
        UtlStringFindLastAnyOfBounded(static_cast<const char *>(string), set, n));
}
inline char *UtlStringFind(char *string, const char *part)
{
    return const_cast<char *>(UtlStringFind(static_cast<const char *>(string), part));
}
inline char *UtlStringCaseFind(char *string, const char *part)
{
    return const_cast<char *>(UtlStringCaseFind(static_cast<const char *>(string), part));
}

// Length of the leading part made only of characters in set / not in set.
uint32_t UtlStringSpanInSet(const char *string, const char *set);
uint32_t UtlStringSpanNotInSet(const char *string, const char *set);

// The next token of string, leading delimiters skipped; the token's end is
// overwritten with a NUL. A null string continues where the calling task's
// previous call stopped. nullptr when no token is left.
char *UtlStringTokenise(char *string, const char *delimiters);

uint32_t UtlStringCountChar(const char *string, char character);
uint32_t UtlStringCountCharBounded(const char *string, char character, uint32_t n);

// TRUE when string matches pattern ignoring case: '*' matches the whole
// rest of the string, '?' and '|' match any one character, every other
// character matches itself.
BOOL UtlStringWildcardMatch(const char *string, const char *pattern);

// ---------------------------------------------------------------- change in place

void UtlStringToUpper(char *string);
void UtlStringToLower(char *string);
void UtlStringReverse(char *string);
// Overwrites every character (or the first n) with character.
void UtlStringFill(char *string, char character);
void UtlStringFillBounded(char *string, char character, uint32_t n);
// Writes n copies of character and a NUL (buffer holds n + 1 bytes).
void UtlStringFillN(char *buffer, char character, uint32_t n);

// ---------------------------------------------------------------- white space

// The index of the first character that is not white space; length gets
// the count from there to the last such character. Both 0 for a blank string.
uint32_t UtlStringTrim(const char *string, uint32_t *length);
uint32_t UtlStringTrimBounded(const char *string, uint32_t n, uint32_t *length);
// Moves the trimmed text to the start of string; returns its length.
uint32_t UtlStringTrimInPlace(char *string);
