// The granting side of the software watchdog: the watchdog records of the
// thread monitor's thread, the AddressSpace's suspension flag and the expiry
// handler.
#include "svr_sw_watchdog.h"

#include <atomic>

#include "svr_communication.h"
#include "utl_memory.h"
#include "utl_trap.h"

namespace {

// The watchdog exception: fatal trap 2.
constexpr uint32_t watchdogExceptionCode_f = OS_EXCEPTION_FATAL | UTL_TRAP_SW_WATCHDOG_TIMEOUT;

// Set while monitoring of this AddressSpace is suspended. Written by the
// granting thread, read by the expiry thread.
std::atomic<uint32_t> suspended_f{0};

// The expiry handler gets the watched task's identity packed in its
// argument, so it needs no record that could be freed under it.
static_assert(sizeof(uintptr_t) >= 2 * sizeof(uint32_t));
uintptr_t targetPack(uint32_t addressSpaceId, uint32_t taskUniqueId)
{
    return (static_cast<uintptr_t>(addressSpaceId) << 32) | taskUniqueId;
}

// Runs on the OS layer's expiry thread ("priority 252"). That thread is
// never the watched task, so the exception carries no record.
void watchdogExpired(uintptr_t target)
{
    if (suspended_f.load() != 0)
        return;
    const auto addressSpaceId = static_cast<uint32_t>(target >> 32);
    const auto taskUniqueId = static_cast<uint32_t>(target & 0xFFFFFFFFu);
    OsExceptionRaiseOnTask(addressSpaceId, taskUniqueId, watchdogExceptionCode_f, nullptr);
}

svrStatusT watchdogTableEnsure(svrThreadContextT *context)
{
    if (context->watchdogTable == nullptr)
        context->watchdogTable = UtlContainerSortedCreate(UtlCompareFirstWord);
    return context->watchdogTable != nullptr ? SVR_STATUS_SUCCESS : SVR_STATUS_RESOURCE_EXHAUSTED;
}

svrWatchdogT *watchdogFind(svrThreadContextT *context, svrHandleT watchdogHandle)
{
    if (context->watchdogTable == nullptr)
        return nullptr;
    return static_cast<svrWatchdogT *>(
        UtlContainerSortedGetByKey(context->watchdogTable, &watchdogHandle, UtlMatchFirstWord));
}

}  // namespace

svrStatusT SvrWatchdogCreate(uint32_t timeoutSeconds, osObjectT task, svrHandleT *watchdogHandle)
{
    if (timeoutSeconds == 0)
        return SVR_STATUS_PARAMETER_OUT_OF_RANGE;
    if (watchdogHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    const svrStatusT tableStatus = watchdogTableEnsure(context);
    if (tableStatus != SVR_STATUS_SUCCESS)
        return tableStatus;

    uint32_t addressSpaceId = 0;
    uint32_t taskUniqueId = 0;
    osErrorT error = OsTaskIdentityGet(task, &addressSpaceId, &taskUniqueId);
    if (error != Success)
        return SvrOsErrorKeep(context, error);

    auto *record = static_cast<svrWatchdogT *>(UtlMallocNoTrap(sizeof(svrWatchdogT)));
    if (record == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *record = svrWatchdogT{};
    const osTimeT timeout{static_cast<int32_t>(timeoutSeconds), 0};
    error = OsWatchdogCreate(&timeout, watchdogExpired, targetPack(addressSpaceId, taskUniqueId),
                             &record->watchdog);
    if (error != Success) {
        UtlFree(record);
        return SvrOsErrorKeep(context, error);
    }
    record->addressSpaceId = addressSpaceId;
    record->taskUniqueId = taskUniqueId;
    record->handle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_WATCHDOG, context->watchdogTable,
                                       UtlMatchFirstWord);
    if (UtlContainerSortedAdd(context->watchdogTable, record) != UTL_CONTAINER_STATUS_OK) {
        OsObjectClose(record->watchdog);
        UtlFree(record);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *watchdogHandle = record->handle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrWatchdogDelete(svrHandleT watchdogHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    if (context->watchdogTable == nullptr)
        return SVR_STATUS_SUCCESS;
    auto *record = static_cast<svrWatchdogT *>(
        UtlContainerSortedRemoveByKey(context->watchdogTable, &watchdogHandle, UtlMatchFirstWord));
    if (record == nullptr)
        return SVR_STATUS_SUCCESS;
    OsObjectClose(record->watchdog);
    UtlFree(record);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrWatchdogSend(svrHandleT transactionHandle, svrHandleT watchdogHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    osObjectT connection = 0;
    const svrStatusT status = SvrCommServerReplyConnectionGet(transactionHandle, &connection);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const svrWatchdogT *record = watchdogFind(context, watchdogHandle);
    if (record == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    osObjectT link = 0;
    const osErrorT error = OsWatchdogLinkCreate(record->watchdog, &link);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    // The receiver gets its own link; ours is closed whatever the outcome.
    const osErrorT passError = OsConnectionSendObject(connection, link);
    OsObjectClose(link);
    if (passError != Success) {
        context->lastOsError = passError;
        SvrCommServerChannelLostMark(transactionHandle);
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    }
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrWatchdogsSuspend()
{
    suspended_f.store(1);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrWatchdogsResume()
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context != nullptr && context->watchdogTable != nullptr) {
        utlContainerIteratorT iterator;
        UtlContainerSortedIteratorCreate(&iterator, context->watchdogTable, UTL_ITERATOR_FORWARD);
        while (auto *record =
                   static_cast<svrWatchdogT *>(UtlContainerSortedIteratorNext(&iterator)))
            RefreshWatchdog(record->watchdog);
        UtlContainerSortedIteratorRelease(&iterator);
    }
    suspended_f.store(0);
    return SVR_STATUS_SUCCESS;
}

BOOL SvrWatchdogsActive() { return suspended_f.load() == 0 ? TRUE : FALSE; }
