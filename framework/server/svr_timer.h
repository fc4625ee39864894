// Framework timers of a thread and the osTimeT arithmetic they use.
//
// Every framework thread has one timer control: its timers run on a single
// alarm of the thread's timer clock, and the thread's event loop calls a
// timer's callback on the thread itself when the timer expires.
#pragma once

#include "svr_context.h"

// ---------------------------------------------------------------- osTimeT

// Fraction units (2^-32 s) in one millisecond, as the conversions use it.
inline constexpr uint32_t SVR_TIME_FRACTION_PER_MS = 4294967;
inline constexpr uint64_t SVR_TIME_MS_PER_SECOND = 1000;

// Results of SvrTimeCompare.
inline constexpr uint32_t SVR_TIME_LATER = 1;
inline constexpr uint32_t SVR_TIME_EARLIER = 2;
inline constexpr uint32_t SVR_TIME_EQUAL = 3;

// a + b, the fraction's carry going into the seconds. Seconds that pass
// 2^31 - 1 fail the assertion "Overflow adding two osTimeTs".
osTimeT SvrTimeAdd(osTimeT a, osTimeT b);
// SVR_TIME_LATER when a is later than b, SVR_TIME_EARLIER when earlier,
// SVR_TIME_EQUAL when equal (seconds signed, then fractions unsigned).
uint32_t SvrTimeCompare(osTimeT a, osTimeT b);
// a - b when a is later than b, otherwise {0, 0}.
osTimeT SvrTimeSubtract(osTimeT a, osTimeT b);
// Milliseconds to osTimeT: seconds = ms / 1000 (low 32 bits), fraction =
// (ms mod 1000) x 4294967.
osTimeT SvrTimeFromMs(uint64_t milliseconds);
// osTimeT to milliseconds: seconds x 1000 + fraction / 4294967, in 64 bits
// so that durations beyond 49.7 days read right. Negative times give 0.
uint64_t SvrTimeToMs(osTimeT time);

// ---------------------------------------------------------------- timers

enum : uint32_t {
    SVR_TIMER_STATE_STOPPED = 0,
    SVR_TIMER_STATE_RUNNING = 1,
    SVR_TIMER_STATE_PAUSED = 2,
};

using svrTimerCallbackT = void (*)(svrHandleT timerHandle, uintptr_t argument);

// One timer. The handle comes first: the thread's timer table orders and
// finds records by their first word.
struct svrTimerT {
    svrHandleT handle;
    osTimeT period;
    osTimeT timeoutTime;  // absolute expiry while running, {0, 0} otherwise
    osTimeT remaining;    // time left when paused
    uint32_t state;
    BOOL periodic;
    svrTimerCallbackT callback;
    uintptr_t argument;
    uint32_t activeIndex;  // its place in the running timers' heap while running
};

// Creates the thread's timer tables, clock and timer control event.
// 2 for a NULL context, 36 when the clock cannot be created, 28 for any
// other failure; a failure leaves nothing behind.
svrStatusT SvrTimerControlInitialise(svrThreadContextT *context);
// Sets the alarm to the earliest running timer and arms the timer control
// event; FALSE when no timer is running.
BOOL SvrTimerControlRun(svrTimerControlT *timerControlPt);
// Expires the earliest running timer: restarts or stops it, re-arms the
// alarm for the next one and calls its callback. The handler of the timer
// control event.
svrStatusT SvrTimerControlExpire(svrTimerControlT *timerControlPt);
// The calling thread's timer with this handle, nullptr when it has none.
svrTimerT *SvrTimerFind(svrHandleT timerHandle);

// The running timers' heap: start, stop and expiry in O(log n), in the
// order a sorted list by timeoutTime gives, the newest first among equal
// times (the sorted container's rule for equal keys).
// Enters a timer; the heap grows from the trapping heap, so it never fails.
void SvrTimerHeapAdd(svrTimerHeapT *heap, svrTimerT *timer);
// The earliest timer, nullptr when none runs.
svrTimerT *SvrTimerHeapFirst(const svrTimerHeapT *heap);
// TRUE when the timer is in the heap.
BOOL SvrTimerHeapHolds(const svrTimerHeapT *heap, const svrTimerT *timer);
// Takes the timer out; FALSE when it was not in the heap.
BOOL SvrTimerHeapRemove(svrTimerHeapT *heap, svrTimerT *timer);
// Frees the heap's array (the timers stay with their table).
void SvrTimerHeapFree(svrTimerHeapT *heap);

// Timer operations of the API objects, in slot order. Each acts on the
// calling thread's timers: a handle of another thread gives 3
// (SVR_STATUS_INVALID_HANDLE); NULL out-pointers give 2 before the look-up.

// Creates a stopped timer; writes its handle (0 on failure).
svrStatusT TimerCreate(uint64_t milliseconds, BOOL periodic, svrTimerCallbackT callback,
                       uintptr_t argument, svrHandleT *timerHandle);
// Stops and frees the timer; returns the stop's status.
svrStatusT TimerDelete(svrHandleT timerHandle);
// Runs a stopped timer for its period or a paused one for its remaining
// time; 18 when it is running already.
svrStatusT TimerStart(svrHandleT timerHandle);
// Pauses a running timer, keeping the time left; 18 when it is not running.
svrStatusT TimerPause(svrHandleT timerHandle);
// Stops the timer from any state.
svrStatusT TimerStop(svrHandleT timerHandle);
svrStatusT TimerIsRunning(svrHandleT timerHandle, BOOL *flag);
svrStatusT TimerIsPaused(svrHandleT timerHandle, BOOL *flag);
svrStatusT TimerIsStopped(svrHandleT timerHandle, BOOL *flag);
// Milliseconds left: until expiry (running), kept at the pause (paused), 0 (stopped).
svrStatusT TimerRemainingGet(svrHandleT timerHandle, uint64_t *milliseconds);
// Milliseconds run of the period: period minus the time left; 0 when stopped.
svrStatusT TimerElapsedGet(svrHandleT timerHandle, uint64_t *milliseconds);
// Sets the period of a stopped timer; 18 when running or paused.
svrStatusT TimerPeriodSet(svrHandleT timerHandle, uint64_t milliseconds);
svrStatusT TimerPeriodicSet(svrHandleT timerHandle, BOOL periodic);
svrStatusT TimerPeriodGet(svrHandleT timerHandle, uint64_t *milliseconds);
svrStatusT TimerPeriodicGet(svrHandleT timerHandle, BOOL *periodic);
