// Number conversions of the formatter: decimal, fixed-digit and field forms,
// the split value, port and TTY device numbers, and 64-bit decimal.
#include <array>

#include "utl_format_steps.h"

namespace {

constexpr char lowerDigits_f[] = "0123456789abcdef";
constexpr char upperDigits_f[] = "0123456789ABCDEF";

constexpr int64_t u64Width_f = 20;
constexpr int64_t splitValueWidth_f = 7;
constexpr uint32_t portPlainLimit_f = 256;

// Device 8 is the console; 2..7 and 9..32 are numbered devices.
constexpr uint32_t ttyConsole_f = 8;
constexpr uint32_t ttyFirstLow_f = 2;
constexpr uint32_t ttyLastLow_f = 7;
constexpr uint32_t ttyFirstHigh_f = 9;
constexpr uint32_t ttyLastHigh_f = 32;

// The digits of a value, most significant first, without leading zeros
// ("0" for zero); 22 places hold any 64-bit value in base 8 or more.
struct digitsT {
    std::array<char, 22> text;
    int64_t length;
};

digitsT digitsMake_f(uint64_t value, uint32_t base, bool upper)
{
    const char *set = upper ? upperDigits_f : lowerDigits_f;
    digitsT d{};
    size_t at = d.text.size();
    do {
        d.text[--at] = set[value % base];
        value /= base;
    } while (value != 0);
    d.length = static_cast<int64_t>(d.text.size() - at);
    for (int64_t i = 0; i < d.length; ++i)
        d.text[i] = d.text[at + i];
    return d;
}

// length characters of the digits from position first.
void digitsPut_f(utlFormatOutputT *out, const digitsT &d, int64_t first, int64_t length)
{
    for (int64_t i = first; i < first + length && !utlFormatFull(out); ++i)
        utlFormatPut(out, d.text[i]);
}

// Right-justified in width places filled with fill; a longer number keeps
// only its lowest width digits.
void digitsRight_f(utlFormatOutputT *out, const digitsT &d, int64_t width, char fill)
{
    if (d.length >= width) {
        digitsPut_f(out, d, d.length - width, width);
        return;
    }
    utlFormatRepeat(out, fill, width - d.length);
    digitsPut_f(out, d, 0, d.length);
}

}  // namespace

void utlFormatUnsigned(utlFormatOutputT *out, uint32_t value)
{
    const digitsT d = digitsMake_f(value, 10, false);
    digitsPut_f(out, d, 0, d.length);
}

void utlFormatUnsignedField(utlFormatOutputT *out, uint32_t value, int32_t width)
{
    const digitsT d = digitsMake_f(value, 10, false);
    if (width > 0) {
        digitsRight_f(out, d, width, ' ');
        return;
    }
    // Left-justified: a longer number keeps its first digits.
    const int64_t field = -static_cast<int64_t>(width);
    if (d.length >= field) {
        digitsPut_f(out, d, 0, field);
        return;
    }
    digitsPut_f(out, d, 0, d.length);
    utlFormatRepeat(out, ' ', field - d.length);
}

void utlFormatUnsignedBlank(utlFormatOutputT *out, uint32_t value, int32_t width)
{
    if (width <= 0)
        return;
    if (value == 0) {
        utlFormatRepeat(out, ' ', width);
        return;
    }
    digitsRight_f(out, digitsMake_f(value, 10, false), width, ' ');
}

void utlFormatDigits(utlFormatOutputT *out, uint32_t value, int32_t n, uint32_t base, bool upper)
{
    if (n <= 0)
        return;
    digitsRight_f(out, digitsMake_f(value, base, upper), n, '0');
}

void utlFormatSplitValue(utlFormatOutputT *out, uint32_t value)
{
    const uint32_t before = out->count;
    utlFormatUnsigned(out, (value >> 10) & 0x3F);
    utlFormatPut(out, '.');
    utlFormatUnsigned(out, value & 0x3FF);
    utlFormatRepeat(out, ' ', splitValueWidth_f - (out->count - before));
}

void utlFormatPort(utlFormatOutputT *out, uint32_t port)
{
    if (port < portPlainLimit_f) {
        utlFormatUnsigned(out, port);
        return;
    }
    utlFormatUnsigned(out, port >> 8);
    utlFormatPut(out, '.');
    utlFormatUnsigned(out, port & 0xFF);
}

void utlFormatTty(utlFormatOutputT *out, uint32_t device)
{
    if (device == ttyConsole_f) {
        utlFormatText(out, UTL_FORMAT_TTY_CONSOLE);
        return;
    }
    const bool low = device >= ttyFirstLow_f && device <= ttyLastLow_f;
    const bool high = device >= ttyFirstHigh_f && device <= ttyLastHigh_f;
    if (!low && !high) {
        utlFormatText(out, UTL_FORMAT_TTY_UNKNOWN);
        return;
    }
    utlFormatPut(out, ' ');
    utlFormatDigits(out, device - (low ? ttyFirstLow_f : ttyFirstHigh_f), 2, 10, false);
    utlFormatPut(out, ' ');
}

uint32_t UtlU64FormatDecimal(utlFormatOutputT *output, uint64_t value)
{
    const uint32_t before = output->count;
    digitsRight_f(output, digitsMake_f(value, 10, false), u64Width_f, ' ');
    return output->count - before;
}
