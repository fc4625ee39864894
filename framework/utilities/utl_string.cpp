// String length, copies, appends and compares.
#include "utl_string.h"
#include "utl_string_int.h"

#include "utl_char.h"

// Length of string, but looking at no more than n characters.
static uint32_t utlStringLengthBounded_f(const char *string, uint32_t n)
{
    uint32_t length = 0;
    while (length < n && string[length] != '\0')
        ++length;
    return length;
}

// ---------------------------------------------------------------- length

uint32_t UtlStringLength(const char *string)
{
    uint32_t length = 0;
    while (string[length] != '\0')
        ++length;
    return length;
}

uint32_t UtlStringSize(const char *string)
{
    return UtlStringLength(string) + 1;
}

BOOL UtlStringIsEmpty(const char *string)
{
    return string[0] == '\0' ? TRUE : FALSE;
}

// ---------------------------------------------------------------- copy

// Copies at most n characters through convert and adds a NUL; 1 when source
// had more.
static uint32_t utlStringCopyThrough_f(char *destination, const char *source, uint32_t n,
                                       uint32_t (*convert)(uint32_t))
{
    uint32_t index = 0;
    for (; index < n && source[index] != '\0'; ++index)
        destination[index] = static_cast<char>(convert(utlStringByte(source + index)));
    const bool truncated = source[index] != '\0';
    destination[index] = '\0';
    return truncated ? 1 : 0;
}

char *UtlStringCopy(char *destination, const char *source)
{
    utlStringCopyThrough_f(destination, source, UINT32_MAX, utlStringSame);
    return destination;
}

uint32_t UtlStringCopyBounded(char *destination, const char *source, uint32_t n)
{
    return utlStringCopyThrough_f(destination, source, n, utlStringSame);
}

char *UtlStringCopyPadded(char *destination, const char *source, uint32_t n)
{
    uint32_t index = 0;
    for (; index < n && source[index] != '\0'; ++index)
        destination[index] = source[index];
    for (; index < n; ++index)
        destination[index] = '\0';
    return destination;
}

char *UtlStringCopyConverted(char *destination, const char *source)
{
    utlStringCopyThrough_f(destination, source, UINT32_MAX, UtlCharConvert);
    return destination;
}

uint32_t UtlStringCopyConvertedBounded(char *destination, const char *source, uint32_t n)
{
    return utlStringCopyThrough_f(destination, source, n, UtlCharConvert);
}

uint32_t UtlStringCopyBoundedConverted(char *destination, const char *source, uint32_t n)
{
    return utlStringCopyThrough_f(destination, source, n, UtlCharConvert);
}

char *UtlStringCopyMapped(char *destination, const char *source)
{
    utlStringCopyThrough_f(destination, source, UINT32_MAX, UtlCharMap);
    return destination;
}

// ---------------------------------------------------------------- append

char *UtlStringAppend(char *destination, const char *source)
{
    UtlStringCopy(destination + UtlStringLength(destination), source);
    return destination;
}

char *UtlStringAppendN(char *destination, const char *source, uint32_t n)
{
    UtlStringCopyBounded(destination + UtlStringLength(destination), source, n);
    return destination;
}

uint32_t UtlStringAppendBounded(char *destination, const char *source, uint32_t size)
{
    if (size == 0)
        return 1;
    const uint32_t length = utlStringLengthBounded_f(destination, size);
    if (length >= size - 1) {
        // Full already (or not terminated within size bytes): leave it as it is.
        return 1;
    }
    return UtlStringCopyBounded(destination + length, source, size - 1 - length);
}

uint32_t UtlStringAppendChar(char *destination, char character, uint32_t size)
{
    if (size == 0)
        return 1;
    const uint32_t length = utlStringLengthBounded_f(destination, size);
    if (length + 1 >= size)
        return 1;
    destination[length] = character;
    destination[length + 1] = '\0';
    return 0;
}

// ---------------------------------------------------------------- compare

static int32_t utlStringCompareThrough_f(const char *a, const char *b, uint32_t n,
                                         uint32_t (*convert)(uint32_t))
{
    for (uint32_t index = 0; index < n; ++index) {
        const uint32_t left = convert(utlStringByte(a + index));
        const uint32_t right = convert(utlStringByte(b + index));
        if (left != right)
            return static_cast<int32_t>(left) - static_cast<int32_t>(right);
        if (left == '\0')
            break;
    }
    return 0;
}

static BOOL utlStringBool_f(bool condition)
{
    return condition ? TRUE : FALSE;
}

int32_t UtlStringCompare(const char *a, const char *b)
{
    return utlStringCompareThrough_f(a, b, UINT32_MAX, utlStringSame);
}

int32_t UtlStringCompareBounded(const char *a, const char *b, uint32_t n)
{
    return utlStringCompareThrough_f(a, b, n, utlStringSame);
}

BOOL UtlStringEqual(const char *a, const char *b)
{
    return utlStringBool_f(UtlStringCompare(a, b) == 0);
}

BOOL UtlStringEqualBounded(const char *a, const char *b, uint32_t n)
{
    return utlStringBool_f(UtlStringCompareBounded(a, b, n) == 0);
}

int32_t UtlStringCaseCompare(const char *a, const char *b)
{
    return utlStringCompareThrough_f(a, b, UINT32_MAX, UtlCharToLower);
}

int32_t UtlStringCaseCompareBounded(const char *a, const char *b, uint32_t n)
{
    return utlStringCompareThrough_f(a, b, n, UtlCharToLower);
}

BOOL UtlStringCaseEqual(const char *a, const char *b)
{
    return utlStringBool_f(UtlStringCaseCompare(a, b) == 0);
}

BOOL UtlStringCaseEqualBounded(const char *a, const char *b, uint32_t n)
{
    return utlStringBool_f(UtlStringCaseCompareBounded(a, b, n) == 0);
}
