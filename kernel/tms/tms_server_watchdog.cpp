// The hardware watchdog (`tms_hw_watchdog`): the thread monitor starts it
// through the kernel and keeps it cleared from a periodic timer, so the
// board resets when this AddressSpace stops being served.
#include "kernel_syscall.h"
#include "tms_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "tms_server_watchdog";

namespace {

constexpr uint32_t TMS_HW_WATCHDOG_PERIOD_IN_MILLISECONDS = 30000;
constexpr uint64_t TMS_HW_WATCHDOG_TICKLE_FREQUENCY_IN_MILLISECONDS = 15000;

void tmsHwWatchdogTickle_f()
{
    osErrorT sysCallStatus = Success;
    OsSystemCall(SYSTEM_CALL_HW_WATCHDOG_TICKLE, &sysCallStatus, nullptr, 0, nullptr);
}

void tmsHwWatchdogTimerExpired_f(svrHandleT /*timerHandle*/, uintptr_t /*argument*/)
{
    tmsHwWatchdogTickle_f();
}

}  // namespace

svrStatusT TmsServerHwWatchdogStart()
{
    osErrorT sysCallStatus = Success;
    uint32_t watchdogPeriodInMilliseconds = TMS_HW_WATCHDOG_PERIOD_IN_MILLISECONDS;
    UTL_ASSERT_OS(OsSystemCall( SYSTEM_CALL_HW_WATCHDOG_INITIALISE, &sysCallStatus,
                                &watchdogPeriodInMilliseconds,
                                sizeof( watchdogPeriodInMilliseconds ), NULL ));
    svrHandleT timer = 0;
    UTL_ASSERT_SVR(tmsSvrApiPt_g->timers.TimerCreate(
        TMS_HW_WATCHDOG_TICKLE_FREQUENCY_IN_MILLISECONDS, TRUE, tmsHwWatchdogTimerExpired_f, 0,
        &timer));
    UTL_ASSERT_SVR(tmsSvrApiPt_g->timers.TimerStart(timer));
    tmsHwWatchdogTickle_f();
    return SVR_STATUS_SUCCESS;
}
