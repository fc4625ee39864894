// The name service's debug lines, on output handle 16 while the IPv6
// module's debugging is on.
#include <cstdarg>

#include "ipgnamint.h"
#include "ipv6.h"
#include "utlprint.h"

namespace {
constexpr utlPrintHandleT DEBUG_HANDLE_f = 16;
}

void ipgDnsDebug(const char *format, ...)
{
    if (ipv6DebugHandle_g == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(DEBUG_HANDLE_f, format, arguments);
    va_end(arguments);
}
