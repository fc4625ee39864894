// Timers and tick queues: timers embedded in their owners' records, kept on
// delta-list timer queues bound to one of four tick queues, expired on the
// main loop's timer step with a bounded number of callbacks per pass.
#pragma once

#include <cstdint>

// Tick queues and their bits in the timer flags word (sysTimerFlags_g).
inline constexpr uint32_t UTL_TIMER_TICK_100MS = 0;  // 1 tick = 100 ms
inline constexpr uint32_t UTL_TIMER_TICK_1S = 1;     // 10 ticks
inline constexpr uint32_t UTL_TIMER_TICK_10S = 2;    // 100 ticks
inline constexpr uint32_t UTL_TIMER_TICK_20MS = 3;   // 20 ms
inline constexpr uint32_t UTL_TIMER_TICK_QUEUES = 4;

inline constexpr uint32_t UTL_TIMER_FLAG_TICK_100MS = 0x01;
inline constexpr uint32_t UTL_TIMER_FLAG_TICK_1S = 0x02;
inline constexpr uint32_t UTL_TIMER_FLAG_TICK_10S = 0x04;
inline constexpr uint32_t UTL_TIMER_FLAG_EXPIRED = 0x08;  // the expired list is not empty
inline constexpr uint32_t UTL_TIMER_FLAG_TICK_20MS = 0x10;

inline constexpr uint32_t UTL_TIMER_TAG = 0x12345678;

// Results of the operations.
inline constexpr uint32_t UTL_TIMER_STATUS_OK = 0;
inline constexpr uint32_t UTL_TIMER_STATUS_NOT_FIXED = 1;   // the queue has per-timer timeouts
inline constexpr uint32_t UTL_TIMER_STATUS_BAD_RECORD = 2;  // wrong tag or tick queue (asserted)
inline constexpr uint32_t UTL_TIMER_BUDGET_MIN = 1;
inline constexpr uint32_t UTL_TIMER_BUDGET_MAX = 20;

// Called on the main-loop thread when a timer expires.
using utlTimerCallbackT = void (*)(uintptr_t argument);

struct utlTimerQueueT;
struct utlTimerTickQueueT;

// A link of a tick queue's ring of active timer queues.
struct utlTimerRingT {
    utlTimerRingT *next;
    utlTimerRingT *prev;
};

struct utlTimerT {
    utlTimerT *next;  // delta list (first: prev null; last: next null) or expired list
    utlTimerT *prev;
    utlTimerQueueT *queue;
    utlTimerCallbackT callback;  // null: nothing is called at expiry
    uint32_t timeout;            // ticks of the queue's tick queue
    uintptr_t argument;
    uint32_t delta;   // ticks after the previous timer's expiry; 0 for the first
    uint8_t running;  // started and neither stopped nor delivered
    uint8_t expired;  // waiting on the expired list
    uint32_t tag;
};

struct utlTimerQueueT {
    utlTimerRingT ring;  // on the tick queue's ring while the queue holds timers
    utlTimerT *first;    // null when empty
    utlTimerT *last;
    utlTimerTickQueueT *tickQueue;
    utlTimerCallbackT defaultCallback;
    uint32_t fixedTimeout;    // 0: every timer uses its own timeout
    uint32_t firstRemaining;  // ticks until the first timer expires
    uint32_t span;            // sum of the deltas after the first timer
    uint32_t tag;
};

struct utlTimerTickQueueT {
    utlTimerRingT ring;  // head of the ring of active timer queues
    utlTimerQueueT defaultQueue;
    uint32_t tickCount;
};

// Empties the expired list, clears the flags word's timer bits, budget 1,
// and sets up the four tick queues with their default queues.
void utlTimerModuleInit();

// Initialises an empty timer queue on tick queue 0..3. A fixed timeout of 0
// means per-timer timeouts.
uint32_t utlTimerQueueInit(utlTimerQueueT *queue, uint32_t tickQueue, utlTimerCallbackT defaultCallback,
                           uint32_t fixedTimeout);
// Initialises a stopped timer on the default queue of tick queue 0..3.
uint32_t utlTimerInit(utlTimerT *timer, uint32_t tickQueue, utlTimerCallbackT callback, uintptr_t argument);
// Initialises a stopped timer on a queue; a null callback takes the queue's default.
uint32_t utlTimerInitInQueue(utlTimerT *timer, utlTimerQueueT *queue, utlTimerCallbackT callback,
                             uintptr_t argument);
// The timeout used from the next start; 0 counts as 1 tick.
uint32_t utlTimerTimeoutSet(utlTimerT *timer, uint32_t ticks);
uint32_t utlTimerArgSet(utlTimerT *timer, uintptr_t argument);
// (Re)starts the timer from its full timeout.
uint32_t utlTimerStart(utlTimerT *timer);
// Stops a running timer without a callback; nothing for a stopped one.
uint32_t utlTimerStop(utlTimerT *timer);
uint32_t utlTimerIsRunning(const utlTimerT *timer);
// Ticks until expiry and ticks since the start; 0 unless running and not expired.
uint32_t utlTimerRemainingGet(const utlTimerT *timer);
uint32_t utlTimerElapsedGet(const utlTimerT *timer);

// Changes the fixed timeout of a fixed-timeout queue (0 counts as 1 tick) and
// re-times its timers; those past the new timeout expire (their callbacks run
// at later steps). UTL_TIMER_STATUS_NOT_FIXED for a queue without one.
uint32_t utlTimerQueueTimeoutSet(utlTimerQueueT *queue, uint32_t ticks);
// Stops every timer of the queue's delta list without callbacks.
uint32_t utlTimerQueueStopAll(utlTimerQueueT *queue);
// Stops all, then detaches the queue from its tick queue and clears its tag.
uint32_t utlTimerQueueDestroy(utlTimerQueueT *queue);

uint32_t utlTimerTickCountGet(uint32_t tickQueue);
// One tick of a tick queue (the timer step calls it).
uint32_t utlTimerTick(utlTimerTickQueueT *tickQueue);
// The main loop's timer step: the due ticks, then up to the budget of callbacks.
uint32_t utlTimerProcess();
// The number of callbacks the next step may run (1..20).
uint32_t utlTimerBudgetGet();
