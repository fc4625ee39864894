// Damping's trace: lines named by their function, printed while the trace is
// on and its filter passes them, and error reports printed always; both on
// BGP's debug output.
#include <cstdarg>
#include <cstring>

#include "bgpdamp.h"
#include "bgpint.h"
#include "utlprint.h"

namespace {

// The filter that names the damping module as a whole.
constexpr const char *moduleName_f = "bgpdamp";

struct traceStateT {
    uint32_t on;
    uint32_t handle;  // 0: BGP's debug output
    char filter[64];
};
traceStateT trace_f{};

uint32_t output_f() { return trace_f.handle != 0 ? trace_f.handle : bgpGlobal_g.debugOutput; }

bool filterPasses_f(const char *format)
{
    if (trace_f.filter[0] == '\0')
        return false;
    return std::strcmp(trace_f.filter, "all") == 0 || std::strcmp(trace_f.filter, moduleName_f) == 0 ||
           std::strstr(format, trace_f.filter) != nullptr;
}

}  // namespace

void bgpDampDebugOn(uint32_t handle)
{
    trace_f.on = 1;
    trace_f.handle = handle;
}

void bgpDampDebugOff() { trace_f.on = 0; }

void bgpDampDebugFilterSet(const char *text)
{
    std::strncpy(trace_f.filter, text, sizeof trace_f.filter - 1);
    trace_f.filter[sizeof trace_f.filter - 1] = '\0';
}

void bgpDampTrace(const char *function, const char *format, ...)
{
    const uint32_t handle = output_f();
    if (trace_f.on == 0 || handle == 0 || !filterPasses_f(format))
        return;
    utlPrint(handle, "\r\n%s: ", function);
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(handle, format, arguments);
    va_end(arguments);
}

void bgpDampError(const char *function, const char *format, ...)
{
    const uint32_t handle = output_f();
    if (handle == 0)
        return;
    utlPrint(handle, "\r\n\033[0;1mBGP ERROR\033[0m - %s: ", function);
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(handle, format, arguments);
    va_end(arguments);
}
