// The bounded line buffer of the route-map and policy-list outputs.
#include "ipgrmapline.h"

#include <cstdarg>

#include "utlsprint.h"

namespace {

void addV_f(ipRmapLineT *line, const char *format, va_list arguments)
{
    line->length += utlSnprintV(line->text + line->length, IP_RMAP_LINE_SIZE - line->length, format, arguments);
}

}  // namespace

void ipRmapLineStart(ipRmapLineT *line, const char *format, ...)
{
    line->length = 0;
    line->text[0] = '\0';
    va_list arguments;
    va_start(arguments, format);
    addV_f(line, format, arguments);
    va_end(arguments);
}

void ipRmapLineAdd(ipRmapLineT *line, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    addV_f(line, format, arguments);
    va_end(arguments);
}

void ipRmapLinePad(ipRmapLineT *line, uint32_t column)
{
    while (line->length < column && line->length + 1 < IP_RMAP_LINE_SIZE)
        line->text[line->length++] = ' ';
    line->text[line->length] = '\0';
}
