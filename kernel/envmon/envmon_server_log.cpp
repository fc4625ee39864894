// The service's log: every message is an event record for the log (type 1,
// codes 1 and 5) sent to the event service.
#include <cstdarg>
#include <cstdio>

#include "envmon_server_int.h"
#include "event_interface.h"

namespace {

constexpr uint32_t firstCode_f = 1;
constexpr uint32_t secondCode_f = 5;
constexpr uint32_t textMax_f = 256;  // 255 characters and the NUL

}  // namespace

void EnvmonLog(const char *source, uint32_t line, const char *format, ...)
{
    char text[textMax_f];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    EventIfaceLogSend(EVENT_TYPE_LOG, source, line, firstCode_f, secondCode_f, "%s", text);
}
