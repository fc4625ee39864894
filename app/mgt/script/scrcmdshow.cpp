// SHOW SCRIPT: the listings of configuration and general scripts, or the
// numbered text of one script file.
#include "cmd.h"
#include "scrint.h"
#include "shell_cmd_file.h"

namespace {

constexpr char HEADING_CONFIGURATION[] = "\r\nConfiguration Scripts:\r\n";
constexpr char HEADING_GENERAL[] = "\r\nGeneral Scripts:\r\n";
constexpr char PATTERN_CONFIGURATION[] = "*.cfg";
constexpr char PATTERN_GENERAL[] = "*.scp";

const utlCmdParamT showParams_f[] = {
    scrParamScript(UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX),
    SCR_PARAM_END,
};

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    scrParamsT *params = scrParamsGet(context);
    const scrFileOpsT *ops = scrFileOpsGet();
    if (params->given[SCR_PARAM_SCRIPT] == 0) {
        utlPrintString(context->handle, HEADING_CONFIGURATION);
        ops->listShow(context->handle, PATTERN_CONFIGURATION, FILE_LIST_ALL_DEVICES);
        utlPrintString(context->handle, HEADING_GENERAL);
        ops->listShow(context->handle, PATTERN_GENERAL, FILE_LIST_ALL_DEVICES);
        return 1;
    }
    if (!scrCmdNameCheck(context, params))
        return 0;
    return ops->textShow(context->handle, params->name) ? 1 : 0;
}

}  // namespace

const utlCmdRecordT scrShowRecord_g{"SHOW SCRIPT", showParams_f, scrParamsBegin, scrParamStore, show_f, nullptr};
