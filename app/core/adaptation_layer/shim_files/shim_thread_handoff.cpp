// The hand-off between Main and the four threads. Each side releases the
// other's semaphore and then waits on its own, so exactly one side runs.
// Main's run semaphore is released by the threads' yields only; the
// interrupt task wakes Main's idle sleep through a semaphore of its own
// (shim_thread_idle.cpp), so a resume cannot be satisfied by a wake-up.
#include "mono.h"
#include "shim_thread_int.h"

namespace {

// TRUE when the calling task is the thread `record` describes.
bool CallerOwns(const threadRecordT *record)
{
    threadSlotT *slot = threadSlotCurrent();
    return slot != nullptr && slot->record.load(std::memory_order_acquire) == record;
}

// A record of none of the four threads is a caller's fault beyond repair.
void CheckKnown(const threadRecordT *record)
{
    if (record == nullptr || threadSlotOf(record->moduleId) == nullptr)
        threadHaltCaller();
}

}  // namespace

BOOL threadStartWait(threadRecordT *record)
{
    CheckKnown(record);
    if (!CallerOwns(record))
        return FALSE;
    if (OsSemaphoreWait(record->runSem) != Success)
        threadHaltCaller();
    return TRUE;
}

BOOL threadResume(threadRecordT *record)
{
    if (!monoAppIsMainTask())
        threadHaltCaller();
    CheckKnown(record);
    if (OsSemaphoreRelease(record->runSem) != Success)
        threadHaltCaller();
    if (OsSemaphoreWait(monoAppRunSem_g) != Success)
        threadHaltCaller();
    return TRUE;
}

BOOL threadYield(threadRecordT *record)
{
    CheckKnown(record);
    // Work that yields also runs on Main (the boot configuration, a display
    // started there) and on other threads: there it just goes on.
    if (!CallerOwns(record))
        return FALSE;
    if (OsSemaphoreRelease(monoAppRunSem_g) != Success)
        threadHaltCaller();
    if (OsSemaphoreWait(record->runSem) != Success)
        threadHaltCaller();
    return TRUE;
}

BOOL threadYieldCurrent()
{
    threadSlotT *slot = threadSlotCurrent();
    if (slot == nullptr) {
        if (!monoAppIsMainTask())
            monoAppAssertFail(MONO_APP_ASSERT_FATAL, "shim_thread", __LINE__);
        return FALSE;
    }
    return threadYield(slot->record.load(std::memory_order_acquire));
}
