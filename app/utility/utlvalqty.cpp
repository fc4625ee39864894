// Time periods and data quantities with their units.
#include "utlval.h"
#include "utlvalint.h"

#include "utlstr.h"

namespace {

constexpr uint32_t PERIOD_TEXT_MAX = 32;
constexpr uint32_t RATE_TEXT_MAX = 22;
constexpr uint32_t INTEGER_DIGITS_MAX = 10;
constexpr uint32_t FRACTION_DIGITS_MAX = 9;
constexpr uint32_t ENTERED_NONE = 0;
constexpr uint32_t ENTERED_SECONDS = 1;
constexpr uint32_t ENTERED_MS = 2;
constexpr uint32_t RATE_UNIT_MAX = 11;

// A number: integer part up to 4294967295 and an optional fraction.
struct NumberT {
    uint32_t integer;
    uint32_t fraction;        // the fraction digits as an integer
    uint32_t fractionDigits;  // 0 when none
    uint32_t used;            // characters read
};

bool numberRead(const char *text, uint32_t length, NumberT *number)
{
    *number = {};
    if (length == 0 || !(utlValIsDigit(text[0]) || text[0] == '.')) return false;
    uint64_t integer = 0;
    uint32_t i = 0;
    for (; i < length && utlValIsDigit(text[i]); ++i) {
        if (i >= INTEGER_DIGITS_MAX) return false;
        integer = integer * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    if (integer > UINT32_MAX) return false;
    number->integer = static_cast<uint32_t>(integer);
    if (i < length && text[i] == '.') {
        ++i;
        for (; i < length && utlValIsDigit(text[i]); ++i) {
            if (number->fractionDigits == FRACTION_DIGITS_MAX) return false;
            number->fraction = number->fraction * 10 + static_cast<uint32_t>(text[i] - '0');
            ++number->fractionDigits;
        }
        if (number->fractionDigits == 0) return false;
    }
    number->used = i;
    return true;
}

// The fraction scaled to `digits` digits, and whether what is cut is more
// than one half (over) or at least one half (half).
uint32_t fractionScaled(const NumberT *number, uint32_t digits, bool *over, bool *half)
{
    uint64_t value = number->fraction;
    uint32_t have = number->fractionDigits;
    *over = false;
    *half = false;
    while (have < digits) {
        value *= 10;
        ++have;
    }
    if (have == digits) return static_cast<uint32_t>(value);
    const uint64_t divisor = utlCmdPowerOfTen(static_cast<int32_t>(have - digits));
    const uint64_t rest = value % divisor;
    *over = rest * 2 > divisor;
    *half = rest * 2 >= divisor;
    return static_cast<uint32_t>(value / divisor);
}

uint32_t saturatedAdd(uint64_t a, uint64_t b)
{
    const uint64_t sum = a + b;
    return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

// The first fraction digit is 5 or more.
bool firstFractionHalf(const NumberT *number)
{
    bool over = false;
    bool half = false;
    fractionScaled(number, 0, &over, &half);
    return half;
}

}  // namespace

uint32_t utlCmdTimePeriodGet(utlCmdPeriodT *result, const utlTokenT *token, const utlCmdPeriodLimitsT *limits)
{
    const char *text = token->strPt;
    const uint32_t length = token->length;
    if (length == 0 || length > PERIOD_TEXT_MAX) return 0;
    NumberT number;
    if (!numberRead(text, length, &number)) return 0;
    uint32_t i = number.used;
    uint32_t entered = ENTERED_NONE;
    if (i < length && utlValUpper(text[i]) == 'S') {
        entered = ENTERED_SECONDS;
        ++i;
    } else if (i < length && utlValUpper(text[i]) == 'M') {
        entered = ENTERED_MS;
        ++i;
        if (i < length && utlValUpper(text[i]) == 'S') ++i;
    }
    if (i != length) return 0;
    const uint32_t wanted = limits->unit;
    const bool enteredSeconds = entered != ENTERED_MS;
    utlCmdPeriodT out{0, wanted, entered, 0};
    if ((wanted == UTL_CMD_PERIOD_S) == enteredSeconds) {
        out.value = number.integer;
        if (number.fraction != 0) {
            out.rounded = 1;
            if (firstFractionHalf(&number) && out.value != UINT32_MAX) ++out.value;
        }
    } else if (wanted == UTL_CMD_PERIOD_MS) {
        constexpr uint32_t SECONDS_MAX_AS_MS = 4294967;
        if (number.integer > SECONDS_MAX_AS_MS) {
            out.value = UINT32_MAX;
        } else {
            bool over = false;
            bool half = false;
            const uint32_t ms = fractionScaled(&number, 3, &over, &half);
            out.value = saturatedAdd(static_cast<uint64_t>(number.integer) * 1000 + ms, over ? 1 : 0);
        }
    } else {
        out.value = number.integer / 1000;
        if (number.integer % 1000 >= 500) {
            ++out.value;
            out.rounded = 1;
        }
    }
    *result = out;
    return 1;
}

namespace {

// Families of units: 0 bytes (steps of 1024), 1 bits per second (1000),
// 2 bytes per second (1024).
uint32_t familyOf(uint32_t unit) { return unit / 4; }
uint32_t stepOf(uint32_t family) { return family == 1 ? 1000 : 1024; }

bool wordMatches(const char *text, uint32_t length, const char *word)
{
    const uint32_t wordLength = utlStrLen(word);
    if (length == 0 || length > wordLength) return false;
    for (uint32_t i = 0; i < length; ++i) {
        if (utlValUpper(text[i]) != word[i]) return false;
    }
    return true;
}

bool unitWordOfFamily(const char *text, uint32_t length, uint32_t family)
{
    static const char *const BYTE_WORDS[] = {"BYTES", nullptr};
    static const char *const BIT_RATE_WORDS[] = {"BPS", "B/SEC", "BITS/SEC", nullptr};
    static const char *const BYTE_RATE_WORDS[] = {"BPS", "B/SEC", "BYTES/SEC", nullptr};
    static const char *const *const FAMILY_WORDS[] = {BYTE_WORDS, BIT_RATE_WORDS, BYTE_RATE_WORDS};
    for (const char *const *word = FAMILY_WORDS[family]; *word != nullptr; ++word) {
        if (wordMatches(text, length, *word)) return true;
    }
    return false;
}

}  // namespace

uint32_t utlCmdDataRateGet(utlCmdRateT *result, const utlTokenT *token, const utlCmdRateLimitsT *limits)
{
    constexpr uint32_t SCALE_NONE = 0;
    constexpr uint32_t SCALE_BASE = 1;
    const char *text = token->strPt;
    const uint32_t length = token->length;
    if (limits->unit > RATE_UNIT_MAX || length == 0 || length > RATE_TEXT_MAX) return 0;
    NumberT number;
    if (!numberRead(text, length, &number)) return 0;
    const uint32_t family = familyOf(limits->unit);
    const uint32_t targetScale = limits->unit % 4 + 1;  // 1 base .. 4 G
    uint32_t i = number.used;
    uint32_t scale = SCALE_NONE;
    if (i < length) {
        const char letter = utlValUpper(text[i]);
        scale = letter == 'K' ? 2 : letter == 'M' ? 3 : letter == 'G' ? 4 : SCALE_BASE;
        if (scale != SCALE_BASE) ++i;
        if (i < length && !unitWordOfFamily(text + i, length - i, family)) return 0;
    }
    const uint32_t entered = scale == SCALE_NONE ? targetScale : scale;
    const uint64_t step = stepOf(family);
    uint32_t value = 0;
    if (entered == targetScale) {
        value = saturatedAdd(number.integer, firstFractionHalf(&number) ? 1 : 0);
    } else if (entered > targetScale) {
        uint64_t factor = 1;
        for (uint32_t s = targetScale; s < entered; ++s) factor *= step;
        const uint64_t product = static_cast<uint64_t>(number.integer) * factor;
        if (product > UINT32_MAX) {
            value = UINT32_MAX;
        } else {
            // The fraction in the target unit, rounding up only above one half.
            const uint64_t scaledFraction = static_cast<uint64_t>(number.fraction) * factor;
            const uint64_t divisor = utlCmdPowerOfTen(static_cast<int32_t>(number.fractionDigits));
            const uint64_t part = scaledFraction / divisor;
            const uint64_t rest = scaledFraction % divisor;
            value = saturatedAdd(product + part, rest * 2 > divisor ? 1 : 0);
        }
    } else {
        uint64_t divisor = 1;
        for (uint32_t s = entered; s < targetScale; ++s) divisor *= step;
        value = static_cast<uint32_t>(number.integer / divisor);
        if ((number.integer % divisor) * 2 >= divisor) ++value;
    }
    *result = utlCmdRateT{value, limits->unit, scale};
    return 1;
}
