// The outside operations the burn-in calls on a running unit: the switch
// chips' self test and test mode, the thread monitor, the restart, the
// clock and the fault indication.
#include "env_monitoring_app.h"
#include "shell_cmd_system.h"
#include "swi.h"
#include "swiprim.h"
#include "switest.h"
#include "sys.h"
#include "tms_api.h"
#include "tmautoint.h"
#include "utldate.h"
#include "utlprint.h"

namespace {

BOOL instancePresent_f(uint32_t instance)
{
    return instance < SWITCH_INST_MAX && switchInstTable_g[instance] != nullptr ? TRUE : FALSE;
}

BOOL restartCauseGet_f(uint32_t *cause) { return TmsRestartCauseGet(cause) == TMS_STATUS_SUCCESS ? TRUE : FALSE; }

void restart_f() { sysRestartExecute(UTL_PRINT_HANDLE_CONSOLE, "", SYS_RESTART_COLD); }

BOOL now_f(uint32_t *seconds)
{
    utlDateTimeT record{};
    rtcDateTimeGet(&record);
    if (record.kind != UTL_DATE_TIME_KIND_DATE_TIME)
        return FALSE;
    *seconds = utlDateTimeToEpoch(&record);
    return TRUE;
}

void burnInFailSet_f(uint32_t raised) { envmonBurnInFailSet(raised); }

}  // namespace

tmAutoOpsT tmAutoOps_g{switchBistRun,          switchBistVerdictGet, instancePresent_f,    restartCauseGet_f,
                       TmsSwWatchdogEnabledGet, TmsSwWatchdogSuspend, TmsSwWatchdogResume, restart_f,
                       now_f,                  burnInFailSet_f,      switchTestModuleStart, switchTestModuleStop};
