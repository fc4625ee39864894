// Fixed-point values and their texts: limits, nominal values and readings
// travel as texts of at most 10 characters, and are held as whole numbers in
// units of 10 to the minus the variable's decimals.
#include <cstdint>

#include "envmon_server_int.h"
#include "utl_number.h"

namespace {

constexpr uint32_t decimalsMax_f = 6;
constexpr uint32_t textMax_f = ENVMON_VALUE_TEXT_SIZE - 1;
constexpr int64_t valueMax_f = INT32_MAX;
constexpr int64_t valueMin_f = INT32_MIN;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

BOOL EnvmonValueTextMake(int32_t value, uint32_t decimals, envmonTextT *text)
{
    text->fill(0);
    if (decimals > decimalsMax_f ||
        !UtlFixedPointToString(text->data(), textMax_f, value, decimals, decimals)) {
        text->fill(0);
        return FALSE;
    }
    return TRUE;
}

BOOL EnvmonValueTextParse(const char *text, uint32_t decimals, int32_t *value)
{
    if (text == nullptr || decimals > decimalsMax_f)
        return FALSE;
    const char *at = text;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    int64_t result = 0;
    const auto digitAdd = [&result](char c) {
        result = result * 10 + (c - '0');
        return result <= valueMax_f + 1;
    };
    for (; isDigit(*at); ++at)
        if (!digitAdd(*at))
            return FALSE;
    uint32_t places = 0;
    if (*at == '.') {
        ++at;
        for (; places < decimals && isDigit(*at); ++at, ++places)
            if (!digitAdd(*at))
                return FALSE;
        if (places == decimals && isDigit(*at)) {
            if (*at > '4')
                ++result;
            while (isDigit(*at))
                ++at;
        }
    }
    // The text ends at its end or not at all; places still missing there
    // are zeros.
    if (*at != '\0')
        return FALSE;
    for (; places < decimals; ++places)
        result *= 10;
    if (negative)
        result = -result;
    if (result > valueMax_f || result < valueMin_f)
        return FALSE;
    *value = static_cast<int32_t>(result);
    return TRUE;
}
