// Text and byte conversions: characters, strings, keywords, fields, cut byte
// runs, printable bytes and hexadecimal bytes.
#include "utl_format_steps.h"
#include "utlfmtint.h"

namespace {

// Strings given to conversions end at NUL or at 0x04.
constexpr char textEnd_f = 0x04;
// Bytes handed to one framework step of %f and %h (its output stays well
// inside the work area); a multiple of the %hs group so groups stay whole.
constexpr uint32_t byteSlice_f = 16;

bool textEnded_f(char c)
{
    return c == '\0' || c == textEnd_f;
}

char lower_f(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void string_f(utlFmtOutT *out, const char *text, bool lower)
{
    if (text == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    for (; !textEnded_f(*text); ++text)
        utlFmtPut(out, lower ? lower_f(*text) : *text);
}

void keyword_f(utlFmtOutT *out, const uint8_t *keyword)
{
    if (keyword == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    const char *text = reinterpret_cast<const char *>(keyword + 1);
    for (uint32_t i = 0; i < keyword[0] && !textEnded_f(text[i]); ++i)
        utlFmtPut(out, lower_f(text[i]));
}

void stringField_f(utlFmtOutT *out, const char *text, int32_t width)
{
    if (text == nullptr)
        text = UTL_FMT_NULL_TEXT;
    int64_t i = 0;
    for (; i < width && !textEnded_f(text[i]); ++i)
        utlFmtPut(out, text[i]);
    utlFmtRepeat(out, ' ', width - i);
}

void bytesCut_f(utlFmtOutT *out, const char *text, uint32_t length, uint32_t max)
{
    if (text == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    utlFmtBytes(out, text, length > max ? max : length);
    if (length > max)
        utlFmtText(out, UTL_FMT_ELLIPSIS);
}

// %f and %h: the framework's steps, a slice of bytes at a time.
void bytesShown_f(utlFmtOutT *out, char letter, bool groups, const uint8_t *bytes, uint32_t count)
{
    if (bytes == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    for (uint32_t first = 0; first < count; first += byteSlice_f) {
        const uint8_t *slice = bytes + first;
        const uint32_t n = count - first < byteSlice_f ? count - first : byteSlice_f;
        if (letter == 'f') {
            utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatPrintable(o, slice, n); });
            continue;
        }
        if (groups && first != 0)
            utlFmtPut(out, ' ');
        utlFmtFramework(out,
                        [&](utlFormatOutputT *o) { utlFormatHex(o, slice, n, groups, letter == 'H'); });
    }
}

}  // namespace

void utlFmtTextConv(utlFmtOutT *out, char letter, const char **format, va_list *args)
{
    switch (letter) {
    case 'c':
        utlFmtPut(out, static_cast<char>(va_arg(*args, int)));
        break;
    case 'r': {
        const char c = static_cast<char>(va_arg(*args, int));
        utlFmtRepeat(out, c, va_arg(*args, int32_t));
        break;
    }
    case 's':
    case 'z':
        string_f(out, va_arg(*args, const char *), letter == 'z');
        break;
    case 'k':
        keyword_f(out, va_arg(*args, const uint8_t *));
        break;
    case 'w': {
        const char *text = va_arg(*args, const char *);
        stringField_f(out, text, va_arg(*args, int32_t));
        break;
    }
    case 'W': {
        const char *text = va_arg(*args, const char *);
        const uint32_t length = va_arg(*args, uint32_t);
        bytesCut_f(out, text, length, va_arg(*args, uint32_t));
        break;
    }
    default: {
        // %f, %h, %H; an "s" right after %h or %H asks for groups of four.
        const bool groups = letter != 'f' && **format == 's';
        if (groups)
            ++*format;
        const uint8_t *bytes = va_arg(*args, const uint8_t *);
        bytesShown_f(out, letter, groups, bytes, va_arg(*args, uint32_t));
        break;
    }
    }
}
