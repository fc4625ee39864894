// Decimal, hexadecimal, dotted and fixed-point number readers.
#include "utlval.h"
#include "utlvalint.h"

namespace {

constexpr uint32_t DECIMAL_DIGITS_MAX = 10;
constexpr uint32_t HEX_DIGITS_MAX = 8;

// Reads `length` decimal digits at text; 0 on a non-digit or a value above 2^32 - 1.
uint32_t decimalRead(const char *text, uint32_t length, uint32_t *value)
{
    if (length == 0 || length > DECIMAL_DIGITS_MAX) return 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (!utlValIsDigit(text[i])) return 0;
        total = total * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    if (total > UINT32_MAX) return 0;
    *value = static_cast<uint32_t>(total);
    return 1;
}

// Splits the token at "." into exactly n numbers.
uint32_t dottedRead(const char *text, uint32_t length, uint32_t n, uint32_t *out)
{
    uint32_t part = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '.') continue;
        if (part == n) return 0;
        if (!decimalRead(text + start, i - start, &out[part])) return 0;
        ++part;
        start = i + 1;
    }
    return part == n ? 1 : 0;
}

}  // namespace

uint32_t utlCmdNumberGet(const utlTokenT *token, uint32_t *value)
{
    return decimalRead(token->strPt, token->length, value);
}

uint32_t utlCmdHexNumberGet(const utlTokenT *token, uint32_t *value)
{
    if (token->length == 0 || token->length > HEX_DIGITS_MAX) return 0;
    uint32_t total = 0;
    for (uint32_t i = 0; i < token->length; ++i) {
        const int32_t digit = utlValHexDigit(token->strPt[i]);
        if (digit < 0) return 0;
        total = total << 4 | static_cast<uint32_t>(digit);
    }
    *value = total;
    return 1;
}

uint32_t utlCmdNumberAboveGet(uint32_t bound, const char *text, uint32_t *length, uint32_t *value)
{
    uint32_t number = 0;
    if (!decimalRead(text, *length, &number) || number == 0 || number <= bound) return 0;
    *value = number;
    *length = 0;
    return 1;
}

uint32_t utlCmdPowerOfTen(int32_t n)
{
    uint64_t result = 1;
    for (int32_t i = 0; i < n; ++i) {
        result *= 10;
        if (result > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(result);
}

uint32_t utlCmdNumberPairGet(const utlTokenT *token, uint32_t *first, uint32_t *second)
{
    uint32_t parts[2];
    if (token->length < 3 || !dottedRead(token->strPt, token->length, 2, parts)) return 0;
    *first = parts[0];
    *second = parts[1];
    return 1;
}

uint32_t utlCmdDottedNumbersGet(const utlTokenT *token, uint32_t n, uint32_t *out)
{
    if (n == 0 || token->length < 2 * n - 1) return 0;
    return dottedRead(token->strPt, token->length, n, out);
}

uint32_t utlCmdDecnetGet(const utlTokenT *token, bool allowZeroArea, bool allowZeroNode, uint16_t *out)
{
    constexpr uint32_t AREA_LIMIT = 64;
    constexpr uint32_t NODE_LIMIT = 1024;
    uint32_t area = 0;
    uint32_t node = 0;
    if (!utlCmdNumberPairGet(token, &area, &node)) return 0;
    if (area >= AREA_LIMIT || node >= NODE_LIMIT) return 0;
    if ((area == 0 && !allowZeroArea) || (node == 0 && !allowZeroNode)) return 0;
    *out = static_cast<uint16_t>(area << 10 | node);
    return 1;
}

namespace {

uint32_t fixedPointRead(const char *text, uint32_t length, uint32_t fractionDigits, int32_t *out,
                        uint32_t *error)
{
    constexpr uint32_t FRACTION_DIGITS_MAX = 9;
    if (length == 0) return *error = UTL_CMD_FIXED_EMPTY, 0;
    if (fractionDigits < 1 || fractionDigits > FRACTION_DIGITS_MAX) return *error = UTL_CMD_FIXED_DIGITS, 0;
    uint32_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        if (++i == length) return *error = UTL_CMD_FIXED_NO_DIGIT_AFTER_SIGN, 0;
    }
    int64_t whole = 0;
    for (; i < length && utlValIsDigit(text[i]); ++i) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > INT32_MAX) return *error = UTL_CMD_FIXED_OVERFLOW, 0;
    }
    if (i == length || text[i] != '.') return *error = UTL_CMD_FIXED_NO_POINT, 0;
    ++i;
    uint32_t digits = 0;
    int64_t fraction = 0;
    for (; i < length && utlValIsDigit(text[i]); ++i, ++digits) fraction = fraction * 10 + (text[i] - '0');
    if (digits == 0) return *error = UTL_CMD_FIXED_NO_FRACTION, 0;
    if (i != length || digits > fractionDigits) return *error = UTL_CMD_FIXED_DIGITS, 0;
    const int64_t scaled =
        whole * utlCmdPowerOfTen(static_cast<int32_t>(fractionDigits)) +
        fraction * utlCmdPowerOfTen(static_cast<int32_t>(fractionDigits - digits));
    if (scaled > INT32_MAX) return *error = UTL_CMD_FIXED_OVERFLOW, 0;
    *out = static_cast<int32_t>(negative ? -scaled : scaled);
    *error = 0;
    return 1;
}

}  // namespace

uint32_t utlCmdFixedPointGet(const utlTokenT *token, uint32_t fractionDigits, int32_t *out, uint32_t *error)
{
    return fixedPointRead(token->strPt, token->length, fractionDigits, out, error);
}

uint32_t utlCmdFixedPointCut(const utlTokenT *token, uint32_t fractionDigits, int32_t *out, uint32_t *error)
{
    uint32_t length = token->length;
    for (uint32_t i = 0; i < token->length; ++i) {
        if (token->strPt[i] != '.') continue;
        if (token->length - i - 1 > fractionDigits) length = i + 1 + fractionDigits;
        break;
    }
    return fixedPointRead(token->strPt, length, fractionDigits, out, error);
}
