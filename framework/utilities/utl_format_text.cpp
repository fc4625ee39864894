// Text and byte conversions of the formatter: strings, keywords, fields,
// cut byte runs, printable bytes and hexadecimal dumps.
#include "utl_format_steps.h"

namespace {

// Strings given to conversions end at NUL or at 0x04.
constexpr char textEnd_f = 0x04;

constexpr uint8_t printableFirst_f = 0x20;
constexpr uint8_t printableLast_f = 0x7E;
constexpr uint8_t controlShift_f = 0x40;
constexpr uint32_t hexGroupBytes_f = 4;

bool textEnded_f(char c)
{
    return c == '\0' || c == textEnd_f;
}

char lower_f(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void utlFormatString(utlFormatOutputT *out, const char *text, bool lower)
{
    if (text == nullptr)
        text = UTL_FORMAT_NULL_TEXT;
    for (; !textEnded_f(*text) && !utlFormatFull(out); ++text)
        utlFormatPut(out, lower ? lower_f(*text) : *text);
}

void utlFormatKeyword(utlFormatOutputT *out, const uint8_t *keyword)
{
    if (keyword == nullptr) {
        utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        return;
    }
    const uint32_t n = keyword[0];
    const char *text = reinterpret_cast<const char *>(keyword + 1);
    for (uint32_t i = 0; i < n && !textEnded_f(text[i]) && !utlFormatFull(out); ++i)
        utlFormatPut(out, lower_f(text[i]));
}

void utlFormatStringField(utlFormatOutputT *out, const char *text, int64_t width)
{
    if (text == nullptr)
        text = UTL_FORMAT_NULL_TEXT;
    int64_t i = 0;
    for (; i < width && !textEnded_f(*text) && !utlFormatFull(out); ++i, ++text)
        utlFormatPut(out, *text);
    utlFormatRepeat(out, ' ', width - i);
}

void utlFormatBytesCut(utlFormatOutputT *out, const char *text, uint32_t length, uint32_t max)
{
    if (text == nullptr) {
        utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        return;
    }
    const uint32_t shown = length > max ? max : length;
    for (uint32_t i = 0; i < shown && !utlFormatFull(out); ++i)
        utlFormatPut(out, text[i]);
    if (length > max)
        utlFormatText(out, UTL_FORMAT_ELLIPSIS);
}

void utlFormatPrintable(utlFormatOutputT *out, const uint8_t *bytes, uint32_t count)
{
    if (bytes == nullptr) {
        utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        return;
    }
    for (uint32_t i = 0; i < count && !utlFormatFull(out); ++i) {
        const uint8_t b = bytes[i];
        if (b < printableFirst_f) {
            utlFormatPut(out, '~');
            utlFormatPut(out, static_cast<char>(b + controlShift_f));
        } else if (b > printableLast_f) {
            utlFormatPut(out, '.');
        } else {
            utlFormatPut(out, static_cast<char>(b));
        }
    }
}

void utlFormatHex(utlFormatOutputT *out, const uint8_t *bytes, uint32_t count, bool groups, bool upper)
{
    if (bytes == nullptr) {
        utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        return;
    }
    for (uint32_t i = 0; i < count && !utlFormatFull(out); ++i) {
        if (groups && i != 0 && i % hexGroupBytes_f == 0)
            utlFormatPut(out, ' ');
        utlFormatDigits(out, bytes[i], 2, 16, upper);
    }
}
