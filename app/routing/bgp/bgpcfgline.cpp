// The line builder of BGP's configuration writer: a start and the items of
// the settings that differ from their defaults, written only when an item
// was added, split over two lines with the same start rather than cut when
// the items pass the line's length.
#include <cstdarg>

#include "bgpcfg.h"
#include "utlfmt.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t START_MAX_f = BGP_CFG_LINE_MAX / 2;

uint32_t measured_f(const char *format, va_list arguments)
{
    const utlFmtSinkT counter{nullptr, nullptr};
    return utlFmtV(&counter, format, arguments);
}

void written_f(bgpCfgLineT *line)
{
    utlPrint(line->out, "%W\r\n", line->text, line->length, line->length);
    line->length = line->startLength;
}

}  // namespace

void bgpCfgLineStart(bgpCfgLineT *line, utlPrintHandleT out, const char *format, ...)
{
    line->out = out;
    va_list args;
    va_start(args, format);
    line->startLength = utlSnprintV(line->text, START_MAX_f + 1, format, args);
    va_end(args);
    line->length = line->startLength;
}

void bgpCfgLineAdd(bgpCfgLineT *line, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list counted;
    va_copy(counted, args);
    const uint32_t itemLength = measured_f(format, counted);
    va_end(counted);
    if (line->length + itemLength > BGP_CFG_LINE_MAX && line->length > line->startLength)
        written_f(line);
    if (line->startLength + itemLength > BGP_CFG_LINE_MAX) {
        // Whole on a line of its own: a cut setting would change what the
        // line restores.
        utlPrint(line->out, "%W", line->text, line->startLength, line->startLength);
        utlPrintV(line->out, format, args);
        utlPrint(line->out, "\r\n");
    } else {
        utlSnprintV(line->text + line->length, itemLength + 1, format, args);
        line->length += itemLength;
    }
    va_end(args);
}

void bgpCfgLineEnd(bgpCfgLineT *line)
{
    if (line->length > line->startLength)
        written_f(line);
}
