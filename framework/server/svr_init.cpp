// Thread contexts: creation, the task key through which a thread finds its
// own, and the handles a thread hands out.
#include <cstring>

#include "svr_context.h"
#include "svr_init_int.h"
#include "svr_timer.h"
#include "utl_container.h"
#include "utl_memory.h"
#include "utl_trap.h"

osTaskKeyT svrThreadKeyPt_g = 0;

namespace {

// The context the thread's task key holds, as the framework set it there:
// every framework call looks its thread's context up, so the look-up is one
// load rather than a call through the task key.
constinit thread_local svrThreadContextT *threadContext_t = nullptr;

constexpr uint32_t handleSerialLimit_f = 0x01000000;
constexpr uint32_t taskSettingValue_f = 1;

svrStatusT tablesCreate(svrThreadContextT *context)
{
    utlContainerT **keyed[] = {
        &context->componentTable,
        &context->clientChannelTable,
        &context->managementConnectionTable,
        &context->serverTransactionTable,
        &context->notificationTable,
        &context->messageTable,
        &context->deviceChannelTable,
        &context->serverSpecificEventTable,
        &context->semaphoreEventTable,
        &context->client.interfaceConnectionTable,
        &context->client.channelTable,
        &context->client.transactionTable,
        &context->client.subscriptionTable,
    };
    BOOL complete = TRUE;
    for (utlContainerT **table : keyed) {
        *table = UtlContainerSortedCreate(UtlCompareFirstWord);
        complete = complete && *table != nullptr;
    }
    // Events are kept by address.
    context->eventTable = UtlContainerSortedCreate(nullptr);
    if (!complete || context->eventTable == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    return SVR_STATUS_SUCCESS;
}

}  // namespace

osErrorT SvrThreadKeyEnsure()
{
    // Created once, by the first caller; a function-local static is checked
    // with one load afterwards (every look-up of the thread's context
    // passes here).
    static const osErrorT error = [] {
        const osErrorT created = OsTaskKeyCreate(&svrThreadKeyPt_g);
        return created == ResourceAlreadyExists ? Success : created;
    }();
    return error;
}

uint32_t SvrContextCompare(const void *item, const void *otherItem)
{
    const uint32_t left = static_cast<const svrThreadContextT *>(item)->threadHandle;
    const uint32_t right = static_cast<const svrThreadContextT *>(otherItem)->threadHandle;
    if (left == right)
        return UTL_COMPARE_EQUAL;
    return left > right ? UTL_COMPARE_GREATER : UTL_COMPARE_LESS;
}

uint32_t SvrContextMatch(const void *item, const void *key)
{
    const uint32_t left = static_cast<const svrThreadContextT *>(item)->threadHandle;
    const uint32_t right = *static_cast<const uint32_t *>(key);
    if (left == right)
        return UTL_COMPARE_EQUAL;
    return left > right ? UTL_COMPARE_GREATER : UTL_COMPARE_LESS;
}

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

osErrorT SvrThreadContextSet(svrThreadContextT *context)
{
    const osErrorT error = SetTaskKey(svrThreadKeyPt_g, context);
    if (error == Success)
        threadContext_t = context;
    return error;
}

svrThreadContextT *SvrThreadContextGet()
{
    return threadContext_t;
}

svrStatusT SvrThreadContextCreate(osObjectT task, const char *name, uint32_t priority,
                                  uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                  uint32_t overflowLimit, uint32_t kind,
                                  svrThreadContextT **contextOut)
{
    auto *context = static_cast<svrThreadContextT *>(UtlMallocNoTrap(sizeof(svrThreadContextT)));
    if (context == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    std::memset(context, 0, sizeof(*context));

    osErrorT error = OsTaskIdentificationSet(task, reinterpret_cast<uintptr_t>(context));
    if (error == Success)
        error = OsThreadIdGet(task, &context->threadHandle);
    if (error == Success)
        error = OsTaskSettingSet(task, taskSettingValue_f);
    if (error != Success) {
        OsTaskIdentificationSet(task, 0);
        UtlFree(context);
        return SVR_STATUS_OS_ERROR;
    }

    context->task = task;
    SvrNameCopy(context->name, name);
    context->kind = kind;
    context->priority = priority;
    context->watchdogSeconds = watchdogSeconds;

    svrStatusT status = tablesCreate(context);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrInterruptRxQueueCreate(context, rxQueueLength, overflowLimit);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrTimerControlInitialise(context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    *contextOut = context;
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
