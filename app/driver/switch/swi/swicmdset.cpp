// The switch-wide settings commands: the forwarding database's ageing timer
// and its enabling.
#include "swiageing.h"
#include "swicmd.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_ROUNDED = 80;
constexpr uint32_t MSG_ALREADY_ENABLED = 286;
constexpr uint32_t MSG_ALREADY_DISABLED = 287;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_AGEING_UNCHANGED = 308;
constexpr uint32_t AGEING_STEP = 10;

int32_t ageingEnable_f(cmdContextT *context, uint32_t enable)
{
    if (switchSettings_g.ageingEnabled == enable) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, enable != 0 ? MSG_ALREADY_ENABLED : MSG_ALREADY_DISABLED,
                     "AGEING TIMER");
        return 0;
    }
    const uint32_t kind = enable != 0 ? SWITCH_AGEING_ENABLE : SWITCH_AGEING_DISABLE;
    if (switchMacAgeingTimerSet(kind, switchSettings_g.ageingTime, 0) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_FAILED);
        return 0;
    }
    switchSettings_g.ageingEnabled = enable;
    switchCmdSuccess(context);
    return 1;
}

}  // namespace

int32_t switchCmdSetAgeingTimer(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t asked = switchCmd_g.value[SWITCH_P_AGEINGTIMER];
    if (asked == switchSettings_g.ageingTime) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_AGEING_UNCHANGED);
        switchCmdSuccess(context);
        return 1;
    }
    // The chips and the stored setting get the same time: the one rounded
    // down to the timer's step. No spanning tree runs here, so nothing else
    // holds the chips' time for a while.
    const uint32_t time = asked - asked % AGEING_STEP;
    if (switchMacAgeingTimerSet(SWITCH_AGEING_SET_TIME, time, 0) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_FAILED);
        return 0;
    }
    switchSettings_g.ageingTime = time;
    if (time != asked)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ROUNDED, "AGEINGTIMER", time);
    else
        switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdEnableAgeingTimer(cmdContextT *context, const utlCmdRecordT *) { return ageingEnable_f(context, 1); }

int32_t switchCmdDisableAgeingTimer(cmdContextT *context, const utlCmdRecordT *) { return ageingEnable_f(context, 0); }
