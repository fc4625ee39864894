// RESET TEST INTERFACE and RESET TEST CABLE: the results of every row of
// the interface groups (or of the cable rows) cleared once none runs.
#include "cmd.h"
#include "tm.h"
#include "tmcmd.h"

namespace {

constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_STILL_RUNNING_f = 263;
constexpr uint32_t MSG_CLEARED_f = 264;  // "%s test results cleared"

int32_t reset_f(const cmdContextT *context, uint32_t mask, const char *what)
{
    if (tmCmdRowsRunning(mask, 0)) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_STILL_RUNNING_f);
        return 0;
    }
    for (uint32_t row = tmTestNext(0, mask); row != 0; row = tmTestNext(row, mask))
        tmTestResultReset(row);
    tmCmdMessage(context, UTL_MSG_SEVERITY_INFO, MSG_CLEARED_f, what);
    return 1;
}

}  // namespace

int32_t tmCmdResetInterface(cmdContextT *context, const utlCmdRecordT *)
{
    if (tmCmdParams(context)->seen[TM_P_INTERFACE_RESET] == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "INTERFACE");
        return 0;
    }
    return reset_f(context, TM_CMD_GROUP_ALL, "Interface");
}

int32_t tmCmdResetCable(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    return reset_f(context, TM_CMD_GROUP_CABLE, "Cable");
}
