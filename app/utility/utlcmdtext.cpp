// The command line's texts: operator and tokenizer-error names, the walk's
// print texts and trace lines, and the shared message helpers.
#include <cstdarg>

#include "cmd.h"
#include "utlcmd.h"
#include "utlcmdint.h"
#include "utlmsg.h"

const char *const utlCmdOperatorText_g[UTL_CMD_OP_COUNT] = {"=", "!=", ">", "<", ">=", "<="};

const char *const utlCmdErrorText_g[UTL_CMD_ERR_COUNT] = {
    "no error",
    "end of line detected",
    "no closing quote",
    "leading separator character (=, !, <, >)",
    "imbedded double quote",
    "invalid separator",
    nullptr,
};

const char *const utlCmdTextNoValueAllowed_g = "\r\n%rNo value allowed\r\n";
const char *const utlCmdTextOptionsNone_g = "\r\n%rOptions : none\r\n";
const char *const utlCmdTextNoOptions_g = "%rno options\r\n";
const char *const utlCmdTextHostListName_g = "hostid:";
const char *const utlCmdTextTrace_g[6] = {
    "item.par.strPt             [%w]",
    "infoPt->stackAction:       0x%X",
    "infoPt->cmdHostNumListLen: %u",
    "infoPt->hdcNotThisHost:    %s",
    "infoPt->cmdFromScript:     %s",
    "TTY_DEVICE_REMOTE_HOST():  %s",
};
const char *const utlCmdTextTrue_g = "TRUE";
const char *const utlCmdTextFalse_g = "FALSE";
const char *const utlCmdTextSetCommand_g = "set command %z=%z\r\n";
const char *const utlCmdTextAssignmentOperator_g = "ASSIGNMENTOPERATOR";
const char *const utlCmdTextSpaceOrEqual_g = "SPACEOREQUAL";

const char *utlCmdErrorTextGet(uint32_t error)
{
    if (error >= UTL_CMD_ERR_COUNT || utlCmdErrorText_g[error] == nullptr) {
        return "";
    }
    return utlCmdErrorText_g[error];
}

void utlCmdWalkError(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, number), arguments);
    va_end(arguments);
}

const utlCmdParamT *utlCmdNamedParamMatch(const utlTokenT *token, const utlCmdParamT *params)
{
    return utlCmdTableMatch(token, params, true);
}

const utlCmdEntryT *utlCmdNamedEntryMatch(const utlTokenT *token, const utlCmdEntryT *table)
{
    return utlCmdTableMatch(token, table, true);
}
