// ENABLE TEST INTERFACE and ENABLE TEST CABLE: the checks, the switch test
// mode, and the start of every row of the group or of the one row named.
#include <cstring>

#include "cmd.h"
#include "swiprim.h"
#include "tm.h"
#include "tmcmd.h"

namespace {

constexpr uint32_t MSG_REQUIRED_f = 59;       // "Parameter %s was required ..."
constexpr uint32_t MSG_SYNTAX_f = 6;          // the parameter syntax error
constexpr uint32_t MSG_EXCLUSIVE_f = 46;      // "Parameters %s mutually exclusive"
constexpr uint32_t MSG_RUNNING_f = 266;
constexpr uint32_t MSG_NOT_FOUND_f = 269;
constexpr uint32_t MSG_BASIC_f = 272;

// The name of an interface group as the refusals give it; nullptr for a
// value that is no group.
const char *groupName_f(uint32_t group)
{
    switch (group) {
    case TM_CMD_GROUP_NONE: return "NO GROUP";
    case TM_CMD_GROUP_BASE: return "BASE";
    case TM_CMD_GROUP_EXPANSION: return "EXPANSION";
    case TM_CMD_GROUP_ENGINE: return "ENGINE";
    case TM_CMD_GROUP_ENCO: return "ENCO";
    case TM_CMD_GROUP_ALL: return "ALL";
    default: return nullptr;
    }
}

int32_t fail_f(const cmdContextT *context, uint32_t number, const char *text)
{
    tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number, text);
    return 0;
}

// Starts the rows of the group, or the one row, with the command's values;
// a start that reports a problem has printed its message and leaves the
// others to run.
void rowsStart_f(const cmdContextT *context, const tmCmdParamsT *params, uint32_t minutes)
{
    const auto handle = static_cast<utlPrintHandleT>(context->handle);
    if (params->group == TM_CMD_GROUP_NONE) {
        tmTestStart(handle, params->row, params->type, minutes, params->more, nullptr);
        return;
    }
    for (uint32_t row = tmTestNext(0, params->group); row != 0; row = tmTestNext(row, params->group))
        tmTestStart(handle, row, params->type, minutes, 0, nullptr);
}

}  // namespace

int32_t tmCmdEnableInterface(cmdContextT *context, const utlCmdRecordT *)
{
    const tmCmdParamsT *params = tmCmdParams(context);
    if (params->seen[TM_P_INTERFACE_ENABLE] == 0)
        return fail_f(context, MSG_REQUIRED_f, "INTERFACE");
    if (tmCmdRowsRunning(params->group, params->row))
        return fail_f(context, MSG_RUNNING_f, nullptr);
    const char *name = groupName_f(params->group);
    if (name == nullptr)
        return fail_f(context, MSG_SYNTAX_f, "Unknown INTERFACE option");
    if (params->more != 0 && params->group != TM_CMD_GROUP_NONE)
        return fail_f(context, MSG_EXCLUSIVE_f, "MORE and INTERFACE, with an interface group name, are");
    if (params->group != TM_CMD_GROUP_NONE && !tmCmdGroupHasRows(params->group)) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND_f, name, static_cast<uint32_t>(std::strlen(name)));
        return 0;
    }
    // BASIC is refused once for the command, not once for every row of a group.
    if (params->type == TM_CMD_TYPE_BASIC)
        return fail_f(context, MSG_BASIC_f, nullptr);
    // The checks come before the switch test mode, so that a refused
    // command leaves the chips as they were.
    switchTestModuleStart();
    rowsStart_f(context, params, params->time);
    if (!tmCmdRowsRunning(TM_CMD_GROUP_ALL, 0))
        switchTestModuleStop();
    return 1;
}

int32_t tmCmdEnableCable(cmdContextT *context, const utlCmdRecordT *)
{
    if (!tmCmdBoardCheck(context))
        return 0;
    tmCmdParamsT params = *tmCmdParams(context);
    if (tmCmdRowsRunning(params.group, params.row))
        return fail_f(context, MSG_RUNNING_f, nullptr);
    params.type = TM_CMD_TYPE_FULL;
    params.more = 0;
    rowsStart_f(context, &params, 0);
    return 1;
}
