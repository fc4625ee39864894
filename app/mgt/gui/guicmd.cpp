// ENABLE, DISABLE and RESET GUI: the module switched on (its resource file
// loaded) and off (everything the file brought in dropped), the file
// reloaded, and the debug options with the session their traces go to.
#include "gui.h"
#include "guicmd.h"
#include "guidebug.h"
#include "guirez.h"
#include "mono.h"
#include "utlmsg.h"

namespace {

constexpr char DEBUG_NAME[] = "DEBUG";

// The pool is at or below the level where the unit sheds work.
bool memoryLow_f() { return monoAppBufferFreeCountGet() <= monoAppBufferLevel1Get(); }

int32_t debugEnable_f(const cmdContextT *context, const guiCmdParamsT *params)
{
    if (!guiCmdValued(params, GUI_PARAM_DEBUG))
        return guiCmdNeedsValue(context, DEBUG_NAME);
    guiDebugOptionsAdd(params->slots[GUI_PARAM_DEBUG].value, context->handle);
    return guiCmdSuccess(context);
}

int32_t debugDisable_f(const cmdContextT *context, const guiCmdParamsT *params)
{
    if (!guiCmdValued(params, GUI_PARAM_DEBUG))
        return guiCmdNeedsValue(context, DEBUG_NAME);
    guiDebugOptionsRemove(params->slots[GUI_PARAM_DEBUG].value);
    return guiCmdSuccess(context);
}

}  // namespace

int32_t guiCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const guiCmdParamsT *params = guiCmdParams(context);
    if (guiCmdGiven(params, GUI_PARAM_DEBUG))
        return debugDisable_f(context, params);
    guiCmdWaitIdle();
    guiEnabledSet(false);
    guiModuleDisable();
    guiCmdSuccess(context);
    guiCmdDone();
    return 1;
}

int32_t guiCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const guiCmdParamsT *params = guiCmdParams(context);
    if (guiCmdGiven(params, GUI_PARAM_DEBUG))
        return debugEnable_f(context, params);
    if (memoryLow_f()) {
        guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, GUI_MSG_LOW_MEMORY);
        return 0;
    }
    if (guiIsEnabled())
        return guiCmdSuccess(context);
    guiEnabledSet(true);
    const uint32_t status = guiResourceFileReload(1);
    return status == GUI_RESOURCE_OK ? guiCmdSuccess(context) : guiCmdResourceError(context, status);
}

int32_t guiCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    const guiCmdParamsT *params = guiCmdParams(context);
    guiCmdWaitIdle();
    int32_t result = 0;
    if (!guiCmdGiven(params, GUI_PARAM_GUI)) {
        // Nothing to answer: the line was not a GUI command.
    } else if (params->count != 0) {
        guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, GUI_CMD_MSG_TOO_MANY);
    } else {
        const uint32_t status = guiResourceFileReload(1);
        result = status == GUI_RESOURCE_OK ? guiCmdSuccess(context) : guiCmdResourceError(context, status);
    }
    guiCmdDone();
    return result;
}
