// ACTIVATE SCRIPT and DEACTIVATE SCRIPT.
#include "cmd.h"
#include "scrint.h"
#include "tty.h"

namespace {

const utlKeywordT outputKeywords_f[] = {
    {"\003LOG", SCR_EXACT, 0, SCR_OUTPUT_LOG},
    {nullptr, 0, 0, 0},
};

const utlCmdParamT activateParams_f[] = {
    scrParamScript(),
    {"\003OUTPUT", SCR_EXACT, 0, SCR_TYPE_KEYWORD, SCR_PARAM_OUTPUT, UTL_CMD_PARAM_VALUE_REQUIRED, outputKeywords_f,
     0, 0, "Where the script's lines and their output go", nullptr},
    {"", 0, 0, SCR_TYPE_CUSTOM, SCR_PARAM_ARGUMENTS, 0, scrArgumentParse, 0, 0,
     "Arguments that replace %1 to %8 in the script's lines", nullptr},
    SCR_PARAM_END,
};

const utlCmdParamT deactivateParams_f[] = {
    scrParamScript(),
    SCR_PARAM_END,
};

// Whether the file exists, asked of the table the run will read it through:
// a boot configuration's nested run reads with the boot run's table.
bool exists_f(const char *name)
{
    return scrBootConfigActive_g != 0 ? scrBootOpsGet()->exists(name) : scrFileOpsGet()->exists(name);
}

int32_t activate_f(cmdContextT *context, void *)
{
    scrParamsT *params = scrParamsGet(context);
    if (!scrCmdNameCheck(context, params))
        return 0;
    if (!exists_f(params->name)) {
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_NOT_FOUND);
        return 0;
    }
    const bool toLog = params->given[SCR_PARAM_OUTPUT] != 0 && params->value[SCR_PARAM_OUTPUT] == SCR_OUTPUT_LOG;
    const uint32_t handle = toLog ? UTL_PRINT_HANDLE_LOG : context->handle;
    ttyOutputAbortedClear(handle);
    scrArgsT args{params->argCount, {}};
    for (uint32_t n = 0; n < params->argCount; ++n)
        args.texts[n] = params->args[n];
    if (scrScriptActivate(handle, params->name, &args) == 0) {
        scrMsg(context->handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_NOT_FOUND);
        return 0;
    }
    return 1;
}

int32_t deactivate_f(cmdContextT *context, void *)
{
    scrParamsT *params = scrParamsGet(context);
    if (!scrCmdNameCheck(context, params))
        return 0;
    if (scrScriptDeactivate(params->name) == 0) {
        scrMsg(context->handle, UTL_MSG_SEVERITY_WARNING, SCR_MSG_NOT_ACTIVE, params->name);
        return 0;
    }
    scrMsg(context->handle, UTL_MSG_SEVERITY_INFO, SCR_MSG_DEACTIVATED, params->name);
    return 1;
}

}  // namespace

const utlCmdRecordT scrActivateRecord_g{"ACTIVATE SCRIPT", activateParams_f, scrParamsBegin, scrParamStore,
                                        scrSecurityExecute<activate_f>, nullptr};
const utlCmdRecordT scrDeactivateRecord_g{"DEACTIVATE SCRIPT", deactivateParams_f, scrParamsBegin, scrParamStore,
                                          scrSecurityExecute<deactivate_f>, nullptr};
