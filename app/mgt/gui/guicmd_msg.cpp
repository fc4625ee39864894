// The GUI commands' answers: the module's numbered messages and the common
// ones, printed to the session that entered the line.
#include <cstdarg>

#include "gui.h"
#include "guicmd.h"
#include "guirez.h"
#include "guishow.h"
#include "utlmsg.h"

void guiCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, GUI_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t guiCmdSuccess(const cmdContextT *context)
{
    guiCmdMessage(context, UTL_MSG_SEVERITY_INFO, GUI_CMD_MSG_SUCCESS);
    return 1;
}

int32_t guiCmdNeedsValue(const cmdContextT *context, const char *keyword)
{
    guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, GUI_CMD_MSG_NEEDS_VALUE, keyword);
    return 0;
}

int32_t guiCmdResourceError(const cmdContextT *context, uint32_t status)
{
    const uint32_t number = guiResourceErrorMsgGet(status);
    guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number != 0 ? number : GUI_CMD_MSG_INTERNAL);
    return 0;
}

void guiShowError(uint32_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, GUI_MODULE_ID, number), arguments);
    va_end(arguments);
}
