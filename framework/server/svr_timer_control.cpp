// The timer control of a thread: its tables, its clock alarm and the expiry
// of the earliest running timer when the alarm fires.
#include "svr_event.h"
#include "svr_timer.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_timer";

namespace {

// Orders running timers by timeoutTime, earliest first.
uint32_t timeoutCompare(const void *item, const void *otherItem)
{
    const auto *timer = static_cast<const svrTimerT *>(item);
    const auto *other = static_cast<const svrTimerT *>(otherItem);
    switch (SvrTimeCompare(timer->timeoutTime, other->timeoutTime)) {
    case SVR_TIME_LATER:
        return UTL_COMPARE_GREATER;
    case SVR_TIME_EARLIER:
        return UTL_COMPARE_LESS;
    default:
        return UTL_COMPARE_EQUAL;
    }
}

svrStatusT timerEventHandle(svrThreadContextT *context, svrEventT *event)
{
    return SvrTimerControlExpire(&context->timerControl);
}

void containersDestroy(svrTimerControlT *timerControlPt)
{
    if (timerControlPt->timers != nullptr)
        UtlContainerSortedDestroy(timerControlPt->timers);
    if (timerControlPt->activeTimers != nullptr)
        UtlContainerSortedDestroy(timerControlPt->activeTimers);
    *timerControlPt = {};
}

// A periodic timer whose restart failed: it stops, and the others keep
// their alarm.
svrStatusT restartFailed(svrTimerControlT *timerControlPt, svrTimerT *timerPt, svrStatusT status)
{
    timerPt->state = SVR_TIMER_STATE_STOPPED;
    timerPt->timeoutTime = {0, 0};
    SvrTimerControlRun(timerControlPt);
    return status;
}

}  // namespace

svrStatusT SvrTimerControlInitialise(svrThreadContextT *context)
{
    if (context == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrTimerControlT *timerControlPt = &context->timerControl;
    *timerControlPt = {};

    timerControlPt->timers = UtlContainerSortedCreate(UtlCompareFirstWord);
    timerControlPt->activeTimers = UtlContainerSortedCreate(timeoutCompare);
    if (timerControlPt->timers == nullptr || timerControlPt->activeTimers == nullptr) {
        containersDestroy(timerControlPt);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }

    const osErrorT error = OsClockCreate(&timerControlPt->timerClock);
    if (error != Success) {
        containersDestroy(timerControlPt);
        return SvrOsErrorKeep(context, error);
    }

    timerControlPt->timerControlEventPt =
        SvrEventCreate(context, SVR_EVENT_KIND_TIMER, context->priority,
                       timerControlPt->timerClock, nullptr, timerEventHandle, 0);
    if (timerControlPt->timerControlEventPt == nullptr) {
        OsObjectClose(timerControlPt->timerClock);
        containersDestroy(timerControlPt);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    return SVR_STATUS_SUCCESS;
}

BOOL SvrTimerControlRun(svrTimerControlT *timerControlPt)
{
    auto *nextTimerPt =
        static_cast<svrTimerT *>(UtlContainerSortedGetFirst(timerControlPt->activeTimers));
    if (nextTimerPt == nullptr)
        return FALSE;
    UTL_ASSERT_OS(OsClockAlarmSet( timerControlPt->timerClock, FALSE, &( nextTimerPt->timeoutTime ), NULL ));
    UTL_ASSERT_SVR(SvrEventActivate( timerControlPt->timerControlEventPt ));
    return TRUE;
}

svrStatusT SvrTimerControlExpire(svrTimerControlT *timerControlPt)
{
    auto *timerPt =
        static_cast<svrTimerT *>(UtlContainerSortedRemoveFirst(timerControlPt->activeTimers));
    if (timerPt == nullptr) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }

    if (timerPt->periodic) {
        // Restarts from now: a late expiry is not caught up.
        osTimeT now{};
        const osErrorT error = OsClockTimeGet(timerControlPt->timerClock, &now);
        if (error != Success)
            return restartFailed(timerControlPt, timerPt,
                                 SvrOsErrorKeep(SvrThreadContextGet(), error));
        timerPt->timeoutTime = SvrTimeAdd(now, timerPt->period);
        const svrStatusT status = SvrContainerStatusConvert(
            UtlContainerSortedAdd(timerControlPt->activeTimers, timerPt));
        if (status != SVR_STATUS_SUCCESS)
            return restartFailed(timerControlPt, timerPt, status);
    } else {
        timerPt->state = SVR_TIMER_STATE_STOPPED;
        timerPt->timeoutTime = {0, 0};
    }

    SvrTimerControlRun(timerControlPt);
    // The callback may delete the timer: nothing touches the record after it.
    timerPt->callback(timerPt->handle, timerPt->argument);
    return SVR_STATUS_SUCCESS;
}
