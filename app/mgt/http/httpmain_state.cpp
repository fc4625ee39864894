// The HTTP module's state shared by its files: the server settings, the
// HTTP client's counters, the debug options with their output handle and
// trace print, and the free lists of requests, responses, parameters and
// events.
#include "httpint.h"
#include "utlprint.h"

httpServerT httpServer_g{};
httpClientCountersT httpClientCounters_g{};
httpDebugT httpDebug_g{0, HTTP_DEBUG_HANDLE_DEFAULT};
utlFreeListT httpRequestFreeList_g{};
utlFreeListT httpResponseFreeList_g{};
utlFreeListT httpParamFreeList_g{};
utlFreeListT httpParamListFreeList_g{};
utlFreeListT httpEventFreeList_g{};

uint32_t httpDebugOn(uint32_t bits) { return (httpDebug_g.mask & bits) != 0 ? 1 : 0; }

void httpDebugPrint(uint32_t bits, const char *format, ...)
{
    if (httpDebugOn(bits) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(httpDebug_g.handle, format, arguments);
    va_end(arguments);
}
