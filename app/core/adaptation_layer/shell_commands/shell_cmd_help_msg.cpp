// The System module's messages of the help and package displays (their
// texts are in the System module's table).
#include <cstdarg>

#include "shell_cmd_help.h"
#include "utlmsg.h"

void helpSystemMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, HELP_MODULE_SYSTEM, number), arguments);
    va_end(arguments);
}
