// Number conversions: decimal and hexadecimal fields, fixed digit counts,
// the split value, 64-bit decimal, TTY device and port numbers.
#include "sysmod.h"
#include "tty.h"
#include "utl_format_steps.h"
#include "utlfmtint.h"

namespace {

constexpr char lowerDigits_f[] = "0123456789abcdef";

// The widest field the framework's steps build in one piece (more than any
// 32-bit value's digits in base 8); wider fields add their fill around it.
constexpr int32_t stepWidth_f = 24;

// The numbered TTY devices: 2..7 print 00..05, 9..32 print 00..23.
constexpr uint32_t ttyFirstLow_f = 2;
constexpr uint32_t ttyLastLow_f = 7;
constexpr uint32_t ttyFirstHigh_f = 9;
constexpr uint32_t ttyLastHigh_f = 32;

constexpr uint32_t bayShift_f = 8;
constexpr uint32_t bayMask_f = 0xF;
constexpr uint32_t portMask_f = 0xFF;

// %U and %V: fields wider than one step are filled outside it.
void decimalField_f(utlFmtOutT *out, uint32_t value, int32_t width, bool blank)
{
    if (width > stepWidth_f) {
        utlFmtRepeat(out, ' ', static_cast<int64_t>(width) - stepWidth_f);
        width = stepWidth_f;
    }
    if (blank) {
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatUnsignedBlank(o, value, width); });
        return;
    }
    const int64_t extra = width < -stepWidth_f ? -static_cast<int64_t>(width) - stepWidth_f : 0;
    if (extra != 0)
        width = -stepWidth_f;
    utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatUnsignedField(o, value, width); });
    utlFmtRepeat(out, ' ', extra);
}

// %d %o %x %X: exactly n digits, leading zeros beyond one step put first.
void fixedDigits_f(utlFmtOutT *out, uint32_t value, int32_t n, uint32_t base, bool upper)
{
    if (n > stepWidth_f) {
        utlFmtRepeat(out, '0', static_cast<int64_t>(n) - stepWidth_f);
        n = stepWidth_f;
    }
    utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatDigits(o, value, n, base, upper); });
}

// %Y: hexadecimal with the field rules of %U.
void hexField_f(utlFmtOutT *out, uint32_t value, int32_t width)
{
    std::array<char, 12> text;
    const int64_t length = utlFmtDigitsMake(text.data(), value, 16);
    if (width > 0) {
        if (length >= width) {
            utlFmtBytes(out, text.data() + (length - width), static_cast<uint32_t>(width));
            return;
        }
        utlFmtRepeat(out, ' ', width - length);
        utlFmtBytes(out, text.data(), static_cast<uint32_t>(length));
        return;
    }
    const int64_t field = -static_cast<int64_t>(width);
    utlFmtBytes(out, text.data(), static_cast<uint32_t>(length < field ? length : field));
    utlFmtRepeat(out, ' ', field - length);
}

// %p: the console prints "Cons", a numbered device a space, two digits and
// a space, anything else " ?? ".
void ttyDevice_f(utlFmtOutT *out, uint32_t device)
{
    if (device == TTY_FIRST) {
        utlFmtText(out, UTL_FMT_TTY_CONSOLE);
        return;
    }
    const bool low = device >= ttyFirstLow_f && device <= ttyLastLow_f;
    const bool high = device >= ttyFirstHigh_f && device <= ttyLastHigh_f;
    if (!low && !high) {
        utlFmtText(out, UTL_FMT_TTY_UNKNOWN);
        return;
    }
    utlFmtPut(out, ' ');
    fixedDigits_f(out, device - (low ? ttyFirstLow_f : ttyFirstHigh_f), 2, 10, false);
    utlFmtPut(out, ' ');
}

// %P: unit.bay.port once a stack host id is configured, else the number.
void port_f(utlFmtOutT *out, uint32_t port)
{
    const auto plain = [out](uint32_t value) {
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatUnsigned(o, value); });
    };
    if (sysHostIdSetFlag_g == 0) {
        plain(port);
        return;
    }
    plain(sysHostIdGet());
    utlFmtPut(out, '.');
    plain((port >> bayShift_f) & bayMask_f);
    utlFmtPut(out, '.');
    plain(port & portMask_f);
}

}  // namespace

uint32_t utlFmtDigitsMake(char *text, uint32_t value, uint32_t base)
{
    std::array<char, 12> reversed;
    uint32_t length = 0;
    do {
        reversed[length++] = lowerDigits_f[value % base];
        value /= base;
    } while (value != 0);
    for (uint32_t i = 0; i < length; ++i)
        text[i] = reversed[length - 1 - i];
    return length;
}

void utlFmtU64(utlFmtOutT *out, const uint64_t *value)
{
    if (value == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    utlFmtFramework(out, [&](utlFormatOutputT *o) { UtlU64FormatDecimal(o, *value); });
}

void utlFmtNumber(utlFmtOutT *out, char letter, va_list *args)
{
    const uint32_t value = va_arg(*args, uint32_t);
    switch (letter) {
    case 'u':
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatUnsigned(o, value); });
        return;
    case 'y': {
        std::array<char, 12> text;
        utlFmtBytes(out, text.data(), utlFmtDigitsMake(text.data(), value, 16));
        return;
    }
    case 'C':
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatSplitValue(o, value); });
        return;
    case 'p':
        ttyDevice_f(out, value);
        return;
    case 'P':
        port_f(out, value);
        return;
    default:
        break;
    }
    const int32_t width = va_arg(*args, int32_t);
    switch (letter) {
    case 'U':
        decimalField_f(out, value, width, false);
        break;
    case 'V':
        decimalField_f(out, value, width, true);
        break;
    case 'Y':
        hexField_f(out, value, width);
        break;
    case 'd':
        fixedDigits_f(out, value, width, 10, false);
        break;
    case 'o':
        fixedDigits_f(out, value, width, 8, false);
        break;
    default:
        fixedDigits_f(out, value, width, 16, letter == 'X');
        break;
    }
}
