// The task "OSPF_Application": its work loop, the OSPF tick that feeds it,
// the CPU load samples, and the pause hand-shake with the commands.
#include "mono_app_main.h"
#include "ospfmain.h"
#include "ospfpkt.h"
#include "scr.h"
#include "shim_thread.h"
#include "svr_context.h"
#include "sys.h"

namespace {

// The events due on this tick, with a yield after the 7th callback and
// after every 6th one after that. The list head is read afresh after each
// callback and each yield: both may change the list.
void eventsRun_f()
{
    ospf_g.busy = 1;
    utlEvListEventT **list = &ospfTask_g.events;
    --(*list)->delta;
    --ospfTask_g.pendingTicks;
    uint32_t called = 0;
    while (*list != nullptr && (*list)->delta < 1) {
        utlEvListEventT *event = *list;
        *list = event->next;
        // A late event's lateness carries to the next, which keeps its own time.
        if (event->next != nullptr)
            event->next->delta += event->delta;
        const utlEvListRoutineT callback = event->routine;
        const uintptr_t argument = event->b;
        const uintptr_t code = event->a;
        utlPoolFree(&ospfTask_g.eventPool, event);
        callback(argument, code);
        ++called;
        if (called >= OSPF_EVENT_FIRST_SLICE && (called - OSPF_EVENT_FIRST_SLICE) % OSPF_EVENT_SLICE == 0)
            ospfTaskYield();
    }
    ospf_g.busy = 0;
}

// One tick: the events due, then the tick counted off.
void tickRun_f()
{
    if (ospfTask_g.events != nullptr)
        eventsRun_f();
    else
        --ospfTask_g.pendingTicks;
    if (ospfTask_g.pendingTicks == 0)
        ospfRunRequest_g = ospfRunRequest_g & ~OSPF_WORK_TICKS;
    ospfTaskYield();
}

// Packets off the receive queue, each processed and released, until the
// queue is empty, a tick is due, a command pauses the task or the row's
// budget of the main-loop pass is spent; with none queued the whole work
// word is done.
void packetRun_f()
{
    const uint32_t started = sysMicrosecondsGet();
    for (;;) {
        switchPktT *packet = ospfPktDequeue();
        if (packet == nullptr) {
            ospfRunRequest_g = 0;
            break;
        }
        ospf_g.busy = 1;
        ospfPktProcess(packet);
        ospfPktRelease(packet);
        ospf_g.busy = 0;
        if (ospfPktQueueCount() == 0) {
            ospfRunRequest_g = ospfRunRequest_g & ~OSPF_WORK_PACKETS;
            break;
        }
        if (ospfTask_g.pendingTicks != 0 || ospf_g.pause != 0 || monoAppRowBudgetSpent(started))
            break;
    }
    ospfTaskYield();
}

// The raw microseconds and the smoothed load go into the ring, then the
// smoothed load takes in 1/32 of the new raw count per 32 ticks.
void sampleStore_f()
{
    const uint32_t raw = monoAppOspfRunTime_g;
    ospfCpuSampleT &sample = ospfTask_g.samples[ospfTask_g.sampleIndex];
    sample.smoothed = ospfTask_g.smoothed;
    sample.raw = raw;
    ospfTask_g.sampleIndex = ospfTask_g.sampleIndex + 1 >= OSPF_CPU_SAMPLES ? 0 : ospfTask_g.sampleIndex + 1;
    ospfTask_g.smoothed = ((raw >> 5) + ((ospfTask_g.smoothed << 5) - ospfTask_g.smoothed)) >> 5;
    monoAppOspfRunTime_g = 0;
}

}  // namespace

void ospfMainThread(uintptr_t argument)
{
    auto *self = reinterpret_cast<threadRecordT *>(argument);
    const bool registered = SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) == SVR_STATUS_SUCCESS;
    if (registered)
        SvrNonFrameworkThreadInitialised();
    threadStartWait(self);
    for (;;) {
        if (ospf_g.pause != 0) {
            ospfTaskYield();
            continue;
        }
        if (ospfTask_g.pendingTicks == 0)
            packetRun_f();
        else
            tickRun_f();
    }
}

void ospfTick(uintptr_t)
{
    ++ospfTask_g.pendingTicks;
    ospfRunRequest_g = ospfRunRequest_g | OSPF_WORK_TICKS;
    utlTimerStart(&ospfTask_g.tickTimer);
    if (ospfTask_g.sampleCountdown != 0) {
        --ospfTask_g.sampleCountdown;
        return;
    }
    ospfTask_g.sampleCountdown = OSPF_CPU_SAMPLE_TICKS;
    sampleStore_f();
}

void ospfTaskYield()
{
    if (ospfThreadRecord_g == nullptr)
        return;
    threadYield(ospfThreadRecord_g);
}

void ospfPauseEnter()
{
    ospf_g.pause = 1;
    // The task itself never waits for its own busy flag.
    if (scrBootConfigActive_g != 0 || ospfThreadRecord_g == nullptr || threadIsCurrent(ospfThreadRecord_g) != FALSE)
        return;
    // The task clears busy by its next yield at the latest; until then a
    // command on the command task lets the main loop run it, and a command
    // on the main loop runs it itself.
    while (ospf_g.busy != 0) {
        if (threadYieldCurrent() == FALSE && monoAppIsMainTask() != FALSE)
            threadResume(ospfThreadRecord_g);
    }
}

void ospfPauseLeave() { ospf_g.pause = 0; }
