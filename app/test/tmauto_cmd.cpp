// Arming and disarming the burn-in: ENABLE TEST AUTOBURNIN, guarded by the
// factory access code, and DISABLE TEST AUTOBURNIN.
#include "tm.h"
#include "tmautoint.h"
#include "tmcmd.h"

namespace {

constexpr uint32_t MSG_DONE_f = 3;          // "Operation successful"
constexpr uint32_t MSG_REQUIRED_f = 59;     // "Parameter %s was required in the command line but not given"
constexpr uint32_t MSG_BAD_PASSWORD_f = 281;

}  // namespace

uint32_t tmAutoStart(uint32_t minutes)
{
    tmBurnInProgressT record{};
    uint32_t now = 0;
    record.initiationTime = tmAutoOps_g.now(&now) ? now : 0;
    record.targetDuration = minutes * 60;  // CONTINUOUS wraps to about 136 years
    record.nextPhase = TM_AUTO_PHASE_BIST;
    record.startPending = 1;
    record.overallState = TM_AUTO_STATE_TESTING;
    tmAutoProgress_g = record;
    return tmAutoProgressSave();
}

int32_t tmAutoEnableCmd(cmdContextT *context, const tmCmdParamsT *params)
{
    if (params->seen[TM_P_PASSWORD] == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "PASSWORD");
        return 0;
    }
    if (params->seen[TM_P_TIME] == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "TIME");
        return 0;
    }
    if (!tmAutoPasswordMatches(params->password)) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_PASSWORD_f);
        return 0;
    }
    if (tmAutoStart(params->time) != TM_OK)
        return 0;
    tmCmdMessage(context, UTL_MSG_SEVERITY_INFO, MSG_DONE_f);
    return 1;
}

int32_t tmAutoDisableCmd(cmdContextT *context)
{
    tmAutoCancel();
    tmCmdMessage(context, UTL_MSG_SEVERITY_INFO, MSG_DONE_f);
    return 1;
}
