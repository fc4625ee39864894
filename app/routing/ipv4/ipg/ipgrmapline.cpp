// The bounded line buffer of the route-map and policy-list outputs.
#include "ipgrmapline.h"

#include <cstdarg>

#include "ipgroutemap.h"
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

void ipRmapLineCommunity(ipRmapLineT *line, uint32_t value, bool asNn, bool internetByName)
{
    switch (value) {
    case IP_COMMUNITY_NOEXPORT: ipRmapLineAdd(line, "noexport"); return;
    case IP_COMMUNITY_NOADVERTISE: ipRmapLineAdd(line, "noadvertise"); return;
    case IP_COMMUNITY_NOEXPORTSUBCONFED: ipRmapLineAdd(line, "noexportsubconfed"); return;
    case IP_COMMUNITY_INTERNET:
        if (internetByName) {
            ipRmapLineAdd(line, "internet");
            return;
        }
        break;
    default: break;
    }
    if (asNn)
        ipRmapLineAdd(line, "%u:%u", value >> 16, value & 0xFFFF);
    else
        ipRmapLineAdd(line, "%u", value);
}
