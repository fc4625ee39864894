// Number parsing: decimal integers and unsigned or signed values in bases 2..36.
#include "utlstr.h"

static constexpr uint32_t UTL_STR_BASE_DEFAULT = 10;
static constexpr uint32_t UTL_STR_BASE_MIN = 2;
static constexpr uint32_t UTL_STR_BASE_MAX = 36;
static constexpr uint32_t UTL_STR_BASE_HEX = 16;
static constexpr uint64_t UTL_STR_UNSIGNED_MAX = 0xFFFFFFFF;
static constexpr uint64_t UTL_STR_SIGNED_MAX = 0x7FFFFFFF;

static bool utlStrIsSpace_f(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

static const char *utlStrSkipSpace_f(const char *string)
{
    while (utlStrIsSpace_f(*string))
        string++;
    return string;
}

// The value of a digit character, or the base itself when it is no digit of it.
static uint32_t utlStrDigit_f(char character, uint32_t base)
{
    uint32_t value = base;
    if (character >= '0' && character <= '9')
        value = static_cast<uint32_t>(character - '0');
    else if (character >= 'a' && character <= 'z')
        value = static_cast<uint32_t>(character - 'a') + 10;
    else if (character >= 'A' && character <= 'Z')
        value = static_cast<uint32_t>(character - 'A') + 10;
    return value < base ? value : base;
}

// The magnitude of the digits at `text` (after "0x" in base 16), held at
// limit + 1 once it passes the limit; `end` receives the first unused character.
static uint64_t utlStrDigitsParse_f(const char *text, uint32_t base, uint64_t limit, const char **end)
{
    if (base == UTL_STR_BASE_HEX && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint64_t value = 0;
    for (uint32_t digit; (digit = utlStrDigit_f(*text, base)) < base; text++) {
        if (value <= limit)
            value = value * base + digit;
    }
    *end = text;
    return value;
}

// 0 (meaning 10) or 2..36; anything else is refused.
static bool utlStrBaseResolve_f(uint32_t *base)
{
    if (*base == 0)
        *base = UTL_STR_BASE_DEFAULT;
    return *base >= UTL_STR_BASE_MIN && *base <= UTL_STR_BASE_MAX;
}

static void utlStrEndSet_f(const char **end, const char *position)
{
    if (end != nullptr)
        *end = position;
}

uint32_t utlStrToUl(const char *string, const char **end, uint32_t base)
{
    utlStrEndSet_f(end, string);
    if (string == nullptr || !utlStrBaseResolve_f(&base))
        return UTL_STR_TO_UL_ERROR;
    const char *stop = nullptr;
    const uint64_t value = utlStrDigitsParse_f(utlStrSkipSpace_f(string), base, UTL_STR_UNSIGNED_MAX, &stop);
    utlStrEndSet_f(end, stop);
    return value > UTL_STR_UNSIGNED_MAX ? UTL_STR_TO_UL_ERROR : static_cast<uint32_t>(value);
}

int32_t utlStrToL(const char *string, const char **end, uint32_t base)
{
    utlStrEndSet_f(end, string);
    if (string == nullptr || !utlStrBaseResolve_f(&base))
        return UTL_STR_TO_L_ERROR;
    const char *text = utlStrSkipSpace_f(string);
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    const char *stop = nullptr;
    const uint64_t value = utlStrDigitsParse_f(text, base, UTL_STR_SIGNED_MAX, &stop);
    utlStrEndSet_f(end, stop);
    if (value > UTL_STR_SIGNED_MAX)
        return UTL_STR_TO_L_ERROR;
    return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
}

int32_t utlStrToInt(const char *string)
{
    if (string == nullptr)
        return UTL_STR_TO_L_ERROR;
    const char *stop = nullptr;
    const char *text = utlStrSkipSpace_f(string);
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    const uint64_t value = utlStrDigitsParse_f(text, UTL_STR_BASE_DEFAULT, UTL_STR_SIGNED_MAX, &stop);
    if (value > UTL_STR_SIGNED_MAX)
        return UTL_STR_TO_L_ERROR;
    return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
}
