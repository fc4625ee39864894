// The buffer back end of the conversion core, its bounded form, and fixed
// point numbers.
#include "utlsprint.h"

#include <array>

#include "utlfmt.h"

namespace {

// The buffer being written: at most limit characters are stored.
struct bufferSinkT {
    char *buffer;
    uint32_t limit;
    uint32_t written;
};

void bufferWrite_f(void *context, const char *text, uint32_t length)
{
    auto *sink = static_cast<bufferSinkT *>(context);
    for (uint32_t i = 0; i < length && sink->written < sink->limit; ++i)
        sink->buffer[sink->written++] = text[i];
}

uint32_t bufferFormat_f(char *buffer, uint32_t limit, const char *format, va_list arguments)
{
    bufferSinkT state{buffer, limit, 0};
    const utlFmtSinkT sink{bufferWrite_f, &state};
    utlFmtV(&sink, format, arguments);
    buffer[state.written] = '\0';
    return state.written;
}

constexpr uint32_t fixedScaleMax_f = 18;  // 10^18 still fits 64 bits

uint64_t power10_f(uint32_t exponent)
{
    uint64_t result = 1;
    for (uint32_t i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

}  // namespace

uint32_t utlSprintV(char *buffer, const char *format, va_list arguments)
{
    if (buffer == nullptr)
        return 0;
    return bufferFormat_f(buffer, UINT32_MAX, format, arguments);
}

uint32_t utlSprint(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t length = utlSprintV(buffer, format, args);
    va_end(args);
    return length;
}

uint32_t utlSnprintV(char *buffer, uint32_t size, const char *format, va_list arguments)
{
    if (buffer == nullptr || size == 0)
        return 0;
    return bufferFormat_f(buffer, size - 1, format, arguments);
}

uint32_t utlSnprint(char *buffer, uint32_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t length = utlSnprintV(buffer, size, format, args);
    va_end(args);
    return length;
}

uint32_t utlSprintFixed(char *buffer, uint32_t value, uint32_t digits, uint32_t scale)
{
    if (buffer == nullptr)
        return 0;
    if (scale > fixedScaleMax_f)
        scale = fixedScaleMax_f;
    if (digits > scale)
        digits = scale;
    const uint64_t unit = power10_f(scale);
    uint64_t integer = value / unit;
    const uint64_t rest = value % unit;
    const uint32_t dropped = scale - digits;
    uint64_t fraction = rest / power10_f(dropped);
    // Half up on the first dropped digit; a whole unit carries.
    if (dropped > 0 && (rest / power10_f(dropped - 1)) % 10 >= 5)
        ++fraction;
    if (fraction == power10_f(digits)) {
        fraction = 0;
        ++integer;
    }
    return utlSprint(buffer, "%u.%d", static_cast<uint32_t>(integer),
                     static_cast<uint32_t>(fraction), static_cast<int32_t>(digits));
}
