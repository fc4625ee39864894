// The thread table, thread creation and the "which thread is calling" tests.
#include <array>
#include <new>

#include "mono.h"
#include "shim_thread_int.h"

namespace {

// Task names are kept whole: each fits the operating system's name length.
std::array<threadSlotT, THREAD_COUNT> threadTable_f{{
    {THREAD_MODULE_CLI, "CLI_Shell", {0}, {nullptr}},
    {THREAD_MODULE_GUI, "GUI_Agent", {0}, {nullptr}},
    {THREAD_MODULE_ENCO, "Encryption_Service", {0}, {nullptr}},
    {THREAD_MODULE_OSPF, "OSPF_Application", {0}, {nullptr}},
}};

}  // namespace

void threadHaltCaller()
{
    for (;;)
        OsTaskHalt(OsThreadCurrent());
}

threadSlotT *threadSlotOf(uint32_t moduleId)
{
    for (threadSlotT &slot : threadTable_f) {
        if (slot.moduleId == moduleId)
            return &slot;
    }
    return nullptr;
}

threadSlotT *threadSlotCurrent()
{
    const osObjectT current = OsThreadCurrent();
    if (current == 0)
        return nullptr;
    for (threadSlotT &slot : threadTable_f) {
        if (slot.task.load(std::memory_order_acquire) == current)
            return &slot;
    }
    return nullptr;
}

threadRecordT *threadCreate(uint32_t moduleId, osTaskEntryT entry, uint32_t stackSize,
                            threadRecordT **recordOut)
{
    threadSlotT *slot = threadSlotOf(moduleId);
    if (recordOut == nullptr || slot == nullptr || entry == nullptr)
        threadHaltCaller();

    // The record comes first so that the task gets it as its argument; the
    // task is created halted and runs only once everything is in place.
    auto *record = new (std::nothrow) threadRecordT{moduleId, 0, nullptr};
    if (record == nullptr)
        threadHaltCaller();
    if (OsSemaphoreCreateCounting(0, &record->runSem) != Success)
        threadHaltCaller();

    osObjectT task = 0;
    if (OsTaskCreate(entry, reinterpret_cast<uintptr_t>(record), THREAD_PRIORITY, stackSize,
                     slot->name, &task) != Success)
        threadHaltCaller();
    slot->task.store(task, std::memory_order_release);
    slot->record.store(record, std::memory_order_release);
    *recordOut = record;
    if (OsTaskRun(task) != Success)
        threadHaltCaller();
    return record;
}

BOOL threadIsCurrent(const threadRecordT *record)
{
    threadSlotT *slot = threadSlotCurrent();
    if (slot == nullptr) {
        if (monoAppIsMainTask())
            return FALSE;
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "shim_thread", __LINE__);
        return FALSE;
    }
    return record != nullptr && slot->record.load(std::memory_order_acquire) == record ? TRUE
                                                                                        : FALSE;
}
