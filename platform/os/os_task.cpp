// Tasks: pthreads created halted, run and halted through a futex gate.
// Halting another task sends it a real-time signal whose handler parks it
// until it is run again, so a task halts wherever it is.
#include "os_task.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "os_fd.h"
#include "os_futex.h"
#include "os_signal.h"

namespace {

// Linux code needs more stack than the sizes asked for by firmware tasks.
constexpr size_t OS_TASK_STACK_MIN = 256 * 1024;
// pthread_setname_np keeps 15 characters and a NUL.
constexpr size_t OS_THREAD_NAME_MAX = 15;

// Read by the halt signal handler: trivial, so no lazy initialisation runs
// inside the handler.
constinit thread_local osTaskRecordT *currentTask_f = nullptr;

// Keeps the calling thread's record alive and marks the thread finished when
// it ends. An adopted thread's number goes with it: nobody created that task
// to keep it.
struct osTaskHolderT {
    std::shared_ptr<osTaskRecordT> record;
    bool adopted = false;
    ~osTaskHolderT()
    {
        currentTask_f = nullptr;
        if (record == nullptr) {
            return;
        }
        osObjectT number;
        {
            std::lock_guard guard(record->lock);
            record->threadLive = false;
            number = record->number;
        }
        if (adopted) {
            OsObjectClose(number);
        }
    }
};
thread_local osTaskHolderT currentHolder_f;

void ParkWhileHalted(osTaskRecordT &task)
{
    while (task.gate.load() == 0) {
        OsFutexWait(&task.gate, 0, false);
    }
}

int HaltSignal()
{
    return SIGRTMIN + 3;
}

void HaltSignalHandler(int)
{
    int savedErrno = errno;
    osTaskRecordT *self = currentTask_f;
    if (self != nullptr) {
        ParkWhileHalted(*self);
    }
    errno = savedErrno;
}

void InstallHaltHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_handler = HaltSignalHandler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(HaltSignal(), &action, nullptr);
    });
}

void BindCurrent(std::shared_ptr<osTaskRecordT> record, bool adopted)
{
    currentTask_f = record.get();
    currentHolder_f.record = std::move(record);
    currentHolder_f.adopted = adopted;
}

void CopyName(char (&field)[OS_TASK_NAME_MAX + 1], const char *name)
{
    size_t length = name == nullptr ? 0 : ::strnlen(name, OS_TASK_NAME_MAX);
    std::memcpy(field, name == nullptr ? "" : name, length);
    field[length] = '\0';
}

void SetThreadName(pthread_t thread, const char *name)
{
    char shortName[OS_THREAD_NAME_MAX + 1] = {};
    std::memcpy(shortName, name, ::strnlen(name, OS_THREAD_NAME_MAX));
    ::pthread_setname_np(thread, shortName);
}

void *TaskStart(void *argument)
{
    auto *start = static_cast<std::shared_ptr<osTaskRecordT> *>(argument);
    std::shared_ptr<osTaskRecordT> record = std::move(*start);
    delete start;
    BindCurrent(record, false);
    // Every task can report a fault, also one caused by its stack overflowing.
    OsSignalStackPrepare();
    record->tid.store(static_cast<uint32_t>(::gettid()));
    record->tid.notify_all();
    ParkWhileHalted(*record);
    record->entry(record->argument);
    return nullptr;
}

osErrorT FindTask(osObjectT task, std::shared_ptr<osTaskRecordT> *record)
{
    return OsObjectFindKind(task, osKindT::Task, record);
}

}  // namespace

std::shared_ptr<osTaskRecordT> OsTaskCurrentRecord()
{
    if (currentHolder_f.record != nullptr) {
        return currentHolder_f.record;
    }
    auto record = std::make_shared<osTaskRecordT>();
    record->gate.store(1);
    record->tid.store(static_cast<uint32_t>(::gettid()));
    record->thread = ::pthread_self();
    record->threadLive = true;
    char hostName[OS_THREAD_NAME_MAX + 1] = {};
    if (::pthread_getname_np(record->thread, hostName, sizeof hostName) == 0) {
        CopyName(record->name, hostName);
    }
    if (OsObjectInstall(record, &record->number) != Success) {
        return nullptr;
    }
    BindCurrent(record, true);
    return record;
}

uint32_t OsAddressSpaceUniqueIdGet()
{
    return static_cast<uint32_t>(::getpid());
}

osErrorT OsTaskCreate(osTaskEntryT entry, uintptr_t argument, uint32_t priority,
                      size_t stackSize, const char *name, osObjectT *task)
{
    if (entry == nullptr || task == nullptr) {
        return IllegalParameter;
    }
    if (priority > OS_TASK_PRIORITY_MAX) {
        return IllegalPriority;
    }
    auto record = std::make_shared<osTaskRecordT>();
    record->entry = entry;
    record->argument = argument;
    record->priority = priority;
    CopyName(record->name, name);

    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, std::max(stackSize, OS_TASK_STACK_MIN));
    auto *start = new std::shared_ptr<osTaskRecordT>(record);
    pthread_t thread;
    int result;
    {
        std::lock_guard guard(record->lock);
        result = ::pthread_create(&thread, &attributes, TaskStart, start);
        if (result == 0) {
            record->thread = thread;
            record->threadLive = true;
        }
    }
    ::pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete start;
        return TaskCreateFailed;
    }
    SetThreadName(thread, record->name);
    // The thread publishes its id before it parks on the start gate.
    record->tid.wait(0);

    osObjectT number;
    osErrorT error = OsObjectInstall(record, &number);
    if (error != Success) {
        return error;  // the thread stays parked; nothing can run it
    }
    {
        std::lock_guard guard(record->lock);
        record->number = number;
    }
    *task = number;
    return Success;
}

osErrorT OsTaskRun(osObjectT task)
{
    std::shared_ptr<osTaskRecordT> record;
    osErrorT error = FindTask(task, &record);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(record->lock);
    if (!record->threadLive) {
        return TaskExited;
    }
    record->gate.store(1);
    OsFutexWakeAll(&record->gate, false);
    return Success;
}

osErrorT OsTaskHalt(osObjectT task)
{
    std::shared_ptr<osTaskRecordT> record;
    osErrorT error = FindTask(task, &record);
    if (error != Success) {
        return error;
    }
    if (record.get() == currentTask_f) {
        record->gate.store(0);
        ParkWhileHalted(*record);
        return Success;
    }
    InstallHaltHandler();
    std::lock_guard guard(record->lock);
    // Holding the lock keeps a live thread from finishing before the signal
    // is sent, so the pthread_t is still valid.
    if (!record->threadLive) {
        return TaskExited;
    }
    record->gate.store(0);
    int result = ::pthread_kill(record->thread, HaltSignal());
    return result == 0 ? Success : OsErrorFromErrno(result);
}

osObjectT OsThreadCurrent()
{
    std::shared_ptr<osTaskRecordT> record = OsTaskCurrentRecord();
    if (record == nullptr) {
        return 0;
    }
    std::lock_guard guard(record->lock);
    std::shared_ptr<osRecordT> held;
    if (OsObjectFind(record->number, &held) != Success || held != record) {
        // Its number was closed: give the task a new one.
        osObjectT number;
        if (OsObjectInstall(record, &number) != Success) {
            return 0;
        }
        record->number = number;
    }
    return record->number;
}

namespace {

// Runs `body` on the task's record under its lock.
template <typename Body>
osErrorT withTask(osObjectT task, Body body)
{
    std::shared_ptr<osTaskRecordT> record;
    const osErrorT error = FindTask(task, &record);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(record->lock);
    body(*record);
    return Success;
}

}  // namespace

osErrorT OsTaskNameGet(osObjectT task, char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0) {
        return IllegalParameter;
    }
    return withTask(task, [&](const osTaskRecordT &record) {
        size_t length = std::min(::strlen(record.name), size - 1);
        std::memcpy(buffer, record.name, length);
        buffer[length] = '\0';
    });
}

osErrorT OsTaskPriorityGet(osObjectT task, uint32_t *priority)
{
    if (priority == nullptr) {
        return IllegalParameter;
    }
    return withTask(task, [&](const osTaskRecordT &record) { *priority = record.priority; });
}

osErrorT OsTaskPrioritySet(osObjectT task, uint32_t priority)
{
    if (priority > OS_TASK_PRIORITY_MAX) {
        return IllegalPriority;
    }
    return withTask(task, [&](osTaskRecordT &record) { record.priority = priority; });
}

osErrorT OsThreadIdGet(osObjectT task, uint32_t *uniqueId)
{
    if (uniqueId == nullptr) {
        return IllegalParameter;
    }
    return withTask(task, [&](const osTaskRecordT &record) { *uniqueId = record.tid.load(); });
}

osErrorT OsTaskIdentificationSet(osObjectT task, uintptr_t word)
{
    return withTask(task, [&](osTaskRecordT &record) { record.identification = word; });
}

osErrorT OsTaskIdentificationGet(osObjectT task, uintptr_t *word)
{
    if (word == nullptr) {
        return IllegalParameter;
    }
    return withTask(task, [&](const osTaskRecordT &record) { *word = record.identification; });
}

osErrorT OsTaskSettingSet(osObjectT task, uint32_t value)
{
    return withTask(task, [&](osTaskRecordT &record) { record.setting = value; });
}

osErrorT OsTaskSettingGet(osObjectT task, uint32_t *value)
{
    if (value == nullptr) {
        return IllegalParameter;
    }
    return withTask(task, [&](const osTaskRecordT &record) { *value = record.setting; });
}
