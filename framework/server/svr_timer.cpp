// The timer operations of the API objects, acting on the calling thread's
// timer control.
#include "svr_event.h"
#include "svr_timer.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_timer";

namespace {

svrTimerT *timerFind(svrThreadContextT *threadContextPt, svrHandleT timerHandle)
{
    if (threadContextPt == nullptr || threadContextPt->timerControl.timers == nullptr)
        return nullptr;
    return static_cast<svrTimerT *>(UtlContainerSortedGetByKey(
        threadContextPt->timerControl.timers, &timerHandle, UtlMatchFirstWord));
}

BOOL isActive(svrTimerControlT *timerControlPt, svrTimerT *timerPt)
{
    return SvrTimerHeapHolds(&timerControlPt->activeTimers, timerPt);
}

svrStatusT clockRead(svrThreadContextT *threadContextPt, osTimeT *now)
{
    const osErrorT error = OsClockTimeGet(threadContextPt->timerControl.timerClock, now);
    return error == Success ? SVR_STATUS_SUCCESS : SvrOsErrorKeep(threadContextPt, error);
}

// Takes a timer out of the running ones; when it was the earliest the alarm
// moves on to the next.
svrStatusT activeRemove(svrTimerControlT *timerControlPt, svrTimerT *timerPt)
{
    const bool wasEarliest = SvrTimerHeapFirst(&timerControlPt->activeTimers) == timerPt;
    if (!SvrTimerHeapRemove(&timerControlPt->activeTimers, timerPt))
        return SVR_STATUS_INVALID_CONTAINER_STATE;
    if (wasEarliest) {
        UTL_ASSERT_SVR(SvrEventReset( timerControlPt->timerControlEventPt ));
        SvrTimerControlRun(timerControlPt);
    }
    return SVR_STATUS_SUCCESS;
}

svrStatusT timerStop(svrTimerControlT *timerControlPt, svrTimerT *timerPt)
{
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (timerPt->state == SVR_TIMER_STATE_RUNNING)
        status = activeRemove(timerControlPt, timerPt);
    timerPt->state = SVR_TIMER_STATE_STOPPED;
    timerPt->timeoutTime = {0, 0};
    return status;
}

// Time left of a running or paused timer; {0, 0} when stopped.
svrStatusT timeLeft(svrThreadContextT *threadContextPt, const svrTimerT *timerPt, osTimeT *left)
{
    *left = {0, 0};
    if (timerPt->state == SVR_TIMER_STATE_PAUSED) {
        *left = timerPt->remaining;
    } else if (timerPt->state == SVR_TIMER_STATE_RUNNING) {
        osTimeT now{};
        const svrStatusT status = clockRead(threadContextPt, &now);
        if (status != SVR_STATUS_SUCCESS)
            return status;
        *left = SvrTimeSubtract(timerPt->timeoutTime, now);
    }
    return SVR_STATUS_SUCCESS;
}

}  // namespace

svrTimerT *SvrTimerFind(svrHandleT timerHandle)
{
    return timerFind(SvrThreadContextGet(), timerHandle);
}

svrStatusT TimerCreate(uint64_t milliseconds, BOOL periodic, svrTimerCallbackT callback,
                       uintptr_t argument, svrHandleT *timerHandle)
{
    if (timerHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    *timerHandle = 0;
    if (callback == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    if (threadContextPt == nullptr || threadContextPt->timerControl.timers == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    auto *timerPt = static_cast<svrTimerT *>(UtlMallocNoTrap(sizeof(svrTimerT)));
    if (timerPt == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    utlContainerT *timers = threadContextPt->timerControl.timers;
    *timerPt = {};
    timerPt->handle =
        SvrHandleAllocate(threadContextPt, SVR_HANDLE_TYPE_TIMER, timers, UtlMatchFirstWord);
    timerPt->period = SvrTimeFromMs(milliseconds);
    timerPt->state = SVR_TIMER_STATE_STOPPED;
    timerPt->periodic = periodic;
    timerPt->callback = callback;
    timerPt->argument = argument;
    if (timerPt->handle == 0) {
        UtlFree(timerPt);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }

    const svrStatusT status = SvrContainerStatusConvert(UtlContainerSortedAdd(timers, timerPt));
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(timerPt);
        return status;
    }
    *timerHandle = timerPt->handle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerDelete(svrHandleT timerHandle)
{
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    svrTimerT *timerPt = timerFind(threadContextPt, timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    svrTimerControlT *timerControlPt = &threadContextPt->timerControl;
    if (UtlContainerSortedRemoveByKey(timerControlPt->timers, &timerHandle, UtlMatchFirstWord) ==
        nullptr)
        return SVR_STATUS_INVALID_CONTAINER_STATE;
    const svrStatusT status = timerStop(timerControlPt, timerPt);
    UtlFree(timerPt);
    return status;
}

svrStatusT TimerStart(svrHandleT timerHandle)
{
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    svrTimerT *timerPt = timerFind(threadContextPt, timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;

    osTimeT timeToRun{};
    switch (timerPt->state) {
    case SVR_TIMER_STATE_RUNNING:
        return SVR_STATUS_INVALID_TIMER_STATE;
    case SVR_TIMER_STATE_STOPPED:
        timeToRun = timerPt->period;
        break;
    case SVR_TIMER_STATE_PAUSED:
        timeToRun = timerPt->remaining;
        break;
    default:
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }

    osTimeT now{};
    svrStatusT status = clockRead(threadContextPt, &now);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    timerPt->timeoutTime = SvrTimeAdd(now, timeToRun);
    svrTimerControlT *timerControlPt = &threadContextPt->timerControl;
    SvrTimerHeapAdd(&timerControlPt->activeTimers, timerPt);

    // The alarm is set for the earliest running timer and the timer control
    // event armed for it whenever a timer runs; only a timer that becomes
    // the earliest moves them, so starting one behind it costs no call to
    // the operating system.
    if (SvrTimerHeapFirst(&timerControlPt->activeTimers) == timerPt) {
        UTL_ASSERT_SVR(SvrEventReset( threadContextPt->timerControl.timerControlEventPt ));
        UTL_ASSERT_TRUE(SvrTimerControlRun( &( threadContextPt->timerControl ) ));
    }
    timerPt->state = SVR_TIMER_STATE_RUNNING;
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerPause(svrHandleT timerHandle)
{
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    svrTimerT *timerPt = timerFind(threadContextPt, timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    svrTimerControlT *timerControlPt = &threadContextPt->timerControl;
    if (!isActive(timerControlPt, timerPt))
        return SVR_STATUS_INVALID_TIMER_STATE;

    osTimeT now{};
    const svrStatusT status = clockRead(threadContextPt, &now);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const osTimeT remaining = SvrTimeSubtract(timerPt->timeoutTime, now);
    const svrStatusT removed = activeRemove(timerControlPt, timerPt);
    if (removed != SVR_STATUS_SUCCESS)
        return removed;
    timerPt->remaining = remaining;
    timerPt->state = SVR_TIMER_STATE_PAUSED;
    timerPt->timeoutTime = {0, 0};
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerStop(svrHandleT timerHandle)
{
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    svrTimerT *timerPt = timerFind(threadContextPt, timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return timerStop(&threadContextPt->timerControl, timerPt);
}

namespace {

// Answers whether the timer is in `state`.
svrStatusT timerStateIs(svrHandleT timerHandle, uint32_t state, BOOL *flag)
{
    if (flag == nullptr)
        return SVR_STATUS_NULL_POINTER;
    const svrTimerT *timerPt = SvrTimerFind(timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    *flag = timerPt->state == state ? TRUE : FALSE;
    return SVR_STATUS_SUCCESS;
}

}  // namespace

svrStatusT TimerIsRunning(svrHandleT timerHandle, BOOL *flag)
{
    return timerStateIs(timerHandle, SVR_TIMER_STATE_RUNNING, flag);
}

svrStatusT TimerIsPaused(svrHandleT timerHandle, BOOL *flag)
{
    return timerStateIs(timerHandle, SVR_TIMER_STATE_PAUSED, flag);
}

svrStatusT TimerIsStopped(svrHandleT timerHandle, BOOL *flag)
{
    return timerStateIs(timerHandle, SVR_TIMER_STATE_STOPPED, flag);
}

svrStatusT TimerRemainingGet(svrHandleT timerHandle, uint64_t *milliseconds)
{
    if (milliseconds == nullptr)
        return SVR_STATUS_NULL_POINTER;
    *milliseconds = 0;
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    const svrTimerT *timerPt = timerFind(threadContextPt, timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    osTimeT left{};
    const svrStatusT status = timeLeft(threadContextPt, timerPt, &left);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    *milliseconds = SvrTimeToMs(left);
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerElapsedGet(svrHandleT timerHandle, uint64_t *milliseconds)
{
    if (milliseconds == nullptr)
        return SVR_STATUS_NULL_POINTER;
    *milliseconds = 0;
    svrThreadContextT *threadContextPt = SvrThreadContextGet();
    const svrTimerT *timerPt = timerFind(threadContextPt, timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (timerPt->state == SVR_TIMER_STATE_STOPPED)
        return SVR_STATUS_SUCCESS;
    osTimeT left{};
    const svrStatusT status = timeLeft(threadContextPt, timerPt, &left);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    *milliseconds = SvrTimeToMs(SvrTimeSubtract(timerPt->period, left));
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerPeriodSet(svrHandleT timerHandle, uint64_t milliseconds)
{
    svrTimerT *timerPt = SvrTimerFind(timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (timerPt->state == SVR_TIMER_STATE_RUNNING || timerPt->state == SVR_TIMER_STATE_PAUSED)
        return SVR_STATUS_INVALID_TIMER_STATE;
    timerPt->period = SvrTimeFromMs(milliseconds);
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerPeriodicSet(svrHandleT timerHandle, BOOL periodic)
{
    svrTimerT *timerPt = SvrTimerFind(timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    timerPt->periodic = periodic;
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerPeriodGet(svrHandleT timerHandle, uint64_t *milliseconds)
{
    if (milliseconds == nullptr)
        return SVR_STATUS_NULL_POINTER;
    const svrTimerT *timerPt = SvrTimerFind(timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    *milliseconds = SvrTimeToMs(timerPt->period);
    return SVR_STATUS_SUCCESS;
}

svrStatusT TimerPeriodicGet(svrHandleT timerHandle, BOOL *periodic)
{
    if (periodic == nullptr)
        return SVR_STATUS_NULL_POINTER;
    const svrTimerT *timerPt = SvrTimerFind(timerHandle);
    if (timerPt == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    *periodic = timerPt->periodic;
    return SVR_STATUS_SUCCESS;
}
