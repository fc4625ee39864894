// Operator errors of the parameter parser: common messages with the
// context's module and severity Error.
#include "utlparam.h"

#include <cstdarg>

#include "cmd.h"
#include "utlmsg.h"

void utlCmdParamError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, number), arguments);
    va_end(arguments);
}

const char *utlCmdParamName(const utlCmdParamT *param) { return utlCmdKeywordText(param->keyword); }
