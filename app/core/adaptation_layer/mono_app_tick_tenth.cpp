// The 100 ms step: run by the main loop for every 100 ms the tick counted,
// it drives the 1 s, 10 s and 60 s steps of the modules.
#include "if_table.h"
#include "log.h"
#include "mono_app_int.h"
#include "sys.h"
#include "tftp.h"
#include "tm.h"
#include "tty.h"

volatile uint32_t monoAppEntropyWord_g = 0;
volatile uint32_t monoAppPassStartTime_g = 0;

namespace {

// Counts a step divider down: TRUE when it reached 0 and was reloaded. A
// divider at 0 has not been started and stays there.
bool StepDue(uint32_t &divider, uint32_t reload)
{
    if (divider == 0 || --divider != 0)
        return false;
    divider = reload;
    return true;
}

void SecondStep()
{
    sysTimerFlagsSet(SYS_TIMER_FLAG_1S);
    tftpSecondTick();
    monoAppEntropyWord_g = monoAppPassStartTime_g;
    ttySecondTick();
}

void TenSecondStep()
{
    logTenSecondWord_g = 1;
    sysTimerFlagsSet(SYS_TIMER_FLAG_10S);
}

}  // namespace

void monoAppTenthSecondStep()
{
    monoAppTickStateT &state = monoAppTickState_g;
    tmTick();
    sysTimerFlagsSet(SYS_TIMER_FLAG_100MS);
    if (StepDue(state.divider1s, MONO_APP_TENTHS_PER_SECOND))
        SecondStep();
    if (StepDue(state.divider10s, MONO_APP_TENTHS_PER_10S))
        TenSecondStep();
    if (StepDue(state.divider60s, MONO_APP_TENTHS_PER_MINUTE))
        ifTableMinuteReset();
}
