// The timer step: ticks of the tick queues, expiry and the bounded delivery
// of callbacks; operations on whole timer queues.
#include "mono.h"
#include "sys.h"
#include "utlprof.h"
#include "utltimer.h"
#include "utltimerint.h"

// Flag bit of each tick queue, in the order the step ticks them.
static constexpr std::array<uint32_t, UTL_TIMER_TICK_QUEUES> utlTimerTickFlags_f{
    UTL_TIMER_FLAG_TICK_100MS, UTL_TIMER_FLAG_TICK_1S, UTL_TIMER_FLAG_TICK_10S, UTL_TIMER_FLAG_TICK_20MS};

// The queue whose ring link this is (the link is the queue's first member).
static utlTimerQueueT *utlTimerQueueOfRing_f(utlTimerRingT *link)
{
    return reinterpret_cast<utlTimerQueueT *>(link);
}

// Expires the first timer and every one after it with delta 0; the next
// timer, if any, becomes first.
static void utlTimerQueueHeadExpire_f(utlTimerQueueT *queue)
{
    utlTimerT *timer = queue->first;
    do {
        utlTimerT *next = timer->next;
        utlTimerExpire(timer);
        timer = next;
    } while (timer != nullptr && timer->delta == 0);

    if (timer == nullptr) {
        queue->first = nullptr;
        utlTimerRingLeave(queue);
        return;
    }
    timer->prev = nullptr;
    queue->first = timer;
    queue->firstRemaining = timer->delta;
    queue->span -= timer->delta;
    timer->delta = 0;
}

uint32_t utlTimerTick(utlTimerTickQueueT *tickQueue)
{
    const utlTimerTickQueueT *queues = utlTimerTickQueues_g.data();
    if (tickQueue < queues || tickQueue >= queues + UTL_TIMER_TICK_QUEUES) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, __FILE__, __LINE__);
        return UTL_TIMER_STATUS_BAD_RECORD;
    }
    tickQueue->tickCount++;
    utlTimerRingT *link = tickQueue->ring.next;
    while (link != &tickQueue->ring) {
        utlTimerRingT *next = link->next;  // the queue may leave the ring
        utlTimerQueueT *queue = utlTimerQueueOfRing_f(link);
        // A queue on the ring never counts 0 remaining ticks; should it, it
        // expires now rather than wrapping.
        if (queue->firstRemaining > 1)
            queue->firstRemaining--;
        else {
            queue->firstRemaining = 0;
            utlTimerQueueHeadExpire_f(queue);
        }
        link = next;
    }
    return UTL_TIMER_STATUS_OK;
}

static bool utlTimerExpiredEmpty_f()
{
    return utlTimerExpired_g.next == &utlTimerExpired_g;
}

static void utlTimerCallbackRun_f(utlTimerCallbackT callback, uintptr_t argument)
{
    if ((utlProfileSwitch_g & UTL_PROFILE_TIMER_CALLBACKS) == 0) {
        callback(argument);
        return;
    }
    const uint32_t start = sysMicrosecondsGet();
    callback(argument);
    utlProfileRecord(reinterpret_cast<uintptr_t>(callback), sysMicrosecondsGet() - start);
}

// Up to the budget of expired timers, oldest first; the budget then adapts:
// down by one when the list emptied, up by one when timers are left over.
static void utlTimerDeliver_f()
{
    for (uint32_t taken = 0; taken < utlTimerBudget_g && !utlTimerExpiredEmpty_f(); taken++) {
        utlTimerT *timer = utlTimerExpired_g.next;
        timer->prev->next = timer->next;
        timer->next->prev = timer->prev;
        timer->next = nullptr;
        timer->prev = nullptr;
        timer->expired = 0;
        timer->running = 0;
        if (timer->callback != nullptr)
            utlTimerCallbackRun_f(timer->callback, timer->argument);
    }
    if (utlTimerExpiredEmpty_f()) {
        sysTimerFlagsClear(UTL_TIMER_FLAG_EXPIRED);
        if (utlTimerBudget_g > UTL_TIMER_BUDGET_MIN)
            utlTimerBudget_g--;
    } else if (utlTimerBudget_g < UTL_TIMER_BUDGET_MAX) {
        utlTimerBudget_g++;
    }
}

uint32_t utlTimerProcess()
{
    for (uint32_t index = 0; index < UTL_TIMER_TICK_QUEUES; index++) {
        const uint32_t bit = utlTimerTickFlags_f[index];
        if ((sysTimerFlagsClear(bit) & bit) != 0)
            utlTimerTick(&utlTimerTickQueues_g[index]);
    }
    if ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0)
        utlTimerDeliver_f();
    return UTL_TIMER_STATUS_OK;
}

// ---------------------------------------------------------------- whole queues

// Walks from the first timer with the elapsed ticks of each; those that have
// run the new timeout expire, the first that has not becomes first.
uint32_t utlTimerQueueTimeoutSet(utlTimerQueueT *queue, uint32_t ticks)
{
    if (!utlTimerQueueValid(queue))
        return UTL_TIMER_STATUS_BAD_RECORD;
    if (queue->fixedTimeout == 0)
        return UTL_TIMER_STATUS_NOT_FIXED;
    const uint32_t oldTimeout = queue->fixedTimeout;
    const uint32_t newTimeout = ticks == 0 ? 1 : ticks;
    queue->fixedTimeout = newTimeout;
    if (queue->first == nullptr)
        return UTL_TIMER_STATUS_OK;

    int64_t elapsed = static_cast<int64_t>(oldTimeout) - queue->firstRemaining;
    utlTimerT *timer = queue->first;
    while (timer != nullptr) {
        elapsed -= timer->delta;
        queue->span -= timer->delta;
        if (elapsed < newTimeout) {
            timer->prev = nullptr;
            timer->delta = 0;
            queue->first = timer;
            queue->firstRemaining = static_cast<uint32_t>(newTimeout - elapsed);
            return UTL_TIMER_STATUS_OK;
        }
        utlTimerT *next = timer->next;
        utlTimerExpire(timer);
        timer = next;
    }
    queue->first = nullptr;
    utlTimerRingLeave(queue);
    return UTL_TIMER_STATUS_OK;
}

uint32_t utlTimerQueueStopAll(utlTimerQueueT *queue)
{
    if (!utlTimerQueueValid(queue))
        return UTL_TIMER_STATUS_BAD_RECORD;
    if (queue->first == nullptr)
        return UTL_TIMER_STATUS_OK;
    utlTimerRingLeave(queue);
    for (utlTimerT *timer = queue->first; timer != nullptr; timer = timer->next)
        timer->running = 0;
    queue->first = nullptr;
    return UTL_TIMER_STATUS_OK;
}

uint32_t utlTimerQueueDestroy(utlTimerQueueT *queue)
{
    const uint32_t status = utlTimerQueueStopAll(queue);
    if (status != UTL_TIMER_STATUS_OK)
        return status;
    queue->tickQueue = nullptr;
    queue->tag = 0;
    return UTL_TIMER_STATUS_OK;
}
