// The watched side of the software watchdog: the thread keeps the link the
// thread monitor granted and refreshes it from a periodic timer of its own,
// so the watchdog measures the thread's own progress.
#include "svr_sw_watchdog.h"

#include "svr_communication.h"
#include "svr_timer.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_sw_watchdog";

namespace {

void refreshTimerExpired(svrHandleT timerHandle, uintptr_t argument)
{
    auto *threadContextPt = reinterpret_cast<svrThreadContextT *>(argument);
    UTL_ASSERT_OS(RefreshWatchdog( threadContextPt->watchdogLink ));
}

}  // namespace

uint64_t SvrWatchdogRefreshIntervalMs(uint32_t periodSeconds)
{
    if (periodSeconds == 0)
        return 0;
    const uint64_t intervalMs = static_cast<uint64_t>(periodSeconds / 2) * SVR_TIME_MS_PER_SECOND;
    return intervalMs < SVR_WATCHDOG_REFRESH_MIN_MS ? SVR_WATCHDOG_REFRESH_MIN_MS : intervalMs;
}

svrStatusT SvrIfaceWatchdogReceive(svrHandleT transactionHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    osObjectT connection = 0;
    const svrStatusT status = SvrCommClientReplyConnectionGet(transactionHandle, &connection);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    osObjectT link = 0;
    const osErrorT error = OsConnectionReceiveObject(connection, &link);
    if (error != Success) {
        context->lastOsError = error;
        SvrCommClientChannelDrop(transactionHandle);
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    }
    // A thread registering a second component keeps one watchdog: the newest.
    if (context->watchdogLink != 0)
        OsObjectClose(context->watchdogLink);
    context->watchdogLink = link;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrWatchdogStart(svrThreadContextT *threadContextPt)
{
    if (threadContextPt == nullptr)
        return SVR_STATUS_NULL_POINTER;
    if (threadContextPt->watchdogLink == 0 || threadContextPt->watchdogSeconds == 0)
        return SVR_STATUS_SUCCESS;
    svrStatusT status = TimerCreate(SvrWatchdogRefreshIntervalMs(threadContextPt->watchdogSeconds),
                                    TRUE, refreshTimerExpired,
                                    reinterpret_cast<uintptr_t>(threadContextPt),
                                    &threadContextPt->watchdogTimer);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    status = TimerStart(threadContextPt->watchdogTimer);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const osErrorT error = RefreshWatchdog(threadContextPt->watchdogLink);
    return error == Success ? SVR_STATUS_SUCCESS : SvrOsErrorKeep(threadContextPt, error);
}

svrStatusT SvrWatchdogRefresh()
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->watchdogLink == 0)
        return SVR_STATUS_SUCCESS;
    const osErrorT error = RefreshWatchdog(context->watchdogLink);
    return error == Success ? SVR_STATUS_SUCCESS : SvrOsErrorKeep(context, error);
}
