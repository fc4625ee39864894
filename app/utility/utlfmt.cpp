// The conversion core's main loop and output: copies the format, hands each
// conversion its arguments in order and passes the text to the sink.
#include "utlfmtint.h"

namespace {

// Runs the conversion named by letter; format points after the letter, so a
// conversion can consume the modifier letter that follows it ("%hs", "%I6").
void conversionRun_f(utlFmtOutT *out, char letter, const char **format, va_list *args)
{
    switch (letter) {
    case 'u':
    case 'U':
    case 'V':
    case 'd':
    case 'o':
    case 'x':
    case 'X':
    case 'y':
    case 'Y':
    case 'C':
    case 'p':
    case 'P':
        utlFmtNumber(out, letter, args);
        break;
    case 'c':
    case 'r':
    case 's':
    case 'z':
    case 'k':
    case 'w':
    case 'W':
    case 'f':
    case 'h':
    case 'H':
        utlFmtTextConv(out, letter, format, args);
        break;
    case 'E':
    case 'I':
    case 'b':
    case 'A':
    case 'a':
    case 'i':
    case 'j':
        utlFmtAddress(out, letter, format, args);
        break;
    case 'm':
    case 'M':
    case 'n':
    case 'T':
    case 'D':
        utlFmtNameDate(out, letter, format, args);
        break;
    case 'L':
        utlFmtU64(out, va_arg(*args, const uint64_t *));
        break;
    case 'R':
        utlFmtValue(out, va_arg(*args, const utlPrintValueT *));
        break;
    case 't':
        utlFmtDuration(out, va_arg(*args, const utlPrintDurationT *));
        break;
    default:
        // No conversion: the byte prints itself ("%%" gives "%").
        utlFmtPut(out, letter);
        break;
    }
}

}  // namespace

void utlFmtDrain(utlFmtOutT *out)
{
    if (out->staged != 0 && out->sink != nullptr && out->sink->write != nullptr)
        out->sink->write(out->sink->context, out->stage.data(), out->staged);
    out->staged = 0;
}

void utlFmtPut(utlFmtOutT *out, char c)
{
    out->stage[out->staged++] = c;
    ++out->count;
    if (out->staged == out->stage.size())
        utlFmtDrain(out);
}

void utlFmtRepeat(utlFmtOutT *out, char c, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        utlFmtPut(out, c);
}

void utlFmtText(utlFmtOutT *out, const char *text)
{
    for (; *text != '\0'; ++text)
        utlFmtPut(out, *text);
}

void utlFmtBytes(utlFmtOutT *out, const char *bytes, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        utlFmtPut(out, bytes[i]);
}

uint32_t utlFmtV(const utlFmtSinkT *sink, const char *format, va_list arguments)
{
    utlFmtOutT out{};
    out.sink = sink;
    if (format == nullptr)
        return 0;
    va_list args;
    va_copy(args, arguments);
    const char *p = format;
    while (*p != '\0') {
        const char c = *p++;
        if (c != '%') {
            utlFmtPut(&out, c);
            continue;
        }
        char letter = *p;
        if (letter == '\0')
            break;  // a "%" ending the format ends the output
        ++p;
        if (letter == 'Q')
            letter = 'j';
        else if (letter == 'q')
            letter = 'i';
        conversionRun_f(&out, letter, &p, &args);
    }
    va_end(args);
    utlFmtDrain(&out);
    return out.count;
}

uint32_t utlFmt(const utlFmtSinkT *sink, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t count = utlFmtV(sink, format, args);
    va_end(args);
    return count;
}
