// Job records and the engine's queues: ten input queues by priority with a
// common limit, and the output queue of finished jobs for the main loop.
#include "encomainint.h"
#include "mono.h"
#include "utlfree.h"
#include "utltslog.h"

namespace {

utlFreeListT jobList_f;

// Timestamp log entry of a job queued.
constexpr uint16_t TIMESTAMP_JOB_QUEUED = 30;
// A packet of priority p waits in queue 8 - p.
constexpr uint32_t PRIORITY_QUEUE_BASE = 8;

void queueInit_f(encoQueueT *queue)
{
    utlQueueInit(&queue->head);
    queue->length = 0;
    queue->discarded = 0;
    queue->processed = 0;
}

encoJobT *queueFirst_f(encoQueueT *queue)
{
    if (queue->head.next == &queue->head)
        return nullptr;
    return reinterpret_cast<encoJobT *>(queue->head.next);
}

encoJobT *queueNext_f(encoQueueT *queue, encoJobT *job)
{
    if (job->links.next == &queue->head)
        return nullptr;
    return reinterpret_cast<encoJobT *>(job->links.next);
}

void queueRemove_f(encoQueueT *queue, encoJobT *job)
{
    utlQueueRemove(&job->links);
    --queue->length;
}

uint32_t inputIndex_f(uint32_t operation, const encoPacketT *input)
{
    if (operation != ENCO_OP_ENCODE && operation != ENCO_OP_DECODE)
        return ENCO_QUEUE_IMMEDIATE;
    const uint32_t priority = input != nullptr ? input->priority : 0;
    if (priority > ENCO_PRIORITY_MAX)
        return ENCO_QUEUE_OUTSIDE;
    return PRIORITY_QUEUE_BASE - priority;
}

// Over the limit: the oldest job of the lowest-priority occupied queue
// between the bounds goes back as discarded; the immediate queue never.
void overflowDiscard_f()
{
    encoEngineT &engine = encoEngine_g;
    for (uint32_t index = engine.highBound; index >= engine.lowBound && index > ENCO_QUEUE_IMMEDIATE; --index) {
        encoQueueT &queue = engine.input[index];
        encoJobT *job = queueFirst_f(&queue);
        if (job == nullptr)
            continue;
        queueRemove_f(&queue, job);
        --engine.totalQueued;
        ++queue.discarded;
        ++engine.totalDiscarded;
        ++queue.processed;
        ++engine.totalProcessed;
        encoJobDiscard(job->operation, job->channel, job->input, job->output, job->param);
        encoJobFree(job);
        engine.highBound = queue.length != 0 ? index : index - 1;
        if (engine.lowBound > engine.highBound)
            engine.lowBound = engine.highBound;
        return;
    }
}

}  // namespace

void encoJobsInit()
{
    if (jobList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&jobList_f, sizeof(encoJobT));
    encoEngineT &engine = encoEngine_g;
    engine.lowBound = 1;
    engine.highBound = 1;
    engine.totalQueued = 0;
    engine.totalDiscarded = 0;
    engine.totalProcessed = 0;
    const uint32_t level1 = monoAppBufferLevel1Get();
    const uint32_t level2 = monoAppBufferLevel2Get();
    engine.inputLimit = level1 > level2 + ENCO_QUEUE_LIMIT_MIN ? level1 - level2 : ENCO_QUEUE_LIMIT_MIN;
    for (encoQueueT &queue : engine.input)
        queueInit_f(&queue);
    queueInit_f(&engine.output);
    engine.throttleYields = 0;
}

void encoJobFree(encoJobT *job)
{
    utlFreeListPut(&jobList_f, job);
}

namespace {

encoJobT *jobTake_f(uint32_t operation, uint32_t channel, uint32_t result)
{
    auto *job = static_cast<encoJobT *>(utlFreeListGetZeroed(&jobList_f));
    job->operation = operation;
    job->channel = channel;
    job->result = result;
    return job;
}

void outputAppend_f(encoJobT *job)
{
    encoQueueT &queue = encoEngine_g.output;
    utlQueueAppend(&queue.head, &job->links);
    ++queue.length;
    ++queue.processed;
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_OUTPUT;
}

}  // namespace

void encoJobSubmit(uint32_t operation, uint32_t channel, encoPacketT *input, encoPacketT *param)
{
    encoJobT *job = jobTake_f(operation, channel, ENCO_RESULT_FAIL);
    job->input = input;
    job->param = param;
    const uint32_t index = inputIndex_f(operation, input);
    if (index != ENCO_QUEUE_IMMEDIATE && (encoDebug_g & ENCO_DEBUG_TIMESTAMP) != 0)
        utlTimestampLogAdd(TIMESTAMP_JOB_QUEUED, static_cast<uint16_t>(channel));
    encoEngineT &engine = encoEngine_g;
    encoQueueT &queue = engine.input[index];
    utlQueueAppend(&queue.head, &job->links);
    ++queue.length;
    ++engine.totalQueued;
    ++queue.processed;
    ++engine.totalProcessed;
    if (index != ENCO_QUEUE_IMMEDIATE) {
        if (index < engine.lowBound)
            engine.lowBound = index;
        if (index > engine.highBound)
            engine.highBound = index;
    }
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    if (engine.totalQueued > engine.inputLimit)
        overflowDiscard_f();
}

void encoJobPost(uint32_t operation, uint32_t channel, uint32_t result)
{
    outputAppend_f(jobTake_f(operation, channel, result));
}

void encoJobFinished(encoJobT *job)
{
    outputAppend_f(job);
}

namespace {

// Moves the matching jobs of one queue onto `taken`, counting them out of
// the queue; the caller hands them back once no queue is being walked.
uint32_t flushTake_f(encoQueueT *queue, uint32_t channel, uint32_t operation, utlQueueT *taken)
{
    uint32_t moved = 0;
    for (encoJobT *job = queueFirst_f(queue); job != nullptr;) {
        encoJobT *next = queueNext_f(queue, job);
        if (job->channel == channel && job->operation == operation) {
            queueRemove_f(queue, job);
            ++queue->discarded;
            utlQueueAppend(taken, &job->links);
            ++moved;
        }
        job = next;
    }
    return moved;
}

}  // namespace

void encoJobsFlush(uint32_t channel, uint32_t operation, bool output)
{
    // The discard callbacks may attach, detach, reset or submit, and so
    // change any queue: every matching job leaves the queues first, and
    // only then do their owners hear of them. A job a callback submits is
    // not among them.
    utlQueueT taken;
    utlQueueInitNoLock(&taken);
    encoEngineT &engine = encoEngine_g;
    if (output) {
        flushTake_f(&engine.output, channel, operation, &taken);
    } else {
        for (uint32_t index = engine.lowBound; index <= engine.highBound; ++index) {
            const uint32_t moved = flushTake_f(&engine.input[index], channel, operation, &taken);
            engine.totalQueued -= moved;
            engine.totalDiscarded += moved;
        }
    }
    while (taken.next != &taken) {
        auto *job = reinterpret_cast<encoJobT *>(taken.next);
        utlQueueRemove(&job->links);
        encoJobDiscard(operation, channel, job->input, job->output, job->param);
        encoJobFree(job);
    }
}

void encoResetsFail(uint32_t channel)
{
    encoEngineT &engine = encoEngine_g;
    encoQueueT &queue = engine.input[ENCO_QUEUE_IMMEDIATE];
    for (encoJobT *job = queueFirst_f(&queue); job != nullptr;) {
        encoJobT *next = queueNext_f(&queue, job);
        if (job->channel == channel &&
            (job->operation == ENCO_OP_RESET_ENCODE || job->operation == ENCO_OP_RESET_DECODE)) {
            queueRemove_f(&queue, job);
            --engine.totalQueued;
            job->result = ENCO_RESULT_FAIL;
            encoJobFinished(job);
        }
        job = next;
    }
}

encoJobT *encoOutputTake()
{
    encoQueueT &queue = encoEngine_g.output;
    encoJobT *job = queueFirst_f(&queue);
    if (job != nullptr)
        queueRemove_f(&queue, job);
    return job;
}

encoJobT *encoInputTake(uint32_t index)
{
    encoQueueT &queue = encoEngine_g.input[index];
    encoJobT *job = queueFirst_f(&queue);
    if (job != nullptr) {
        queueRemove_f(&queue, job);
        --encoEngine_g.totalQueued;
    }
    return job;
}

const encoJobT *encoInputPeek(uint32_t index)
{
    return queueFirst_f(&encoEngine_g.input[index]);
}
