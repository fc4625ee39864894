// Stopping AddressSpaces: one of them to reinstall it, or every application
// AddressSpace to restart the unit. A stop asks each thread to stop and
// completes when the last one deregisters or when the 1500 ms stop timer
// expires; completion unloads the AddressSpace and runs the stop callback.
#include "sms_table.h"
#include "svr_context.h"
#include "tms_api.h"
#include "utl_memory.h"
#include "utl_string.h"
#include "utl_trap.h"

// The stop under way: its mode and the AddressSpaces whose stops have not
// completed yet.
struct smsStopStateT {
    uint32_t mode;
    uint32_t pending;
};

// How long a completed stop waits for the AddressSpace's process to end
// after asking it, before the stop timer kills it, and how often it looks.
static constexpr uint32_t SMS_UNLOAD_END_WAIT_MS = 100;
static constexpr uint32_t SMS_UNLOAD_END_POLL_MS = 10;
static smsStopStateT smsStop_f = {SMS_STOP_MODE_NONE, 0};

static void smsReboot_f(uint32_t reason) { SmsRebootWithReason(reason); }

static constexpr smsStopOpsT smsStopOwnOps_f = {SmsImageReinstall, smsReboot_f};
static const smsStopOpsT *smsStopOps_f = &smsStopOwnOps_f;

void SmsStopOpsSet(const smsStopOpsT *ops) { smsStopOps_f = ops != nullptr ? ops : &smsStopOwnOps_f; }

void SmsStopStateReset() { smsStop_f = {SMS_STOP_MODE_NONE, 0}; }

BOOL SmsThreadStopAsk(const smsThreadEntryT *thread)
{
    return thread->unloadSemaphore != 0 && OsSemaphoreRelease(thread->unloadSemaphore) == Success;
}

static void smsStopTimerStart_f(smsAddressSpaceEntryT *entry)
{
    BOOL running = FALSE;
    smsSvrApiPt_g->timers.TimerIsRunning(entry->stopTimer, &running);
    if (!running && smsSvrApiPt_g->timers.TimerStart(entry->stopTimer) != SVR_STATUS_SUCCESS)
        UtlTrap(UTL_TRAP_API_ERROR);
}

// Asks every thread of the entry to stop; threads that are gone are dropped.
static void smsEntryStop_f(smsAddressSpaceEntryT *entry, smsStopCallbackT callback)
{
    entry->stopCallback = callback;
    utlContainerIteratorT iterator;
    UtlContainerListIteratorCreate(&iterator, entry->threads, UTL_ITERATOR_FORWARD);
    while (auto *thread = static_cast<smsThreadEntryT *>(UtlContainerListIteratorNext(&iterator))) {
        if (!SmsThreadStopAsk(thread)) {
            UtlContainerListIteratorRemoveCurrent(&iterator);
            SmsThreadEntryFree(thread);
        }
    }
    UtlContainerListIteratorRelease(&iterator);
    if (UtlContainerListCount(entry->threads) == 0)
        SmsStopComplete(entry, FALSE);
    else
        smsStopTimerStart_f(entry);
}

uint32_t SmsStopRefusedCheck(uint32_t mode, const smsAddressSpaceEntryT *entry)
{
    if (smsStop_f.mode != SMS_STOP_MODE_NONE &&
        (mode == SMS_STOP_MODE_REBOOT || smsStop_f.mode == SMS_STOP_MODE_REBOOT))
        return SMS_STOP_STATUS_IN_PROGRESS;
    if (entry != nullptr && smsStop_f.mode == SMS_STOP_MODE_RESTART && entry->stopCallback != nullptr)
        return SMS_STOP_STATUS_IN_PROGRESS;
    return 0;
}

// Mode 4: every entry outside the system image. The kernel ("system", whose
// thread runs this) and the thread monitor (which keeps the hardware
// watchdog alive) go on until the reboot. Each entry is counted before any
// is stopped, since a stop may complete at once.
static void smsApplicationsStop_f(smsStopCallbackT callback)
{
    utlContainerT *toStop = UtlContainerListCreate();
    for (smsAddressSpaceEntryT *entry = SmsAddressSpaceNext(nullptr); entry != nullptr;
         entry = SmsAddressSpaceNext(entry))
        if (!entry->inSystemImage)
            UtlContainerListAddTail(toStop, entry);
    smsStop_f.pending = UtlContainerListCount(toStop);
    if (smsStop_f.pending == 0) {
        UtlContainerListDestroy(toStop);
        smsStopOps_f->Reboot(SMS_REBOOT_REASON_RESTART);
        return;
    }
    while (auto *entry = static_cast<smsAddressSpaceEntryT *>(UtlContainerListRemoveHead(toStop)))
        smsEntryStop_f(entry, callback);
    UtlContainerListDestroy(toStop);
}

uint32_t SmsStopRequest(uint32_t mode, smsAddressSpaceEntryT *entry, smsStopCallbackT callback)
{
    if (mode == SMS_STOP_MODE_RESTART && (entry == nullptr || entry->inSystemImage))
        return SMS_STOP_STATUS_NOT_FOUND;
    const uint32_t refused = SmsStopRefusedCheck(mode, entry);
    if (refused != 0)
        return refused;
    smsStop_f.mode = mode;
    if (mode == SMS_STOP_MODE_RESTART) {
        ++smsStop_f.pending;
        smsEntryStop_f(entry, callback);
    } else {
        smsApplicationsStop_f(callback);
    }
    return 0;
}

// Unloads the AddressSpace under its loader name, its first 20 characters
// in lower case. Without force its process is asked to end and gets a short
// while to do so; WouldBlock when it still runs.
static osErrorT smsUnload_f(const char *name, BOOL force)
{
    char loaderName[OS_LOADER_NAME_MAX + 1];
    UtlStringCopyBounded(loaderName, name, OS_LOADER_NAME_MAX);
    UtlStringToLower(loaderName);
    osErrorT status = OsLoaderUnload(loaderName, force);
    for (uint32_t waited = 0; status == WouldBlock && waited < SMS_UNLOAD_END_WAIT_MS;
         waited += SMS_UNLOAD_END_POLL_MS) {
        UtlSleepMilliseconds(SMS_UNLOAD_END_POLL_MS);
        status = OsLoaderUnload(loaderName, FALSE);
    }
    return status;
}

void SmsStopComplete(smsAddressSpaceEntryT *entry, BOOL force)
{
    const osErrorT unloaded = smsUnload_f(entry->name, force);
    if (unloaded == WouldBlock) {
        // Its process was asked to end and has not yet: the stop timer
        // finishes the unload, killing what is left.
        entry->unloadWaiting = TRUE;
        smsStopTimerStart_f(entry);
        return;
    }
    // A process that ended by itself was reaped by the loader already and is
    // no longer known to it: that is an AddressSpace unloaded as well.
    if (unloaded != Success && unloaded != AddressSpaceNotFound) {
        UtlTrap(UTL_TRAP_API_ERROR);
        return;
    }
    SvrInitialisedAddrSpaceWithdraw();
    TmsAddressSpaceUnloaded(entry->name);
    const smsStopCallbackT callback = entry->stopCallback;
    char name[SMS_ADDRESS_SPACE_NAME_MAX + 1];
    UtlStringCopyBounded(name, entry->name, SMS_ADDRESS_SPACE_NAME_MAX);
    SmsAddressSpaceEntryDestroy(entry);
    if (callback != nullptr)
        callback(name);
}

void SmsStopCompletion(const char *name)
{
    switch (smsStop_f.mode) {
    case SMS_STOP_MODE_RESTART:
        if (smsStopOps_f->Reinstall(name) != 0)
            UtlTrap(UTL_TRAP_SW_MANAGEMENT_ERROR);
        if (smsStop_f.pending > 0)
            --smsStop_f.pending;
        if (smsStop_f.pending == 0)
            smsStop_f.mode = SMS_STOP_MODE_NONE;
        break;
    case SMS_STOP_MODE_REBOOT:
        if (smsStop_f.pending > 0)
            --smsStop_f.pending;
        if (smsStop_f.pending == 0)
            smsStopOps_f->Reboot(SMS_REBOOT_REASON_RESTART);
        break;
    default:
        break;
    }
}
