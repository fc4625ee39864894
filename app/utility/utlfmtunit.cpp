// Values with units (%R) and durations (%t): the value converted to the
// display unit, rounded to the requested decimals, the unit text, and the
// whole placed in its field.
#include "utlfmtint.h"

namespace {

constexpr uint32_t unitLast_f = UTL_PRINT_UNIT_GBYTES_PER_SEC;
constexpr uint32_t scaleLast_f = UTL_PRINT_SCALE_GIGA;
constexpr uint32_t styleLast_f = UTL_PRINT_STYLE_SHORT;
constexpr uint32_t durationUnitLast_f = UTL_PRINT_DURATION_SECONDS;
constexpr uint32_t durationDisplayLast_f = UTL_PRINT_DURATION_SHOW_MS;
constexpr uint32_t unitsPerFamily_f = 4;  // base, kilo, mega, giga
constexpr uint32_t familyBits_f = 1;      // the bits-per-second family
constexpr uint32_t msPerSecond_f = 1000;
constexpr uint32_t fractionDigits_f = 9;
constexpr uint64_t fractionOne_f = 1000000000;  // the fraction's unit is 10^-9
constexpr uint32_t textSize_f = 64;

constexpr const char *prefixes_f[unitsPerFamily_f] = {"", "k", "M", "G"};
constexpr const char *longUnits_f[] = {"bytes", "bits/sec", "bytes/sec"};
constexpr const char *shortUnits_f[] = {"B", "bps", "B/s"};
constexpr char longByte_f[] = "byte";
constexpr char longSecond_f[] = "second";
constexpr char longMillisecond_f[] = "millisecond";
constexpr char shortSecond_f[] = "s";
constexpr char shortMillisecond_f[] = "ms";
constexpr char plural_f[] = "s";

// A number as an integer part and a fraction in units of 10^-9.
struct amountT {
    uint32_t integer;
    uint32_t fraction;
    bool over;
};

uint64_t power_f(uint64_t base, uint32_t exponent)
{
    uint64_t result = 1;
    for (uint32_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

amountT multiply_f(uint32_t value, uint64_t factor)
{
    const uint64_t product = static_cast<uint64_t>(value) * factor;
    if (product > UINT32_MAX)
        return {0, 0, true};
    return {static_cast<uint32_t>(product), 0, false};
}

amountT divide_f(uint32_t value, uint64_t divisor)
{
    amountT amount{static_cast<uint32_t>(value / divisor), 0, false};
    const uint64_t rest = value % divisor;
    uint64_t fraction = (rest * fractionOne_f + divisor / 2) / divisor;
    if (fraction >= fractionOne_f) {
        fraction -= fractionOne_f;
        ++amount.integer;
    }
    amount.fraction = static_cast<uint32_t>(fraction);
    return amount;
}

// Rounds the fraction half up to decimals digits (0 = 9), carrying into
// the integer part; the digits left after dropping trailing zeros go to
// text. Returns their count.
uint32_t round_f(amountT *amount, uint32_t decimals, char *text)
{
    if (amount->fraction == 0)
        return 0;
    if (decimals == 0 || decimals > fractionDigits_f)
        decimals = fractionDigits_f;
    const uint64_t step = power_f(10, fractionDigits_f - decimals);
    const uint64_t whole = power_f(10, decimals);
    uint64_t kept = amount->fraction / step;
    if ((amount->fraction % step) * 2 >= step && step > 1)
        ++kept;
    if (kept >= whole) {
        kept -= whole;
        ++amount->integer;
    }
    amount->fraction = static_cast<uint32_t>(kept * step);
    uint32_t length = decimals;
    for (uint32_t i = decimals; i > 0; --i) {
        text[i - 1] = static_cast<char>('0' + kept % 10);
        kept /= 10;
    }
    while (length > 0 && text[length - 1] == '0')
        --length;
    return length;
}

// The text under construction.
struct textT {
    std::array<char, textSize_f> chars;
    uint32_t length;
};

void append_f(textT *text, const char *part, uint32_t length)
{
    for (uint32_t i = 0; i < length && text->length < text->chars.size(); ++i)
        text->chars[text->length++] = part[i];
}

void appendText_f(textT *text, const char *part)
{
    for (; *part != '\0'; ++part)
        append_f(text, part, 1);
}

// The number: integer part, and "." with the kept decimals.
void number_f(textT *text, amountT *amount, uint32_t decimals)
{
    std::array<char, fractionDigits_f> digits;
    const uint32_t count = round_f(amount, decimals, digits.data());
    std::array<char, 12> integer;
    append_f(text, integer.data(), utlFmtDigitsMake(integer.data(), amount->integer, 10));
    if (count != 0) {
        append_f(text, ".", 1);
        append_f(text, digits.data(), count);
    }
}

// Puts the text in its field: padded to width when pad is set, cut to a
// non-zero width.
void field_f(utlFmtOutT *out, const textT &text, uint32_t width, uint32_t pad, uint32_t right)
{
    uint32_t length = text.length;
    if (width != 0 && length > width)
        length = width;
    const int64_t fill = (pad != 0 && width > length) ? width - length : 0;
    if (right == 1)
        utlFmtRepeat(out, ' ', fill);
    utlFmtBytes(out, text.chars.data(), length);
    if (right != 1)
        utlFmtRepeat(out, ' ', fill);
}

}  // namespace

void utlFmtValue(utlFmtOutT *out, const utlPrintValueT *value)
{
    if (value == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    if (value->unit > unitLast_f || value->scale > scaleLast_f || value->style > styleLast_f)
        return;
    const uint32_t family = value->unit / unitsPerFamily_f;
    const uint32_t stored = value->unit % unitsPerFamily_f;
    const uint32_t shown = value->scale == UTL_PRINT_SCALE_STORED ? stored : value->scale - 1;
    const uint64_t factor = family == familyBits_f ? 1000 : 1024;
    amountT amount{value->value, 0, false};
    if (shown < stored)
        amount = multiply_f(value->value, power_f(factor, stored - shown));
    else if (shown > stored)
        amount = divide_f(value->value, power_f(factor, shown - stored));
    textT text{};
    if (amount.over) {
        appendText_f(&text, UTL_FMT_OVER_TEXT);
    } else {
        number_f(&text, &amount, value->decimals);
        if (value->style != UTL_PRINT_STYLE_NONE) {
            if (value->spaceBeforeUnit == 1)
                appendText_f(&text, " ");
            appendText_f(&text, prefixes_f[shown]);
            const bool single = family == 0 && amount.integer == 1 && amount.fraction == 0;
            if (value->style == UTL_PRINT_STYLE_SHORT)
                appendText_f(&text, shortUnits_f[family]);
            else
                appendText_f(&text, single ? longByte_f : longUnits_f[family]);
        }
    }
    field_f(out, text, value->width, value->pad, value->rightJustify);
}

void utlFmtDuration(utlFmtOutT *out, const utlPrintDurationT *duration)
{
    if (duration == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    if (duration->unit > durationUnitLast_f || duration->displayUnit > durationDisplayLast_f ||
        duration->style > styleLast_f)
        return;
    const bool storedSeconds = duration->unit == UTL_PRINT_DURATION_SECONDS;
    bool shownSeconds = storedSeconds;
    if (duration->displayUnit != 0)
        shownSeconds = duration->displayUnit == UTL_PRINT_DURATION_SHOW_SECONDS;
    amountT amount{duration->value, 0, false};
    if (storedSeconds && !shownSeconds)
        amount = multiply_f(duration->value, msPerSecond_f);
    else if (!storedSeconds && shownSeconds)
        amount = divide_f(duration->value, msPerSecond_f);
    textT text{};
    if (amount.over) {
        appendText_f(&text, UTL_FMT_OVER_TEXT);
    } else {
        number_f(&text, &amount, duration->decimals);
        if (duration->style != UTL_PRINT_STYLE_NONE) {
            if (duration->spaceBeforeUnit == 1)
                appendText_f(&text, " ");
            if (duration->style == UTL_PRINT_STYLE_SHORT) {
                appendText_f(&text, shownSeconds ? shortSecond_f : shortMillisecond_f);
            } else {
                appendText_f(&text, shownSeconds ? longSecond_f : longMillisecond_f);
                if (amount.integer > 1)
                    appendText_f(&text, plural_f);
            }
        }
    }
    field_f(out, text, duration->width, duration->pad, duration->rightJustify);
}
