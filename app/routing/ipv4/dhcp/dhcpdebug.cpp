// DHCP debug output: the lines go to the output of the session that gave
// ENABLE DHCP DEBUG, and stop when that output closes or DISABLE DEBUG
// switches the module's debugging off.
#include <cstdarg>

#include "dhcpint.h"
#include "shell_cmd_debug.h"

void dhcpDebugPrint(const char *format, ...)
{
    if (dhcp_g.debugEnabled == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(dhcp_g.debugHandle, format, arguments);
    va_end(arguments);
}

void dhcpDebugOff()
{
    dhcp_g.debugEnabled = 0;
    dhcp_g.debugHandle = 0;
}

uint32_t dhcpDebugShow(uint32_t)
{
    shellDebugShowItem("Debug Selected", "YES", dhcp_g.debugEnabled);
    return dhcp_g.debugEnabled != 0 ? 1 : 0;
}

void dhcpDebugHandleClose(uint32_t handle)
{
    if (dhcp_g.debugEnabled != 0 && handle == dhcp_g.debugHandle)
        dhcpDebugOff();
}
