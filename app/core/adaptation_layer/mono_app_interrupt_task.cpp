// The task "interrupt": waits for the interrupt devices and the 20 ms
// alarm, and serves each under the interrupt lock. Main's idle sleep is
// woken once the activity is served and the lock released: woken earlier,
// Main would only wait for the lock, one more sleep and wake-up per
// interrupt on its way to the work the handler queued.
#include <array>

#include "mono.h"
#include "mono_app_int_table.h"
#include "os.h"
#include "shim_thread.h"
#include "svr_context.h"
#include "svr_event.h"
#include "utl_trap.h"

monoAppInterruptTaskT monoAppInterruptTask_g = {};

namespace {

constexpr char TASK_NAME[] = "interrupt";
// Above Main and the application threads (127): handlers and the tick
// pre-empt them, but wait for the interrupt lock.
constexpr uint32_t TASK_PRIORITY = 200;
// The task needs little of its own, but a host thread's stack also carries
// the framework's registration and the C library's signal frames: 4 KB is
// below what the host gives a thread at all.
constexpr size_t TASK_STACK_SIZE = 64 * 1024;
// 20 ms: 0x051EB851 / 2^32 of a second, which the clock rounds up to
// exactly 20,000,000 ns.
constexpr osTimeT TICK_PERIOD = {0, 0x051EB851};

// The framework registration's report.
constexpr char REGISTER_EXPRESSION[] = "SvrNonFrameworkThreadRegister( 0, 0, 0, NULL )";
constexpr char REGISTER_SOURCE[] = "mono_app_main";
constexpr uint32_t REGISTER_LINE = 761;

// Pending identifiers fetched from a device at a time.
constexpr uint32_t PENDING_SLOTS = 4;

osObjectT alarmActivity_f = 0;

// Takes the identifiers the device has queued, so that its wait completes
// again only for the next interrupt.
void Acknowledge(const monoAppInterruptT &entry)
{
    std::array<uint32_t, PENDING_SLOTS> pending{};
    osBufferT buffer{OS_BUFFER_COPY, pending.data(), sizeof pending, 0};
    do {
        buffer.transferred = 0;
        if (OsIoDeviceBufferRead(entry.object, 0, OS_IODEVICE_SELECT_INTERRUPTS, &buffer) !=
            Success)
            monoAppHaltCaller();
    } while (buffer.transferred == sizeof pending);
}

// The task's own activities are the alarm and the interrupt entries; any
// other completion is an event the framework armed on this thread.
bool FrameworkEventIs(uintptr_t activityId)
{
    return activityId != MONO_APP_ALARM_ACTIVITY_ID &&
           (activityId < MONO_APP_INTERRUPT_ACTIVITY_BASE ||
            activityId >= MONO_APP_INTERRUPT_ACTIVITY_BASE + MONO_APP_INTERRUPT_MAX);
}

void InterruptServe(uintptr_t activityId)
{
    monoAppInterruptTableT &table = monoAppInterruptTable_g;
    const uintptr_t index = activityId - MONO_APP_INTERRUPT_ACTIVITY_BASE;
    if (activityId < MONO_APP_INTERRUPT_ACTIVITY_BASE || index >= table.count.load())
        monoAppHaltCaller();
    const monoAppInterruptT &entry = table.entries[index];
    Acknowledge(entry);
    if (entry.handler != nullptr)
        entry.handler();
    if (entry.argHandler != nullptr)
        entry.argHandler(entry.argument);
    // The enable is posted: the device takes it before any later command
    // of this process, and the task does not hold the interrupt lock (which
    // the woken main loop is about to ask for) through a round trip to the
    // kernel. An attached device has no refusal to report.
    if (OsAsyncWait(entry.object, entry.activity) != Success ||
        OsIoDeviceRegisterPost(entry.object, MONO_APP_INTERRUPT_ENABLE, 0) != Success)
        monoAppHaltCaller();
}

void AlarmArm()
{
    if (OsAsyncWait(monoAppInterruptTask_g.clock, alarmActivity_f) != Success)
        monoAppHaltCaller();
}

}  // namespace

void monoAppInterruptTask(uintptr_t)
{
    const svrStatusT registered = SvrNonFrameworkThreadRegister(0, 0, 0, nullptr);
    if (registered != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus(REGISTER_EXPRESSION, registered, REGISTER_SOURCE, REGISTER_LINE);
    SvrNonFrameworkThreadInitialised();
    if (OsActivityCreate(OsThreadCurrent(), MONO_APP_ACTIVITY_PRIORITY, FALSE,
                         MONO_APP_ALARM_ACTIVITY_ID, &alarmActivity_f) != Success)
        monoAppHaltCaller();
    AlarmArm();
    for (;;) {
        uintptr_t activityId = 0;
        osErrorT completion = Success;
        if (OsActivityWaitAny(&activityId, &completion) != Success)
            monoAppHaltCaller();
        if (FrameworkEventIs(activityId)) {
            // The framework's own events of this thread, its unload among them.
            uint32_t handled = 0;
            SvrEventDispatch(activityId, completion, &handled);
            continue;
        }
        if (completion != Success)
            monoAppHaltCaller();
        monoAppIntLock();
        if (activityId == MONO_APP_ALARM_ACTIVITY_ID) {
            monoAppTick();
            AlarmArm();
        } else {
            InterruptServe(activityId);
        }
        monoAppIntUnlock();
        monoAppIdleWake();
    }
}

void monoAppInterruptTaskStart()
{
    monoAppInterruptTaskT &objects = monoAppInterruptTask_g;
    monoAppInterruptTable_g.count.store(0);
    if (OsClockCreate(&objects.clock) != Success ||
        OsClockAlarmSet(objects.clock, TRUE, &TICK_PERIOD, &TICK_PERIOD) != Success ||
        OsTaskCreate(monoAppInterruptTask, 0, TASK_PRIORITY, TASK_STACK_SIZE, TASK_NAME,
                     &objects.task) != Success ||
        OsTaskRun(objects.task) != Success)
        monoAppHaltCaller();
}
