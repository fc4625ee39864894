// Operator errors of the parameter parser: common messages with the
// context's module and severity Error, and the check of a text that is to
// be saved between double quotes.
#include "utlparam.h"

#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "utlcmdint.h"
#include "utlmsg.h"

void utlCmdParamError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, number), arguments);
    va_end(arguments);
}

bool utlCmdParamQuotable(const cmdContextT *context, const void *text, uint32_t length)
{
    if (length == 0 || std::memchr(text, '"', length) == nullptr)
        return true;
    utlCmdParamError(context, UTL_CMD_MSG_SYNTAX_ERROR, utlCmdErrorText_g[UTL_CMD_ERR_IMBEDDED_QUOTE]);
    return false;
}

const char *utlCmdParamName(const utlCmdParamT *param) { return utlCmdKeywordText(param->keyword); }
