// The retry queues of hardware updates a driver answered busy: jobs with a
// copy of the entry, retried in order every 10 ticks, at most 20 times. A
// retry keeps its entry's pending mark, so a driver that is busy again
// makes no second job.
#include <cstring>

#include "swiint.h"
#include "swiip6.h"

namespace {

constexpr uint32_t JOB_TYPE_LAST = 5;
constexpr uint32_t TIMER_TICK_QUEUE = UTL_TIMER_TICK_100MS;

std::array<switchHwUpdateQueueT, SWITCH_HWQ_SLOTS> records_f{};
std::array<switchHwUpdateQueueT *, SWITCH_HWQ_SLOTS> slots_f{};
uint32_t recordsTaken_f = 0;
utlFreeArenaT arena_f{};
utlTimerQueueT timerQueue_f{};

bool kindQueued_f(uint32_t kind)
{
    return kind == 1 || kind == 2 || kind == 5;
}

void jobFree_f(switchHwUpdateJobT *job)
{
    utlFreeArenaPut(&arena_f, job->copy);
    utlFreeArenaPut(&arena_f, job);
}

void unlink_f(switchHwUpdateQueueT *queue, switchHwUpdateJobT *job)
{
    (job->prev != nullptr ? job->prev->next : queue->first) = job->next;
    (job->next != nullptr ? job->next->prev : queue->last) = job->prev;
    --queue->jobs;
}

switchHwUpdateQueueT *find_f(uint32_t kind)
{
    for (switchHwUpdateQueueT *queue : slots_f) {
        if (queue != nullptr && queue->kind == kind)
            return queue;
    }
    return nullptr;
}

}  // namespace

void switchHwUpdateQueueInit()
{
    for (switchHwUpdateQueueT *queue : slots_f) {
        if (queue != nullptr && queue->timer.tag == UTL_TIMER_TAG)
            utlTimerStop(&queue->timer);
    }
    slots_f.fill(nullptr);
    recordsTaken_f = 0;
    // Start-up: the arena starts empty (the pool it drew from is new).
    utlFreeArenaInit(&arena_f);
    utlTimerQueueInit(&timerQueue_f, TIMER_TICK_QUEUE, nullptr, 0);
}

switchHwUpdateQueueT *switchHwUpdateQueueGet(uint32_t kind)
{
    if (!kindQueued_f(kind))
        return nullptr;
    if (switchHwUpdateQueueT *queue = find_f(kind))
        return queue;
    for (switchHwUpdateQueueT *&slot : slots_f) {
        if (slot != nullptr || recordsTaken_f == records_f.size())
            continue;
        switchHwUpdateQueueT *queue = &records_f[recordsTaken_f++];
        *queue = switchHwUpdateQueueT{};
        queue->kind = kind;
        utlTimerInitInQueue(&queue->timer, &timerQueue_f, switchHwUpdateQueueProcess, kind);
        utlTimerTimeoutSet(&queue->timer, SWITCH_HWQ_RETRY_TICKS);
        slot = queue;
        return queue;
    }
    return nullptr;
}

uint32_t switchHwUpdatePending(const switchIp6EntryT *entry, uint32_t kind)
{
    return kindQueued_f(kind) && (entry->flags & SWITCH_IP6_PENDING) != 0 ? 1 : 0;
}

switchHwUpdateJobT *switchHwUpdateJobCreate(uint32_t type, const switchIp6EntryT *entry)
{
    if (entry == nullptr || type == 0 || type > JOB_TYPE_LAST)
        return nullptr;
    auto *job = static_cast<switchHwUpdateJobT *>(utlFreeArenaGetZeroed(&arena_f, sizeof(switchHwUpdateJobT)));
    if (job == nullptr)
        return nullptr;
    auto *copy = static_cast<switchIp6EntryT *>(utlFreeArenaGet(&arena_f, sizeof(switchIp6EntryT)));
    if (copy == nullptr) {
        utlFreeArenaPut(&arena_f, job);
        return nullptr;
    }
    std::memcpy(copy, entry, sizeof *copy);
    // A queued copy never points into the IPv6 module's objects.
    if (copy->word3 != 0)
        copy->source = nullptr;
    job->type = type;
    job->copy = copy;
    return job;
}

uint32_t switchHwUpdateQueueAdd(switchHwUpdateJobT *job, uint32_t kind)
{
    switchHwUpdateQueueT *queue = find_f(kind);
    if (queue == nullptr)
        return 0;
    job->next = nullptr;
    job->prev = queue->last;
    (queue->last != nullptr ? queue->last->next : queue->first) = job;
    queue->last = job;
    ++queue->jobs;
    return 1;
}

uint32_t switchHwUpdateQueueKick(uint32_t kind)
{
    switchHwUpdateQueueT *queue = find_f(kind);
    if (queue == nullptr)
        return 0;
    if (queue->busy == 0 && utlTimerIsRunning(&queue->timer) == 0)
        utlTimerStart(&queue->timer);
    return 1;
}

void switchHwUpdateQueueProcess(uintptr_t kind)
{
    switchHwUpdateQueueT *queue = find_f(static_cast<uint32_t>(kind));
    if (queue == nullptr)
        return;
    utlTimerStop(&queue->timer);
    if (queue->first == nullptr)
        return;
    queue->busy = 1;
    for (switchHwUpdateJobT *job = queue->first; job != nullptr;) {
        switchHwUpdateJobT *next = job->next;
        if (job->retries >= SWITCH_HWQ_TRIES) {
            unlink_f(queue, job);
            ++queue->dropped;
            jobFree_f(job);
            job = next;
            continue;
        }
        // The copy waits in this job: an operation busy again finds it
        // pending and queues nothing more.
        job->copy->flags |= SWITCH_IP6_PENDING;
        const int32_t result = job->retry(job->copy);
        job->flags = job->copy->flags;
        if (result == SWITCH_HW_BUSY) {
            ++job->retries;
            queue->busy = 0;
            utlTimerStart(&queue->timer);
            return;
        }
        unlink_f(queue, job);
        if (result != 0)
            ++queue->dropped;
        jobFree_f(job);
        job = next;
    }
    queue->busy = 0;
    if (queue->first != nullptr)
        utlTimerStart(&queue->timer);
}

void switchHwUpdateQueuePoll()
{
    for (switchHwUpdateQueueT *queue : slots_f) {
        if (queue != nullptr && (queue->kind == 1 || queue->kind == 2) && queue->busy == 0)
            switchHwUpdateQueueProcess(queue->kind);
    }
}
