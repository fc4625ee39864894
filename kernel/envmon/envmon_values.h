// Fixed-point values and their texts, shared by the monitor and the sensor
// drivers so that both read and write values by the same rules.
#pragma once

#include <cstdint>

#include "envmon_model.h"

// The value as fixed-point text with `decimals` places: the digits of |V|
// with the point `decimals` from the right (at least one digit before it),
// "-" first when negative. FALSE (text empty) for decimals above 6 or a
// text longer than 10 characters.
BOOL EnvmonValueTextMake(int32_t value, uint32_t decimals, envmonTextT *text);
// A fixed-point text in units of 10 to the minus decimals: an optional sign,
// digits, then "." and up to `decimals` digits, the next one rounding half
// up and any further ones ignored; missing places count as zeros and an
// empty text reads 0. FALSE (value untouched) when the text ends at any
// character other than a digit or the end, for decimals above 6 or a value
// beyond 32 bits.
BOOL EnvmonValueTextParse(const char *text, uint32_t decimals, int32_t *value);
