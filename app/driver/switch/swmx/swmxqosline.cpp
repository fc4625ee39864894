// The error and trace lines of the chip QoS update. Both go to the switch
// debug output while bit 0x40 of the switch debug flags is set; a trace
// line also needs the trace filter to name this source, to occur in the
// message's format text or to be "all".
#include <cstdarg>

#include "swmxqosint.h"
#include "switrace.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swmx/swmxqos";

}  // namespace

void swmxQosError(uint32_t number, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    switchTraceErrorCodeV(number, format, arguments);
    va_end(arguments);
}

void swmxQosTrace(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    switchTraceLineV(SOURCE, format, arguments);
    va_end(arguments);
}

int32_t swmxQosKitResult(uint32_t status, const char *format, uint32_t line)
{
    if (status == 0)
        return SWMX_QOS_DONE;
    swmxQosError(1, format, line, status);
    return SWMX_QOS_KIT_FAILED;
}
