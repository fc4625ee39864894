// The engine thread "Encryption_Service": it works off the input queues
// while the main loop waits for it, and gives the processor back when they
// are empty or when long big-number work has used up its slice.
#include "encomainint.h"
#include "svr_context.h"

namespace {

// The work areas: a chain gathered whole, the SSL process's, and the large
// output, which also has room for the longest packet a channel may ask for
// with its overhead.
constexpr uint32_t OUTPUT_AREA_BYTES = ENCO_AREA_BYTES + 1024;
alignas(8) uint8_t gatherArea_f[ENCO_AREA_BYTES];
alignas(8) uint8_t sslArea_f[ENCO_AREA_BYTES];
alignas(8) uint8_t outputArea_f[OUTPUT_AREA_BYTES];

// Set on the engine thread only, so that the progress hook knows its caller
// at the cost of one load per step.
thread_local bool onEngineThread_f = false;

void jobRun_f(encoJobT *job)
{
    encoEngine_g.running = job;
    encoJobProcess(job);
    encoEngine_g.running = nullptr;
}

// Queue `index` until it is empty; the immediate queue goes first whenever
// it holds jobs, except inside a run of jobs of one channel and operation.
// Returns the number of jobs it ran.
uint32_t queueServe_f(uint32_t index)
{
    uint32_t served = 0;
    bool continuation = false;
    while (encoInputPeek(index) != nullptr) {
        if (index != ENCO_QUEUE_IMMEDIATE && !continuation && encoInputPeek(ENCO_QUEUE_IMMEDIATE) != nullptr)
            served += queueServe_f(ENCO_QUEUE_IMMEDIATE);
        encoJobT *job = encoInputTake(index);
        if (job == nullptr)
            break;
        const encoJobT *next = encoInputPeek(index);
        continuation = next != nullptr && next->channel == job->channel && next->operation == job->operation;
        jobRun_f(job);
        ++served;
    }
    return served;
}

void threadMain_f(uintptr_t argument)
{
    auto *self = reinterpret_cast<threadRecordT *>(argument);
    if (SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) == SVR_STATUS_SUCCESS)
        SvrNonFrameworkThreadInitialised();
    onEngineThread_f = true;
    threadStartWait(self);
    for (;;) {
        // A sweep that finds nothing ends the work even if the count says
        // otherwise: the thread never spins with the main loop waiting.
        uint32_t served = 1;
        while (encoEngine_g.totalQueued != 0 && served != 0) {
            served = 0;
            for (uint32_t index = 0; index < ENCO_INPUT_QUEUES; ++index)
                served += queueServe_f(index);
        }
        encoWorkWord_g = encoWorkWord_g & ~ENCO_WORK_THREAD;
        threadYield(self);
    }
}

}  // namespace

uint8_t *encoGatherArea_g = gatherArea_f;
uint8_t *encoOutputArea_g = outputArea_f;
uint8_t *encoSslArea_g = sslArea_f;
const uint32_t encoOutputAreaBytes_g = OUTPUT_AREA_BYTES;

void encoThreadCreate()
{
    encoEngine_g.throttle = 0;
    encoEngine_g.countdown = 0;
    encoEngine_g.reload = 0;
    encoEngine_g.running = nullptr;
    encoEngine_g.detachWaiting = 0;
    // The thread lives as long as the application: a repeated start-up
    // keeps the one it has.
    if (encoEngine_g.thread == nullptr)
        threadCreate(THREAD_MODULE_ENCO, threadMain_f, THREAD_STACK_ENCO, &encoEngine_g.thread);
}

bool encoThreadResume()
{
    threadResume(encoEngine_g.thread);
    const bool throttled = encoEngine_g.throttle != 0;
    // A detach that waited for the job the thread held ends once it is back.
    const uint32_t waiting = encoEngine_g.detachWaiting;
    if (waiting != 0 && (encoEngine_g.running == nullptr || encoEngine_g.running->channel != waiting)) {
        encoEngine_g.detachWaiting = 0;
        encoChannelT *record = encoChannels_g[waiting];
        if (record != nullptr && record->detaching == ENCO_DETACH_WAITING)
            encoDetachFinish(record);
    }
    return throttled;
}

void encoYieldThrottleOn(uint32_t steps)
{
    encoEngine_g.throttle = 1;
    encoEngine_g.countdown = steps;
    encoEngine_g.reload = steps;
}

void encoYieldThrottleOff()
{
    encoEngine_g.throttle = 0;
    encoEngine_g.countdown = 0;
    encoEngine_g.reload = 0;
}

void encoProgressHook()
{
    // Big-number work on any other thread (a command, SNMP) runs straight on.
    if (!onEngineThread_f)
        return;
    if (encoEngine_g.countdown != 0) {
        --encoEngine_g.countdown;
        return;
    }
    encoEngine_g.countdown = encoEngine_g.reload;
    if (encoEngine_g.throttle != 0)
        ++encoEngine_g.throttleYields;
    threadYield(encoEngine_g.thread);
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
}
