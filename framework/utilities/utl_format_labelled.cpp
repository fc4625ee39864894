// Fixed-width label-and-value lines: indent, label, dot leaders, value.
#include <cstring>

#include "utl_format_steps.h"

namespace {

constexpr int64_t indentPerLevel_f = 2;

uint32_t labelledBuild_f(char *buffer, uint32_t width, uint32_t level, const char *label,
                         const char *format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const uint32_t valueLength = UtlStringVprintf(nullptr, UTL_FORMAT_MEASURE_LIMIT, format, measure);
    va_end(measure);

    const int64_t indent = indentPerLevel_f * level;
    const bool hasLabel = label != nullptr && label[0] != '\0';
    const int64_t labelLength = hasLabel ? static_cast<int64_t>(std::strlen(label)) + 1 : 0;
    const int64_t gap = static_cast<int64_t>(width) - indent - labelLength - valueLength;

    utlFormatOutputT out{buffer, width, 0};
    if (gap < 0) {
        utlFormatStringField(&out, UTL_FORMAT_TOO_WIDE, width);
        *out.position = '\0';
        return 1;
    }
    utlFormatRepeat(&out, ' ', indent);
    if (hasLabel) {
        utlFormatText(&out, label);
        utlFormatPut(&out, ' ');
    }
    if (gap > 0) {
        utlFormatRepeat(&out, valueLength > 0 ? '.' : ' ', gap - 1);
        utlFormatPut(&out, ' ');
    }
    // The value is cut to its measured length so the line keeps its width.
    UtlStringVprintf(out.position, valueLength, format, args);
    return 0;
}

}  // namespace

uint32_t UtlStringPrintLabelled(char *buffer, uint32_t width, uint32_t level, const char *label,
                                const char *format, ...)
{
    if (buffer == nullptr)
        return 1;
    va_list args;
    va_start(args, format);
    const uint32_t result = labelledBuild_f(buffer, width, level, label, format, args);
    va_end(args);
    return result;
}
