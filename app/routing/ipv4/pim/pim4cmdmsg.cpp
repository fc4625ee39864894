// The PIM commands' messages (common numbered messages under module 97,
// and the IP module's interface-type messages), the handlers' develop
// traces and the names of the log and trap options.
#include <cstdarg>

#include "ipg.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "utlmsg.h"

namespace {

void msgV_f(const cmdContextT *context, uint32_t severity, uint32_t number, va_list arguments)
{
    const uint32_t module = number >= UTL_MSG_MODULE_BASE ? IP_MODULE_ID : PIM4_MODULE_ID;
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, module, number), arguments);
}

constexpr const char *LOG_OPTION_NAMES_f[] = {"None", "Status", "Error", "Invalid", "All"};

}  // namespace

void pim4CmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    msgV_f(context, severity, number, arguments);
    va_end(arguments);
}

int32_t pim4CmdError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    msgV_f(context, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
    return 0;
}

int32_t pim4CmdRefuse(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    msgV_f(context, UTL_MSG_SEVERITY_INFO, number, arguments);
    va_end(arguments);
    return 0;
}

int32_t pim4CmdSucceeded(const cmdContextT *context)
{
    pim4CmdMsg(context, UTL_MSG_SEVERITY_INFO, PIM4_MSG_SUCCESS);
    if (pim4Enabled_g == 0)
        pim4CmdMsg(context, UTL_MSG_SEVERITY_INFO, PIM4_MSG_NOT_ENABLED, PIM4_MODULE_ID);
    return 1;
}

void pim4ShowNothing(utlPrintHandleT out)
{
    utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, PIM4_MODULE_ID, PIM4_MSG_NOTHING));
}

void pim4ShowNone(utlPrintHandleT out, const char *what)
{
    utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, PIM4_MODULE_ID, PIM4_MSG_NONE_CONFIGURED), what);
}

void pim4CmdTraceName(const char *name)
{
    if (pim4Global_g.debugDevelop != 0 && pim4Global_g.debugHandle != 0)
        utlPrint(pim4Global_g.debugHandle, "pim4: info: %s\r\n", name);
}

void pim4CmdTrace(const char *format, ...)
{
    if (pim4Global_g.debugDevelop == 0 || pim4Global_g.debugHandle == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrint(pim4Global_g.debugHandle, "              ");
    utlPrintV(pim4Global_g.debugHandle, format, arguments);
    va_end(arguments);
}

const char *pim4LogOptionName(uint32_t value)
{
    return value < sizeof LOG_OPTION_NAMES_f / sizeof LOG_OPTION_NAMES_f[0] ? LOG_OPTION_NAMES_f[value] : "Invalid";
}
