// The HTTP module's log call.
#include <cstdarg>

#include "httpint.h"
#include "log.h"

void httpLogMessage(uint32_t type, uint32_t subtype, uint32_t severity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageGenerateV("httpmain", __LINE__, HTTP_MODULE_ID, type, subtype, severity, nullptr, 0, 0, format,
                        arguments);
    va_end(arguments);
}
