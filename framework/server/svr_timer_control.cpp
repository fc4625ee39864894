// The timer control of a thread: its tables, its clock alarm and the expiry
// of the earliest running timer when the alarm fires.
#include "svr_event.h"
#include "svr_timer.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_timer";

namespace {

svrStatusT timerEventHandle(svrThreadContextT *context, svrEventT *event)
{
    return SvrTimerControlExpire(&context->timerControl);
}

void containersDestroy(svrTimerControlT *timerControlPt)
{
    if (timerControlPt->timers != nullptr)
        UtlContainerSortedDestroy(timerControlPt->timers);
    SvrTimerHeapFree(&timerControlPt->activeTimers);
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

    // The running timers' heap starts empty and grows as timers start.
    timerControlPt->timers = UtlContainerSortedCreate(UtlCompareFirstWord);
    if (timerControlPt->timers == nullptr) {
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
    svrTimerT *nextTimerPt = SvrTimerHeapFirst(&timerControlPt->activeTimers);
    if (nextTimerPt == nullptr)
        return FALSE;
    UTL_ASSERT_OS(OsClockAlarmSet( timerControlPt->timerClock, FALSE, &( nextTimerPt->timeoutTime ), NULL ));
    UTL_ASSERT_SVR(SvrEventActivate( timerControlPt->timerControlEventPt ));
    return TRUE;
}

svrStatusT SvrTimerControlExpire(svrTimerControlT *timerControlPt)
{
    svrTimerT *timerPt = SvrTimerHeapFirst(&timerControlPt->activeTimers);
    if (timerPt == nullptr) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    SvrTimerHeapRemove(&timerControlPt->activeTimers, timerPt);

    if (timerPt->periodic) {
        // Restarts from now: a late expiry is not caught up.
        osTimeT now{};
        const osErrorT error = OsClockTimeGet(timerControlPt->timerClock, &now);
        if (error != Success)
            return restartFailed(timerControlPt, timerPt,
                                 SvrOsErrorKeep(SvrThreadContextGet(), error));
        timerPt->timeoutTime = SvrTimeAdd(now, timerPt->period);
        SvrTimerHeapAdd(&timerControlPt->activeTimers, timerPt);
    } else {
        timerPt->state = SVR_TIMER_STATE_STOPPED;
        timerPt->timeoutTime = {0, 0};
    }

    SvrTimerControlRun(timerControlPt);
    // The callback may delete the timer: nothing touches the record after it.
    timerPt->callback(timerPt->handle, timerPt->argument);
    return SVR_STATUS_SUCCESS;
}
