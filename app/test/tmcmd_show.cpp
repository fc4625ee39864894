// SHOW TEST and its forms: the status or counters display of a group or of
// one row, the cable display, and the stress tests' displays.
#include "cmd.h"
#include "tm.h"
#include "tmcmd.h"
#include "tmstress.h"

namespace {

utlPrintHandleT handle_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

}  // namespace

int32_t tmCmdShowAll(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    tmShowInterfaceStatus(handle_f(context), TM_CMD_GROUP_ALL);
    return 1;
}

int32_t tmCmdShowInterface(cmdContextT *context, const utlCmdRecordT *)
{
    const tmCmdParamsT *params = tmCmdParams(context);
    const bool counters = params->seen[TM_P_COUNTERS] != 0;
    if (params->group == TM_CMD_GROUP_NONE && params->row != 0) {
        if (counters)
            tmShowRowCounters(handle_f(context), params->row);
        else
            tmShowRowStatus(handle_f(context), params->row);
        return 1;
    }
    const uint32_t mask = params->group == TM_CMD_GROUP_NONE ? TM_CMD_GROUP_ALL : params->group;
    if (counters)
        tmShowInterfaceCounters(handle_f(context), mask);
    else
        tmShowInterfaceStatus(handle_f(context), mask);
    return 1;
}

int32_t tmCmdShowCable(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    const tmCmdParamsT *params = tmCmdParams(context);
    tmShowCable(handle_f(context), params->group, params->row);
    return 1;
}

int32_t tmCmdShowStress(cmdContextT *context, uint32_t index)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    tmShowStress(handle_f(context), index);
    return 1;
}
