// The formatter's main loop: copies the format, reads each conversion's
// arguments in order and hands them to the conversion.
#include "utl_format_steps.h"

namespace {

// Runs the conversion named by letter; format points after the letter (a
// modifier letter that belongs to the conversion is consumed from it).
void conversionRun_f(utlFormatOutputT *out, char letter, const char **format, va_list *args)
{
    switch (letter) {
    case 'u':
        utlFormatUnsigned(out, va_arg(*args, uint32_t));
        break;
    case 'U':
    case 'V':
    case 'd':
    case 'o':
    case 'x':
    case 'X': {
        const uint32_t value = va_arg(*args, uint32_t);
        const int32_t width = va_arg(*args, int32_t);
        if (letter == 'U')
            utlFormatUnsignedField(out, value, width);
        else if (letter == 'V')
            utlFormatUnsignedBlank(out, value, width);
        else if (letter == 'd')
            utlFormatDigits(out, value, width, 10, false);
        else if (letter == 'o')
            utlFormatDigits(out, value, width, 8, false);
        else
            utlFormatDigits(out, value, width, 16, letter == 'X');
        break;
    }
    case 'c':
        utlFormatPut(out, static_cast<char>(va_arg(*args, int)));
        break;
    case 'r': {
        const char c = static_cast<char>(va_arg(*args, int));
        utlFormatRepeat(out, c, va_arg(*args, int32_t));
        break;
    }
    case 's':
    case 'z':
        utlFormatString(out, va_arg(*args, const char *), letter == 'z');
        break;
    case 'k':
        utlFormatKeyword(out, va_arg(*args, const uint8_t *));
        break;
    case 'w': {
        const char *text = va_arg(*args, const char *);
        utlFormatStringField(out, text, va_arg(*args, int32_t));
        break;
    }
    case 'W': {
        const char *text = va_arg(*args, const char *);
        const uint32_t length = va_arg(*args, uint32_t);
        utlFormatBytesCut(out, text, length, va_arg(*args, uint32_t));
        break;
    }
    case 'f': {
        const uint8_t *bytes = va_arg(*args, const uint8_t *);
        utlFormatPrintable(out, bytes, va_arg(*args, uint32_t));
        break;
    }
    case 'h':
    case 'H': {
        const bool groups = **format == 's';
        if (groups)
            ++*format;
        const uint8_t *bytes = va_arg(*args, const uint8_t *);
        utlFormatHex(out, bytes, va_arg(*args, uint32_t), groups, letter == 'H');
        break;
    }
    case 'E':
        utlFormatMac(out, va_arg(*args, const uint8_t *));
        break;
    case 'I': {
        const uint32_t address = va_arg(*args, uint32_t);
        utlFormatIpv4(out, address, 0xFFFFFFFFu, va_arg(*args, uint32_t));
        break;
    }
    case 'b': {
        const uint32_t address = va_arg(*args, uint32_t);
        const uint32_t mask = va_arg(*args, uint32_t);
        utlFormatIpv4(out, address, mask, va_arg(*args, uint32_t));
        break;
    }
    case 'A':
    case 'a':
        utlFormatDigitRecord(out, va_arg(*args, const utlDigitRecordT *), letter == 'A');
        break;
    case 'C':
        utlFormatSplitValue(out, va_arg(*args, uint32_t));
        break;
    case 'L': {
        const uint64_t *value = va_arg(*args, const uint64_t *);
        if (value == nullptr)
            utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        else
            UtlU64FormatDecimal(out, *value);
        break;
    }
    case 'p':
        utlFormatTty(out, va_arg(*args, uint32_t));
        break;
    case 'n':
        // The "full" argument selects nothing: the built-in name has no ".".
        (void)va_arg(*args, uint32_t);
        utlFormatText(out, UTL_FORMAT_SYSTEM_NAME);
        break;
    case 'P':
        utlFormatPort(out, va_arg(*args, uint32_t));
        break;
    case 'D':
        utlFormatDate(out, va_arg(*args, const utlCalendarTimeT *));
        break;
    case 'T':
        utlFormatTime(out, va_arg(*args, const utlCalendarTimeT *));
        break;
    default:
        // No conversion: the byte prints itself ("%%" gives "%").
        utlFormatPut(out, letter);
        break;
    }
}

}  // namespace

void utlFormatPut(utlFormatOutputT *out, char c)
{
    if (utlFormatFull(out))
        return;
    if (out->position != nullptr)
        *out->position++ = c;
    ++out->count;
}

void utlFormatRepeat(utlFormatOutputT *out, char c, int64_t count)
{
    for (int64_t i = 0; i < count && !utlFormatFull(out); ++i)
        utlFormatPut(out, c);
}

void utlFormatText(utlFormatOutputT *out, const char *text)
{
    for (; *text != '\0' && !utlFormatFull(out); ++text)
        utlFormatPut(out, *text);
}

uint32_t UtlStringVprintf(char *buffer, uint32_t size, const char *format, va_list args)
{
    utlFormatOutputT out{buffer, size, 0};
    if (format != nullptr) {
        va_list ap;
        va_copy(ap, args);
        const char *p = format;
        while (*p != '\0' && !utlFormatFull(&out)) {
            const char c = *p++;
            if (c != '%') {
                utlFormatPut(&out, c);
                continue;
            }
            char letter = *p;
            if (letter == '\0')
                break;  // a "%" at the end of the format ends the output
            ++p;
            if (letter == 'Q')
                letter = 'j';
            else if (letter == 'q')
                letter = 'i';
            conversionRun_f(&out, letter, &p, &ap);
        }
        va_end(ap);
    }
    if (out.position != nullptr)
        *out.position = '\0';
    return out.count;
}

uint32_t UtlStringPrintf(char *buffer, uint32_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t count = UtlStringVprintf(buffer, size, format, args);
    va_end(args);
    return count;
}
