// Numbered messages of module 87 to an output handle.
#include <cstdarg>

#include "swiportop.h"
#include "utlmsg.h"

void switchMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, SWITCH_MODULE_ID, number), arguments);
    va_end(arguments);
}
