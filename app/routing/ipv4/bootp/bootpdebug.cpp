// The relay's debug output: TRACE and INFO lines to the output that gave
// ENABLE BOOTP RELAY OPTION82 DEBUG, the option 82 result reasons, and
// the module's SHOW DEBUG items.
#include <cstdarg>

#include "bootpint.h"
#include "shell_cmd_debug.h"

namespace {

// By reason number (BOOTP_REASON_*).
constexpr const char *REASONS_f[] = {
    "Check Passed",
    "Check Failed",
    "No Option 82",
    "Reject - Sub-option CircuitID",
    "Reject - Sub-option RemoteID",
    "Reject - Sub-option SubscriberID",
    "Reject - Spoofed GIADDR",
    "Reject - Reforward Policy",
    "Option 82 not added, would exceed MTU",
    "Reject - Size too small",
    "Reject - Option 82 RXd on non-trusted port",
};

void printIf_f(uint32_t bit, const char *format, va_list arguments)
{
    if ((bootp_g.debugFlags & bit) != 0)
        utlPrintV(bootp_g.debugHandle, format, arguments);
}

}  // namespace

void bootpTrace(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printIf_f(BOOTP_DEBUG_TRACE, format, arguments);
    va_end(arguments);
}

void bootpInfo(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printIf_f(BOOTP_DEBUG_INFO, format, arguments);
    va_end(arguments);
}

void bootpOption82Reason(uint32_t reason)
{
    if (reason < sizeof REASONS_f / sizeof REASONS_f[0])
        bootpTrace("%s\r\n", REASONS_f[reason]);
}

uint32_t bootpDebugShow(uint32_t)
{
    if (bootp_g.debugFlags == 0)
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    shellDebugShowItem("INFO", "ON", (bootp_g.debugFlags & BOOTP_DEBUG_INFO) != 0 ? 1 : 0);
    shellDebugShowItem("TRACE", "ON", (bootp_g.debugFlags & BOOTP_DEBUG_TRACE) != 0 ? 1 : 0);
    return 1;
}

void bootpDebugHandleClose(uint32_t handle)
{
    if (bootp_g.debugFlags != 0 && handle == bootp_g.debugHandle) {
        bootp_g.debugFlags = 0;
        bootp_g.debugHandle = BOOTP_DEBUG_HANDLE_DEFAULT;
    }
}
