// IGMP's debug output: the handle of the terminal that asked for it, the
// group and source filters, the filtered print and the debug display.
#include <cstdarg>

#include "ipgigmpint.h"

utlPrintHandleT igmpDebugHandle_g = 0;
uint32_t igmpDebugGroupFilter_g = IGMP_FILTER_NONE;
uint32_t igmpDebugSourceFilter_g = IGMP_FILTER_NONE;

namespace {

constexpr uint32_t DEBUG_RULE_f = 76;

void filterLine_f(utlPrintHandleT handle, const char *label, uint32_t filter)
{
    utlPrint(handle, "%s", label);
    if (filter == IGMP_FILTER_NONE)
        utlPrint(handle, "No\r\n");
    else
        utlPrint(handle, "%I\r\n", filter, 0u);
}

}  // namespace

uint32_t igmpDebugSet(utlPrintHandleT handle)
{
    if (handle == igmpDebugHandle_g)
        return 0;
    igmpDebugHandle_g = handle;
    return 1;
}

void igmpDebugReset()
{
    igmpDebugHandle_g = 0;
    igmpDebugGroupFilter_g = IGMP_FILTER_NONE;
    igmpDebugSourceFilter_g = IGMP_FILTER_NONE;
}

uint32_t igmpDebugShow(utlPrintHandleT handle)
{
    if (igmpDebugHandle_g == 0)
        return 0;
    utlPrint(handle, "\r\n  IP IGMP\r\n");
    utlPrint(handle, "  %r\r\n", '-', DEBUG_RULE_f);
    utlPrint(handle, "    IP IGMP Debug Options Enabled:\r\n");
    filterLine_f(handle, "      Filter by group destination ..... ", igmpDebugGroupFilter_g);
    filterLine_f(handle, "      Filter by source IP ............. ", igmpDebugSourceFilter_g);
    return 1;
}

uint32_t igmpDebugFilter(uint32_t group, uint32_t source)
{
    if (igmpDebugHandle_g == 0)
        return 0;
    const uint32_t g = igmpDebugGroupFilter_g;
    if (g != IGMP_FILTER_NONE && group != IGMP_FILTER_NONE && group != IGMP_ALL_ROUTERS && group != g)
        return 0;
    const uint32_t s = igmpDebugSourceFilter_g;
    return s == IGMP_FILTER_NONE || source == IGMP_FILTER_NONE || source == s ? 1 : 0;
}

void igmpDebugPrint(uint32_t group, uint32_t source, const char *format, ...)
{
    if (igmpDebugFilter(group, source) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(igmpDebugHandle_g, format, arguments);
    va_end(arguments);
}

void igmpDebugPrintAlways(const char *format, ...)
{
    if (igmpDebugHandle_g == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(igmpDebugHandle_g, format, arguments);
    va_end(arguments);
}
