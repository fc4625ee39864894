// Timers: initialisation, start and stop on delta-list timer queues.
#include "utltimer.h"

#include "mono.h"
#include "sys.h"
#include "utltimerint.h"

std::array<utlTimerTickQueueT, UTL_TIMER_TICK_QUEUES> utlTimerTickQueues_g{};
utlTimerT utlTimerExpired_g{};
uint32_t utlTimerBudget_g = UTL_TIMER_BUDGET_MIN;

static bool utlTimerCheck_f(bool condition, const std::source_location &where)
{
    if (!condition)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, where.file_name(), where.line());
    return condition;
}

bool utlTimerValid(const utlTimerT *timer, std::source_location where)
{
    return utlTimerCheck_f(timer != nullptr && timer->tag == UTL_TIMER_TAG, where);
}

bool utlTimerQueueValid(const utlTimerQueueT *queue, std::source_location where)
{
    return utlTimerCheck_f(queue != nullptr && queue->tag == UTL_TIMER_TAG && queue->tickQueue != nullptr,
                           where);
}

static bool utlTimerTickIndexValid_f(uint32_t tickQueue,
                                     std::source_location where = std::source_location::current())
{
    return utlTimerCheck_f(tickQueue < UTL_TIMER_TICK_QUEUES, where);
}

// A timeout of 0 ticks would sit at the head with nothing to count down: it
// lasts one tick instead.
static uint32_t utlTimerTicksOf_f(uint32_t ticks)
{
    return ticks == 0 ? 1 : ticks;
}

// The timeout a start of this timer uses.
static uint32_t utlTimerFullTimeout_f(const utlTimerT *timer)
{
    const utlTimerQueueT *queue = timer->queue;
    return utlTimerTicksOf_f(queue->fixedTimeout != 0 ? queue->fixedTimeout : timer->timeout);
}

// ---------------------------------------------------------------- ring and expired list

static void utlTimerRingJoin_f(utlTimerQueueT *queue)
{
    utlTimerRingT *head = &queue->tickQueue->ring;
    queue->ring.next = head;
    queue->ring.prev = head->prev;
    head->prev->next = &queue->ring;
    head->prev = &queue->ring;
}

void utlTimerRingLeave(utlTimerQueueT *queue)
{
    queue->ring.prev->next = queue->ring.next;
    queue->ring.next->prev = queue->ring.prev;
    queue->ring.next = &queue->ring;
    queue->ring.prev = &queue->ring;
}

void utlTimerExpire(utlTimerT *timer)
{
    timer->expired = 1;
    timer->next = &utlTimerExpired_g;
    timer->prev = utlTimerExpired_g.prev;
    utlTimerExpired_g.prev->next = timer;
    utlTimerExpired_g.prev = timer;
    sysTimerFlagsSet(UTL_TIMER_FLAG_EXPIRED);
}

// ---------------------------------------------------------------- initialisation

void utlTimerModuleInit()
{
    utlTimerExpired_g.next = &utlTimerExpired_g;
    utlTimerExpired_g.prev = &utlTimerExpired_g;
    sysTimerFlagsClear(UINT32_MAX);
    utlTimerBudget_g = UTL_TIMER_BUDGET_MIN;
    for (uint32_t index = 0; index < UTL_TIMER_TICK_QUEUES; index++) {
        utlTimerTickQueueT &tickQueue = utlTimerTickQueues_g[index];
        tickQueue.ring.next = &tickQueue.ring;
        tickQueue.ring.prev = &tickQueue.ring;
        tickQueue.tickCount = 0;
        utlTimerQueueInit(&tickQueue.defaultQueue, index, nullptr, 0);
    }
}

uint32_t utlTimerQueueInit(utlTimerQueueT *queue, uint32_t tickQueue, utlTimerCallbackT defaultCallback,
                           uint32_t fixedTimeout)
{
    if (!utlTimerTickIndexValid_f(tickQueue))
        return UTL_TIMER_STATUS_BAD_RECORD;
    // A live queue set up again (its module starting over) first stops its
    // timers, so that it leaves its tick queue's ring instead of being cut
    // out of it with its neighbours still pointing at it.
    const utlTimerRingT *link = &queue->ring;
    if (queue->tag == UTL_TIMER_TAG && link->next != link && link->next != nullptr && link->prev != nullptr &&
        link->next->prev == link && link->prev->next == link)
        utlTimerQueueStopAll(queue);
    queue->ring.next = &queue->ring;
    queue->ring.prev = &queue->ring;
    queue->first = nullptr;
    queue->last = nullptr;
    queue->tickQueue = &utlTimerTickQueues_g[tickQueue];
    queue->defaultCallback = defaultCallback;
    queue->fixedTimeout = fixedTimeout;
    queue->firstRemaining = 0;
    queue->span = 0;
    queue->tag = UTL_TIMER_TAG;
    return UTL_TIMER_STATUS_OK;
}

uint32_t utlTimerInit(utlTimerT *timer, uint32_t tickQueue, utlTimerCallbackT callback, uintptr_t argument)
{
    if (!utlTimerTickIndexValid_f(tickQueue))
        return UTL_TIMER_STATUS_BAD_RECORD;
    return utlTimerInitInQueue(timer, &utlTimerTickQueues_g[tickQueue].defaultQueue, callback, argument);
}

uint32_t utlTimerInitInQueue(utlTimerT *timer, utlTimerQueueT *queue, utlTimerCallbackT callback,
                             uintptr_t argument)
{
    if (!utlTimerQueueValid(queue))
        return UTL_TIMER_STATUS_BAD_RECORD;
    timer->next = nullptr;
    timer->prev = nullptr;
    timer->queue = queue;
    timer->callback = callback != nullptr ? callback : queue->defaultCallback;
    timer->timeout = 0;
    timer->argument = argument;
    timer->delta = 0;
    timer->running = 0;
    timer->expired = 0;
    timer->tag = UTL_TIMER_TAG;
    return UTL_TIMER_STATUS_OK;
}

uint32_t utlTimerTimeoutSet(utlTimerT *timer, uint32_t ticks)
{
    if (!utlTimerValid(timer))
        return UTL_TIMER_STATUS_BAD_RECORD;
    timer->timeout = utlTimerTicksOf_f(ticks);
    return UTL_TIMER_STATUS_OK;
}

uint32_t utlTimerArgSet(utlTimerT *timer, uintptr_t argument)
{
    if (!utlTimerValid(timer))
        return UTL_TIMER_STATUS_BAD_RECORD;
    timer->argument = argument;
    return UTL_TIMER_STATUS_OK;
}

// ---------------------------------------------------------------- start

static void utlTimerFirstSet_f(utlTimerQueueT *queue, utlTimerT *timer, uint32_t ticks)
{
    timer->prev = nullptr;
    timer->delta = 0;
    queue->first = timer;
    queue->last = timer;
    queue->firstRemaining = ticks;
    queue->span = 0;
    utlTimerRingJoin_f(queue);
}

static void utlTimerAppend_f(utlTimerQueueT *queue, utlTimerT *timer, uint32_t ticks)
{
    timer->delta = ticks - (queue->firstRemaining + queue->span);
    timer->prev = queue->last;
    queue->last->next = timer;
    queue->last = timer;
    queue->span = ticks - queue->firstRemaining;
}

static void utlTimerPrepend_f(utlTimerQueueT *queue, utlTimerT *timer, uint32_t ticks)
{
    utlTimerT *oldFirst = queue->first;
    oldFirst->prev = timer;
    oldFirst->delta = queue->firstRemaining - ticks;
    queue->span += queue->firstRemaining - ticks;
    queue->firstRemaining = ticks;
    timer->delta = 0;
    timer->prev = nullptr;
    timer->next = oldFirst;
    queue->first = timer;
}

// Between the first and the last timer: after the latest timer that expires
// no later, found walking back from the tail.
static void utlTimerInsert_f(utlTimerQueueT *queue, utlTimerT *timer, uint32_t ticks)
{
    utlTimerT *before = queue->last;
    uint32_t remaining = queue->firstRemaining + queue->span;
    while (remaining > ticks) {
        remaining -= before->delta;
        before = before->prev;
    }
    utlTimerT *after = before->next;
    timer->delta = ticks - remaining;
    after->delta -= timer->delta;
    timer->prev = before;
    timer->next = after;
    before->next = timer;
    after->prev = timer;
}

uint32_t utlTimerStart(utlTimerT *timer)
{
    if (!utlTimerValid(timer) || !utlTimerQueueValid(timer->queue))
        return UTL_TIMER_STATUS_BAD_RECORD;
    utlTimerStop(timer);
    timer->next = nullptr;
    utlTimerQueueT *queue = timer->queue;
    const uint32_t ticks = utlTimerFullTimeout_f(timer);
    if (queue->first == nullptr)
        utlTimerFirstSet_f(queue, timer, ticks);
    else if (queue->fixedTimeout != 0 || ticks >= queue->firstRemaining + queue->span)
        utlTimerAppend_f(queue, timer, ticks);
    else if (ticks <= queue->firstRemaining)
        utlTimerPrepend_f(queue, timer, ticks);
    else
        utlTimerInsert_f(queue, timer, ticks);
    timer->running = 1;
    timer->expired = 0;
    return UTL_TIMER_STATUS_OK;
}

// ---------------------------------------------------------------- stop

static void utlTimerExpiredUnlink_f(utlTimerT *timer)
{
    timer->prev->next = timer->next;
    timer->next->prev = timer->prev;
    timer->next = nullptr;
    timer->prev = nullptr;
    timer->expired = 0;
    if (utlTimerExpired_g.next == &utlTimerExpired_g)
        sysTimerFlagsClear(UTL_TIMER_FLAG_EXPIRED);
}

static void utlTimerQueueUnlink_f(utlTimerQueueT *queue, utlTimerT *timer)
{
    utlTimerT *successor = timer->next;
    if (queue->first == timer) {
        if (successor == nullptr) {
            queue->first = nullptr;
            utlTimerRingLeave(queue);
            return;
        }
        successor->prev = nullptr;
        queue->firstRemaining += successor->delta;
        queue->span -= successor->delta;
        successor->delta = 0;
        queue->first = successor;
    } else if (queue->last == timer) {
        queue->last = timer->prev;
        timer->prev->next = nullptr;
        queue->span -= timer->delta;
    } else {
        successor->delta += timer->delta;
        timer->prev->next = successor;
        successor->prev = timer->prev;
    }
}

uint32_t utlTimerStop(utlTimerT *timer)
{
    if (!utlTimerValid(timer))
        return UTL_TIMER_STATUS_BAD_RECORD;
    if (timer->running == 0)
        return UTL_TIMER_STATUS_OK;
    if (timer->expired != 0)
        utlTimerExpiredUnlink_f(timer);
    else
        utlTimerQueueUnlink_f(timer->queue, timer);
    timer->running = 0;
    return UTL_TIMER_STATUS_OK;
}

// ---------------------------------------------------------------- state

uint32_t utlTimerIsRunning(const utlTimerT *timer)
{
    if (!utlTimerValid(timer))
        return 0;
    return timer->running;
}

uint32_t utlTimerRemainingGet(const utlTimerT *timer)
{
    if (!utlTimerValid(timer) || timer->running == 0 || timer->expired != 0)
        return 0;
    uint32_t remaining = timer->queue->firstRemaining;
    for (const utlTimerT *walk = timer->queue->first; walk != timer; walk = walk->next)
        remaining += walk->next->delta;
    return remaining;
}

uint32_t utlTimerElapsedGet(const utlTimerT *timer)
{
    if (!utlTimerValid(timer) || timer->running == 0 || timer->expired != 0)
        return 0;
    const uint32_t full = utlTimerFullTimeout_f(timer);
    const uint32_t remaining = utlTimerRemainingGet(timer);
    return full >= remaining ? full - remaining : 0;
}

uint32_t utlTimerTickCountGet(uint32_t tickQueue)
{
    if (!utlTimerTickIndexValid_f(tickQueue))
        return 0;
    return utlTimerTickQueues_g[tickQueue].tickCount;
}

uint32_t utlTimerBudgetGet()
{
    return utlTimerBudget_g;
}
