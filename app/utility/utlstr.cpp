// String helpers: copies, comparisons, searches and the tokeniser.
#include "utlstr.h"

static constexpr uint8_t UTL_STR_CASE_BIT = 0x20;

static uint8_t utlStrUpper_f(char character)
{
    const auto byte = static_cast<uint8_t>(character);
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

static uint8_t utlStrByte_f(char character)
{
    return static_cast<uint8_t>(character);
}

// ---------------------------------------------------------------- copies

uint32_t utlStrLen(const char *string)
{
    uint32_t length = 0;
    while (string[length] != '\0')
        length++;
    return length;
}

char *utlStrCpy(char *destination, const char *source)
{
    while ((*destination = *source++) != '\0')
        destination++;
    return destination;
}

char *utlStrCopy(char *destination, const char *source)
{
    utlStrCpy(destination, source);
    return destination;
}

char *utlStrNCpy(char *destination, const char *source, uint32_t n)
{
    uint32_t i = 0;
    for (; i < n && source[i] != '\0'; i++)
        destination[i] = source[i];
    for (; i < n; i++)
        destination[i] = '\0';
    return destination;
}

char *utlStrCat(char *destination, const char *source)
{
    utlStrCpy(destination + utlStrLen(destination), source);
    return destination;
}

char *utlStrNCat(char *destination, const char *source, uint32_t n)
{
    if (n == 0)
        return destination;
    char *end = destination + utlStrLen(destination);
    uint32_t i = 0;
    for (; i < n && source[i] != '\0'; i++)
        end[i] = source[i];
    end[i] = '\0';
    return destination;
}

char *utlStrToLowerCopy(char *destination, const char *source)
{
    uint32_t i = 0;
    for (; source[i] != '\0'; i++) {
        const uint8_t byte = utlStrByte_f(source[i]);
        destination[i] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    destination[i] = '\0';
    return destination;
}

// ---------------------------------------------------------------- comparisons

// Compares up to n characters after mapping each through `byteOf`; the
// difference of the first unequal pair, or 0 (also when both end together).
static int32_t utlStrNCompare_f(const char *a, const char *b, uint32_t n, uint8_t (*byteOf)(char))
{
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t x = byteOf(a[i]);
        const uint8_t y = byteOf(b[i]);
        if (x != y)
            return static_cast<int32_t>(x) - y;
        if (x == '\0')
            break;
    }
    return 0;
}

int32_t utlStrNCmp(const char *a, const char *b, uint32_t n)
{
    return utlStrNCompare_f(a, b, n, utlStrByte_f);
}

int32_t utlStrCmp(const char *a, const char *b)
{
    return utlStrNCmp(a, b, UINT32_MAX);
}

int32_t utlStringCompare(const char *a, const char *b)
{
    return utlStrNCmp(a, b, UINT32_MAX);
}

int32_t utlStrNCaseCmp(const char *a, const char *b, uint32_t n)
{
    return utlStrNCompare_f(a, b, n, utlStrUpper_f);
}

int32_t utlStrCaseCmp(const char *a, const char *b)
{
    return utlStrNCaseCmp(a, b, UINT32_MAX);
}

int32_t utlStringCaseCompare(const char *a, const char *b)
{
    return utlStrNCaseCmp(a, b, UINT32_MAX);
}

// Bytes compared with bit 0x20 cleared, NULs included.
uint32_t utlStrNCaseMatch(const char *a, const char *b, uint32_t n)
{
    if (n == 0)
        return 1;
    for (uint32_t i = 0; i < n; i++) {
        if ((utlStrByte_f(a[i]) & ~UTL_STR_CASE_BIT) != (utlStrByte_f(b[i]) & ~UTL_STR_CASE_BIT))
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- searches

const char *utlStrChr(const char *string, int character)
{
    const auto wanted = static_cast<char>(character);
    for (;; string++) {
        if (*string == wanted)
            return string;
        if (*string == '\0')
            return nullptr;
    }
}

uint32_t utlStrSpn(const char *string, const char *set)
{
    uint32_t length = 0;
    while (string[length] != '\0' && utlStrChr(set, string[length]) != nullptr)
        length++;
    return length;
}

// The first position within `limit` characters of the haystack where the
// needle starts, compared exactly or with case ignored.
static const char *utlStrFind_f(const char *haystack, const char *needle, uint32_t limit, bool ignoreCase)
{
    const uint32_t needleLength = utlStrLen(needle);
    if (needleLength == 0)
        return haystack;
    for (uint32_t start = 0; haystack[start] != '\0' && start + needleLength <= limit; start++) {
        const int32_t order = ignoreCase ? utlStrNCaseCmp(haystack + start, needle, needleLength)
                                         : utlStrNCmp(haystack + start, needle, needleLength);
        if (order == 0)
            return haystack + start;
    }
    return nullptr;
}

const char *utlStrStr(const char *haystack, const char *needle)
{
    return utlStrFind_f(haystack, needle, UINT32_MAX, false);
}

const char *utlStrCaseStr(const char *haystack, const char *needle)
{
    return utlStrFind_f(haystack, needle, UINT32_MAX, true);
}

const char *utlStrNCaseStr(const char *haystack, const char *needle, uint32_t n)
{
    return utlStrFind_f(haystack, needle, n, true);
}

// An empty needle never matches: utlStrNCaseMatch refuses a length of 0.
uint32_t utlStrCaseSubstrCmp(const char *haystack, const char *needle)
{
    const uint32_t needleLength = utlStrLen(needle);
    const uint32_t haystackLength = utlStrLen(haystack);
    for (uint32_t start = 0; start + needleLength <= haystackLength; start++) {
        if (utlStrNCaseMatch(haystack + start, needle, needleLength) == 0)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- tokeniser

static char *utlStrTokPosition_f = nullptr;

char *utlStrTok(char *string, const char *delimiters)
{
    if (string != nullptr)
        utlStrTokPosition_f = string;
    if (utlStrTokPosition_f == nullptr)
        return nullptr;
    char *token = utlStrTokPosition_f + utlStrSpn(utlStrTokPosition_f, delimiters);
    if (*token == '\0') {
        utlStrTokPosition_f = nullptr;
        return nullptr;
    }
    char *end = token;
    while (*end != '\0' && utlStrChr(delimiters, *end) == nullptr)
        end++;
    if (*end == '\0') {
        utlStrTokPosition_f = end;
    } else {
        *end = '\0';
        utlStrTokPosition_f = end + 1;
    }
    return token;
}

// ---------------------------------------------------------------- 16-bit strings

uint16_t utlWcharToUpper(uint16_t character)
{
    return character >= 'a' && character <= 'z' ? static_cast<uint16_t>(character - 'a' + 'A') : character;
}

uint32_t utlWstrLen(const uint16_t *string)
{
    uint32_t length = 0;
    while (string[length] != 0)
        length++;
    return length;
}

uint16_t *utlWstrCpy(uint16_t *destination, const uint16_t *source)
{
    uint32_t i = 0;
    for (; source[i] != 0; i++)
        destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

int32_t utlWstrNCaseCmp(const uint16_t *a, const uint16_t *b, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++) {
        const uint16_t x = utlWcharToUpper(a[i]);
        const uint16_t y = utlWcharToUpper(b[i]);
        if (x != y)
            return static_cast<int32_t>(x) - y;
        if (x == 0)
            break;
    }
    return 0;
}
