// The application's string, memory, number-parsing and byte-order routines.
// Characters are bytes compared as unsigned values; ignoring case maps a..z
// onto A..Z unless a routine says otherwise. All but utlStrTok are reentrant.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- byte order
// Values are stored most significant byte first, whatever the processor.

void utlBytesPutU16(uint8_t *destination, uint16_t value);
void utlBytesPutU32(uint8_t *destination, uint32_t value);
void utlBytesGetU16(const uint8_t *source, uint16_t *value);
void utlBytesGetU32(const uint8_t *source, uint32_t *value);
uint16_t utlSwap16(uint16_t value);
uint32_t utlSwap32(uint32_t value);

// ---------------------------------------------------------------- memory

void *utlMemZero(void *start, uint32_t length);  // returns start
void *utlMemSet(void *destination, uint8_t value, uint32_t length);
void *utlMemFill(void *destination, uint32_t value, uint32_t length);  // the value's low byte
// Forward copies (byte by byte; by whole words once the source is aligned).
void *utlMemCpy(void *destination, const void *source, uint32_t length);
void *utlMemCopy(void *destination, const void *source, uint32_t length);
// Copies correctly when the areas overlap.
void *utlMemMove(void *destination, const void *source, uint32_t length);
// 0 when equal, else a's byte minus b's at the first difference.
int32_t utlMemCmp(const void *a, const void *b, uint32_t length);
int32_t utlMemCompare(const void *a, const void *b, uint32_t length);
// Compares upper-cased bytes, not stopping at NUL; the difference of the
// unconverted bytes at the first mismatch, else 0.
int32_t utlMemCaseCmp(const void *a, const void *b, uint32_t length);
// 1 when every byte is the value's low byte (also for length 0), else 0.
uint32_t utlMemIsAll(const void *bytes, uint32_t value, uint32_t length);

// A block of a buffer chain as it lies at the start of a pool buffer's user
// area: two words of its owner, the next block, the data and their length.
struct utlBufferBlockT {
    uintptr_t owner[2];
    utlBufferBlockT *next;  // null in the last block
    uint8_t *data;
    uint16_t length;
};
// Appends the data of every block of the chain, in order; returns the bytes written.
uint32_t utlBufferChainCopy(const utlBufferBlockT *first, uint8_t *destination);

// ---------------------------------------------------------------- strings

uint32_t utlStrLen(const char *string);
// Copies with the NUL; returns the address of the copied NUL.
char *utlStrCpy(char *destination, const char *source);
// Copies with the NUL; returns the destination.
char *utlStrCopy(char *destination, const char *source);
// Copies at most n characters, NUL-filling the rest of the n bytes when the
// source is shorter; adds no NUL when the source has n characters or more.
char *utlStrNCpy(char *destination, const char *source, uint32_t n);
char *utlStrCat(char *destination, const char *source);
// Appends at most n characters and a NUL; nothing for n = 0.
char *utlStrNCat(char *destination, const char *source, uint32_t n);
char *utlStrToLowerCopy(char *destination, const char *source);

// 0 when equal, else a's byte minus b's at the first difference.
int32_t utlStrCmp(const char *a, const char *b);
int32_t utlStringCompare(const char *a, const char *b);
int32_t utlStrNCmp(const char *a, const char *b, uint32_t n);
// Case-insensitive: the difference of the upper-cased characters.
int32_t utlStrCaseCmp(const char *a, const char *b);
int32_t utlStringCaseCompare(const char *a, const char *b);
int32_t utlStrNCaseCmp(const char *a, const char *b, uint32_t n);
// 0 when the first n bytes agree with bit 0x20 cleared in every byte, else 1 (1 for n = 0).
uint32_t utlStrNCaseMatch(const char *a, const char *b, uint32_t n);

// The first occurrence of the character (the NUL too), or null.
const char *utlStrChr(const char *string, int character);
// Length of the leading run of characters found in the set.
uint32_t utlStrSpn(const char *string, const char *set);
// The first occurrence of the needle (the haystack for an empty needle), or null.
const char *utlStrStr(const char *haystack, const char *needle);
const char *utlStrCaseStr(const char *haystack, const char *needle);
// As utlStrCaseStr within the first n characters of the haystack.
const char *utlStrNCaseStr(const char *haystack, const char *needle, uint32_t n);
// 0 when the needle occurs in the haystack (bit 0x20 ignored), else 1.
uint32_t utlStrCaseSubstrCmp(const char *haystack, const char *needle);

inline char *utlStrChr(char *string, int character)
{
    return const_cast<char *>(utlStrChr(static_cast<const char *>(string), character));
}
inline char *utlStrStr(char *haystack, const char *needle)
{
    return const_cast<char *>(utlStrStr(static_cast<const char *>(haystack), needle));
}
inline char *utlStrCaseStr(char *haystack, const char *needle)
{
    return const_cast<char *>(utlStrCaseStr(static_cast<const char *>(haystack), needle));
}

// Splits a string into tokens at the delimiters, overwriting each token's
// end with a NUL; null continues the previous string. One tokenisation at a time.
char *utlStrTok(char *string, const char *delimiters);

uint16_t utlWcharToUpper(uint16_t character);
uint32_t utlWstrLen(const uint16_t *string);
uint16_t *utlWstrCpy(uint16_t *destination, const uint16_t *source);
// At most n characters upper-cased, stopping after a 0; the difference at the first mismatch.
int32_t utlWstrNCaseCmp(const uint16_t *a, const uint16_t *b, uint32_t n);

// ---------------------------------------------------------------- numbers

inline constexpr uint32_t UTL_STR_TO_UL_ERROR = 0xFFFFFFFF;
inline constexpr int32_t UTL_STR_TO_L_ERROR = -1;

// Leading white space, an optional sign and decimal digits; -1 when the
// magnitude exceeds 0x7FFFFFFF.
int32_t utlStrToInt(const char *string);
// Leading white space, digits of the base (0 means 10; else 2..36; base 16
// skips "0x"/"0X"); UTL_STR_TO_UL_ERROR on overflow, a bad base or a null
// string. `end` (optional) receives the first character not used.
uint32_t utlStrToUl(const char *string, const char **end, uint32_t base);
// As utlStrToUl after an optional sign; -1 when the magnitude exceeds
// 0x7FFFFFFF, on a bad base or a null string.
int32_t utlStrToL(const char *string, const char **end, uint32_t base);
