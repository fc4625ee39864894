// Thread contexts: creation, the task key through which a thread finds its
// own, and the handles a thread hands out.
#include <cstring>
#include <mutex>

#include "svr_context.h"
#include "svr_timer.h"
#include "utl_container.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_private";

osTaskKeyT svrThreadKeyPt_g = 0;

namespace {

constexpr uint32_t handleSerialLimit_f = 0x01000000;
constexpr uint32_t taskSettingValue_f = 1;

std::once_flag threadKeyOnce_f;
osErrorT threadKeyError_f = Success;

// Makes sure the task key exists; "already exists" counts as success.
osErrorT threadKeyEnsure()
{
    std::call_once(threadKeyOnce_f, [] {
        const osErrorT error = OsTaskKeyCreate(&svrThreadKeyPt_g);
        threadKeyError_f = error == ResourceAlreadyExists ? Success : error;
    });
    return threadKeyError_f;
}

svrStatusT tablesCreate(svrThreadContextT *context)
{
    context->eventTable = UtlContainerSortedCreate(nullptr);
    context->messageTable = UtlContainerSortedCreate(UtlCompareFirstWord);
    context->deviceChannelTable = UtlContainerSortedCreate(UtlCompareFirstWord);
    context->semaphoreEventTable = UtlContainerSortedCreate(UtlCompareFirstWord);
    if (context->eventTable == nullptr || context->messageTable == nullptr ||
        context->deviceChannelTable == nullptr || context->semaphoreEventTable == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    return SVR_STATUS_SUCCESS;
}

}  // namespace

void SvrNameCopy(char (&field)[SVR_THREAD_NAME_MAX + 1], const char *name)
{
    size_t length = 0;
    while (length < SVR_THREAD_NAME_MAX && name[length] != '\0')
        ++length;
    std::memcpy(field, name, length);
    field[length] = '\0';
}

svrStatusT SvrOsErrorKeep(svrThreadContextT *context, osErrorT error)
{
    if (context != nullptr)
        context->lastOsError = error;
    return SVR_STATUS_OS_ERROR;
}

svrThreadContextT *SvrThreadContextGet()
{
    if (threadKeyEnsure() != Success)
        return nullptr;
    svrThreadContextT *threadContextPt = nullptr;
    UTL_ASSERT_OS(GetTaskKey( svrThreadKeyPt_g, (void **)&threadContextPt ));
    return threadContextPt;
}

svrStatusT SvrThreadAdopt(uint32_t kind)
{
    const osErrorT keyError = threadKeyEnsure();
    if (keyError != Success)
        return SVR_STATUS_OS_ERROR;
    if (SvrThreadContextGet() != nullptr)
        return SVR_STATUS_THREAD_ALREADY_REGISTERED;

    auto *context = static_cast<svrThreadContextT *>(UtlMallocNoTrap(sizeof(svrThreadContextT)));
    if (context == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    std::memset(context, 0, sizeof(*context));

    const osObjectT task = OsThreadCurrent();
    char name[SVR_THREAD_NAME_MAX + 1] = {};
    osErrorT error = OsTaskIdentificationSet(task, reinterpret_cast<uintptr_t>(context));
    if (error == Success)
        error = OsThreadIdGet(task, &context->threadHandle);
    if (error == Success)
        error = OsTaskSettingSet(task, taskSettingValue_f);
    if (error == Success)
        error = OsTaskNameGet(task, name, sizeof(name));
    if (error == Success)
        error = OsTaskPriorityGet(task, &context->priority);
    if (error != Success) {
        OsTaskIdentificationSet(task, 0);
        UtlFree(context);
        return SVR_STATUS_OS_ERROR;
    }

    context->task = task;
    context->kind = kind;
    SvrNameCopy(context->name, name);

    svrStatusT status = tablesCreate(context);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrTimerControlInitialise(context);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    error = SetTaskKey(svrThreadKeyPt_g, context);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    context->initialised = 1;
    return SVR_STATUS_SUCCESS;
}

svrHandleT SvrHandleAllocate(svrThreadContextT *context, uint32_t type, utlContainerT *table,
                             utlCompareFuncT match)
{
    svrHandleT candidate = 0;
    for (uint32_t tries = 0; tries < handleSerialLimit_f; ++tries) {
        context->handleSerial += 1;
        if (context->handleSerial >= handleSerialLimit_f)
            context->handleSerial = 1;
        candidate = (type << 24) | context->handleSerial;
        if (table == nullptr || UtlContainerSortedGetByKey(table, &candidate, match) == nullptr)
            return candidate;
    }
    // Every serial is in use: the table cannot take another object.
    UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    return 0;
}
