// DISABLE TEST INTERFACE and DISABLE TEST CABLE: every running row of the
// group, or the one row, stopped as complete; the switch test mode ends
// with the last interface row.
#include "cmd.h"
#include "swiprim.h"
#include "tm.h"
#include "tmcmd.h"

namespace {

constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_HALTED_f = 260;
constexpr uint32_t MSG_NONE_RUNNING_f = 261;

// Stops the running rows the command names; TRUE when one was stopped.
BOOL rowsStop_f(uint32_t group, uint32_t row)
{
    BOOL stopped = FALSE;
    const auto stop = [&stopped](uint32_t number) {
        const tmTestT *test = tmTestRowGet(number);
        if (test == nullptr || test->running == 0)
            return;
        tmTestStop(number, 1);
        stopped = TRUE;
    };
    if (group == TM_CMD_GROUP_NONE) {
        stop(row);
        return stopped;
    }
    for (uint32_t next = tmTestNext(0, group); next != 0; next = tmTestNext(next, group))
        stop(next);
    return stopped;
}

int32_t report_f(const cmdContextT *context, BOOL stopped)
{
    if (stopped) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_INFO, MSG_HALTED_f);
        return 1;
    }
    tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_NONE_RUNNING_f);
    return 0;
}

}  // namespace

int32_t tmCmdDisableInterface(cmdContextT *context, const utlCmdRecordT *)
{
    const tmCmdParamsT *params = tmCmdParams(context);
    if (params->seen[TM_P_INTERFACE_DISABLE] == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "INTERFACE");
        return 0;
    }
    const BOOL stopped = rowsStop_f(params->group, params->row);
    if (!tmCmdRowsRunning(TM_CMD_GROUP_ALL, 0))
        switchTestModuleStop();
    return report_f(context, stopped);
}

int32_t tmCmdDisableCable(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    return report_f(context, rowsStop_f(TM_CMD_GROUP_CABLE, 0));
}
