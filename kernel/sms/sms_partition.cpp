// The partition table and the unload hand-shake: threads register their
// unload semaphores; a partition stop or a unit restart releases them, waits
// for every thread's ready report and then has the launcher restart the unit.
#include <mutex>

#include "char_session.h"
#include "sms_server_int.h"
#include "utl_string.h"
#include "utl_trap.h"

smsPartitionEntryT smsPartitions_g[SMS_PARTITIONS_MAX];
uint32_t smsPartitionCount_g = 0;

// Guards the table against SmsAddressSpaceEnter from the start-up thread.
static std::mutex smsPartitionLock_f;
// A stop or restart is under way: the unit restarts once it completes.
static BOOL smsRestartPending_f = FALSE;
static svrHandleT smsUnloadTimer_f = 0;
// How long the stopped threads get to report ready before the unit restarts
// without them (a partition whose process died never answers).
static constexpr uint64_t SMS_UNLOAD_WAIT_MS = 10000;

static void smsThreadEntryClose_f(smsThreadEntryT *thread)
{
    OsObjectClose(thread->task);
    OsObjectClose(thread->unloadSemaphore);
}

static smsPartitionEntryT *smsPartitionFind_f(const char *name)
{
    for (uint32_t i = 0; i < smsPartitionCount_g; ++i)
        if (UtlStringCaseEqual(smsPartitions_g[i].name, name))
            return &smsPartitions_g[i];
    return nullptr;
}

// The partition of that name for the process: an entry of an earlier
// process of the same name is emptied first. nullptr when the table is full.
static smsPartitionEntryT *smsPartitionEnter_f(const char *name, uint32_t addressSpaceId)
{
    smsPartitionEntryT *partition = smsPartitionFind_f(name);
    if (partition == nullptr) {
        if (smsPartitionCount_g == SMS_PARTITIONS_MAX)
            return nullptr;
        partition = &smsPartitions_g[smsPartitionCount_g++];
        *partition = {};
        UtlStringCopyBounded(partition->name, name, SMS_PARTITION_NAME_SIZE - 1);
    }
    if (partition->addressSpaceId != addressSpaceId) {
        for (uint32_t i = 0; i < partition->threadCount; ++i)
            smsThreadEntryClose_f(&partition->threads[i]);
        partition->threadCount = 0;
        partition->stopping = FALSE;
        partition->addressSpaceId = addressSpaceId;
    }
    return partition;
}

void SmsAddressSpaceEnter(const char *name, uint32_t addressSpaceId)
{
    const std::lock_guard<std::mutex> lock(smsPartitionLock_f);
    smsPartitionEnter_f(name, addressSpaceId);
}

void SmsUnloadRegisterHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    char name[SMS_PARTITION_NAME_SIZE] = "";
    BOOL inSystemImage = FALSE;
    osObjectT addressSpace = 0;
    smsThreadEntryT thread{};
    svrStatusT status = msg.MsgRemoveStringBounded(request, name, sizeof name);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveBoolean(request, &inSystemImage);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveOsObject(request, &addressSpace);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveOsObject(request, &thread.task);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveOsObject(request, &thread.unloadSemaphore);
    SmsRequestEnd(transaction, request);

    uint32_t addressSpaceId = 0;
    uint32_t unused = 0;
    if (status == SVR_STATUS_SUCCESS &&
        (OsTaskIdentityGet(addressSpace, &addressSpaceId, &unused) != Success ||
         OsTaskIdentityGet(thread.task, &unused, &thread.taskUniqueId) != Success))
        status = SVR_STATUS_INVALID_PARAMETER;
    if (addressSpace != 0)
        OsObjectClose(addressSpace);

    const std::lock_guard<std::mutex> lock(smsPartitionLock_f);
    smsPartitionEntryT *partition =
        status == SVR_STATUS_SUCCESS ? smsPartitionEnter_f(name, addressSpaceId) : nullptr;
    if (partition == nullptr || partition->threadCount == SMS_PARTITION_THREADS_MAX) {
        // A registration that cannot be kept is dropped; its thread is not
        // waited for at a stop.
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        smsThreadEntryClose_f(&thread);
        return;
    }
    partition->inSystemImage = inSystemImage;
    partition->threads[partition->threadCount++] = thread;
}

static uint32_t smsReadyPendingCount_f(const smsPartitionEntryT *partition)
{
    uint32_t pending = 0;
    for (uint32_t i = 0; i < partition->threadCount; ++i)
        pending += partition->threads[i].readyPending ? 1 : 0;
    return pending;
}

// The last step of a stop or restart: the launcher restarts the unit. The
// start-up console tells why.
static void smsUnitRestart_f(const char *reason)
{
    smsRestartPending_f = FALSE;
    charSessionT session{};
    CharSessionOpenStartup(&session);
    CharSessionPrintfDirect(&session, "system: %s, restarting the unit\r\n", reason);
    CharSessionClose(&session);
    if (OsUnitRestartRequest() != Success)
        UtlTrap(UTL_TRAP_SW_MANAGEMENT_ERROR);
}

// Restarts the unit once no stopping partition waits for a ready report.
static void smsStopCompleteCheck_f()
{
    if (!smsRestartPending_f)
        return;
    for (uint32_t i = 0; i < smsPartitionCount_g; ++i)
        if (smsPartitions_g[i].stopping && smsReadyPendingCount_f(&smsPartitions_g[i]) != 0)
            return;
    smsSvrApiPt_g->timers.TimerStop(smsUnloadTimer_f);
    smsUnitRestart_f("every thread unloaded");
}

static void smsUnloadTimeout_f(svrHandleT timer, uintptr_t argument)
{
    if (smsRestartPending_f) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        smsUnitRestart_f("unload not answered in time");
    }
}

// Releases the unload semaphore of each thread of the partition.
static void smsPartitionRelease_f(smsPartitionEntryT *partition)
{
    partition->stopping = TRUE;
    for (uint32_t i = 0; i < partition->threadCount; ++i) {
        smsThreadEntryT &thread = partition->threads[i];
        thread.readyPending = OsSemaphoreRelease(thread.unloadSemaphore) == Success;
    }
}

// Stops the named partition, or all of them for nullptr, then restarts the unit.
static void smsStopStart_f(const char *name)
{
    {
        const std::lock_guard<std::mutex> lock(smsPartitionLock_f);
        if (smsRestartPending_f)
            return;
        for (uint32_t i = 0; i < smsPartitionCount_g; ++i)
            if (name == nullptr || UtlStringCaseEqual(smsPartitions_g[i].name, name))
                smsPartitionRelease_f(&smsPartitions_g[i]);
        smsRestartPending_f = TRUE;
    }
    if (smsUnloadTimer_f == 0)
        smsSvrApiPt_g->timers.TimerCreate(SMS_UNLOAD_WAIT_MS, FALSE, smsUnloadTimeout_f, 0,
                                          &smsUnloadTimer_f);
    smsSvrApiPt_g->timers.TimerStart(smsUnloadTimer_f);
    smsStopCompleteCheck_f();
}

void SmsUnloadReadyHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    char name[SMS_PARTITION_NAME_SIZE] = "";
    valueT taskUniqueId = 0;
    svrStatusT status = msg.MsgRemoveStringBounded(request, name, sizeof name);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveValue(request, &taskUniqueId);
    SmsRequestEnd(transaction, request);
    if (status != SVR_STATUS_SUCCESS)
        return;
    {
        const std::lock_guard<std::mutex> lock(smsPartitionLock_f);
        smsPartitionEntryT *partition = smsPartitionFind_f(name);
        if (partition == nullptr)
            return;
        for (uint32_t i = 0; i < partition->threadCount; ++i)
            if (partition->threads[i].taskUniqueId == taskUniqueId)
                partition->threads[i].readyPending = FALSE;
    }
    smsStopCompleteCheck_f();
}

void SmsPartitionStopHandle(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_PARTITION_NAME_SIZE] = "";
    const svrStatusT status =
        smsSvrApiPt_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    SmsRequestEnd(transaction, request);
    BOOL known = FALSE;
    {
        const std::lock_guard<std::mutex> lock(smsPartitionLock_f);
        known = status == SVR_STATUS_SUCCESS && smsPartitionFind_f(name) != nullptr;
    }
    if (known)
        smsStopStart_f(name);
}

void SmsRestartHandle(svrHandleT transaction, svrHandleT request)
{
    SmsRequestEnd(transaction, request);
    smsStopStart_f(nullptr);
}

void SmsRestartWithConfigHandle(svrHandleT transaction, svrHandleT request)
{
    // A named configuration would be recorded as the temporary boot
    // configuration; this unit keeps no configuration files yet, so a
    // named one is not usable and the request does nothing.
    char name[SMS_FILE_NAME_SIZE] = "";
    const svrStatusT status =
        smsSvrApiPt_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    SmsRequestEnd(transaction, request);
    if (status == SVR_STATUS_NO_PARAMETER)
        smsStopStart_f(nullptr);
}
