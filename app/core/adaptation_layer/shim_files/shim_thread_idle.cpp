// Main's side of the hand-off: the Main task, the run semaphore, and the
// idle sleep with the interrupt task's wake-up.
//
// The sleep has its own wake semaphore. The interrupt task claims a sleep by
// swapping the waiting word from 1 to 0 and releases the wake semaphore only
// when it made that swap, so one sleep gets exactly one release however many
// activities complete meanwhile. Main stores the waiting word before it
// looks at the idle word one last time, and the interrupt task clears the
// idle word before it looks at the waiting word: either Main sees the work
// and does not sleep, or the interrupt task sees Main waiting and wakes it.
// A wake claimed while Main decided not to sleep is taken back at once, so
// no count is left over for a later sleep.
//
// The sleep also ends when one of Main's own activities completes (an event
// the framework armed on Main, such as a service's data notification): the
// completion is left for the pass's framework row, so events are still
// served there, in the rows' order, and a key need not wait for the next
// tick. Main then withdraws from the sleep as it does when work came in: it
// clears the waiting word itself, or takes the release of the interrupt
// task that cleared it first, so one sleep still gets one release.
#include <atomic>

#include "mono.h"
#include "shim_thread_int.h"

osObjectT monoAppRunSem_g = 0;

namespace {

osObjectT wakeSem_f = 0;
std::atomic<osObjectT> mainTask_f{0};
std::atomic<uint32_t> idleWord_f{0};
std::atomic<uint32_t> waitingWord_f{0};

}  // namespace

BOOL monoAppMainTaskSet()
{
    mainTask_f.store(OsThreadCurrent());
    if (monoAppRunSem_g == 0 && OsSemaphoreCreateCounting(0, &monoAppRunSem_g) != Success)
        return FALSE;
    if (wakeSem_f == 0 && OsSemaphoreCreateCounting(0, &wakeSem_f) != Success)
        return FALSE;
    return TRUE;
}

BOOL monoAppIsMainTask()
{
    const osObjectT main = mainTask_f.load();
    return main != 0 && main == OsThreadCurrent() ? TRUE : FALSE;
}

void monoAppIdleWordSet(uint32_t value)
{
    idleWord_f.store(value);
}

uint32_t monoAppIdleWordGet()
{
    return idleWord_f.load();
}

uint32_t monoAppWaitingWordGet()
{
    return waitingWord_f.load();
}

BOOL monoAppIdleWait()
{
    if (idleWord_f.load() != 1)
        return FALSE;
    waitingWord_f.store(1);
    bool slept = false;
    if (idleWord_f.load() == 1) {
        // Only the interrupt task that cleared the waiting word releases.
        BOOL released = FALSE;
        if (OsActivityOrSemaphoreWait(wakeSem_f, &released) != Success)
            threadHaltCaller();
        if (released != FALSE)
            return TRUE;
        slept = true;  // one of Main's activities completed
    }
    // Work came in meanwhile. If an activity claimed this sleep already,
    // its release is due: take it, so the next sleep is not cut short.
    if (waitingWord_f.exchange(0) == 0 && OsSemaphoreWait(wakeSem_f) != Success)
        threadHaltCaller();
    return slept ? TRUE : FALSE;
}

BOOL monoAppIdleWake()
{
    monoAppIntLock();
    idleWord_f.store(0);
    const bool claimed = waitingWord_f.exchange(0) == 1;
    if (claimed && OsSemaphoreRelease(wakeSem_f) != Success)
        threadHaltCaller();
    monoAppIntUnlock();
    return claimed ? TRUE : FALSE;
}
