// Framework threads and components: creation before and after the start,
// the start of the threads, the thread body, each thread's start-up and the
// registration of a thread the framework did not create.
#include "svr_addrspace.h"
#include "svr_api.h"
#include "svr_communication.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_init_int.h"
#include "svr_interface.h"
#include "svr_sw_watchdog.h"
#include "sms_interface.h"
#include "tms_api.h"
#include "utl_memory.h"
#include "utl_string.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_init";

namespace {

constexpr char threadMonitorThreadName_f[] = "Thread_Monitor";

// The entry of every task SvrThreadCreate makes.
void frameworkThreadBody(uintptr_t)
{
    UTL_ASSERT_SVR(SvrInitialiseThread());
    SvrThreadEventLoop();
}

svrThreadContextT *workerFind(svrThreadContextT *creator, uint32_t threadHandle)
{
    if (creator == nullptr || creator->workerThreadTable == nullptr)
        return nullptr;
    return static_cast<svrThreadContextT *>(
        UtlContainerSortedGetByKey(creator->workerThreadTable, &threadHandle, SvrContextMatch));
}

// The thread a new component goes to: a pending thread before the start, a
// worker of the caller after it (version 2 only).
svrThreadContextT *componentThreadFind(uint32_t threadHandle, uint32_t apiVersion)
{
    if (!SvrThreadsStarted()) {
        utlContainerT *pending = SvrPendingThreadsGet();
        if (pending == nullptr)
            return nullptr;
        return static_cast<svrThreadContextT *>(
            UtlContainerSortedGetByKey(pending, &threadHandle, SvrContextMatch));
    }
    if (apiVersion != SVR_API_VERSION_2)
        return nullptr;
    return workerFind(SvrThreadContextGet(), threadHandle);
}

svrStatusT componentCreate(uint32_t apiVersion, uint32_t threadHandle, const char *name,
                           uint32_t version, const svrRequiredInterfaceT *requiredInterface,
                           svrHandleT *componentHandle)
{
    if (name == nullptr || name[0] == '\0' || requiredInterface == nullptr ||
        requiredInterface->OnStartup == nullptr)
        return SVR_STATUS_INVALID_PARAMETER;
    if (componentHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = componentThreadFind(threadHandle, apiVersion);
    if (context == nullptr)
        return SVR_STATUS_INVALID_HANDLE;

    auto *component = static_cast<svrComponentT *>(UtlMallocNoTrap(sizeof(svrComponentT)));
    if (component == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *component = {};
    component->apiVersion = apiVersion;
    component->handle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_COMPONENT,
                                          context->componentTable, UtlMatchFirstWord);
    SvrNameCopy(component->name, name);
    component->version = version;
    component->requiredInterface = requiredInterface;
    component->threadContextPt = context;
    component->transactionHandlerTable = UtlContainerSortedCreate(UtlCompareFirstWord);
    if (component->transactionHandlerTable == nullptr) {
        UtlFree(component);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }

    svrStatusT status = SvrIfaceComponentPublish(component);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrContainerStatusConvert(UtlContainerSortedAdd(context->componentTable, component));
    if (status != SVR_STATUS_SUCCESS)
        return status;
    *componentHandle = component->handle;
    return SVR_STATUS_SUCCESS;
}

// Arms the management receive of every component of the thread.
svrStatusT managementEventsActivate(svrThreadContextT *context)
{
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->managementConnectionTable, UTL_ITERATOR_FORWARD);
    svrStatusT status = SVR_STATUS_SUCCESS;
    while (auto *record = static_cast<svrMgmtRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        status = SvrMsgReceiveAsynchronous(record->event, SVR_COMM_METHOD_COPY);
        if (status != SVR_STATUS_SUCCESS)
            break;
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return status;
}

void componentsRegisterWithMonitor(svrThreadContextT *context)
{
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->componentTable, UTL_ITERATOR_FORWARD);
    while (auto *component = static_cast<svrComponentT *>(UtlContainerSortedIteratorNext(&iterator)))
        TmsServerComponentRegister(component->name, context->watchdogSeconds);
    UtlContainerSortedIteratorRelease(&iterator);
}

void componentsStart(svrThreadContextT *context)
{
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->componentTable, UTL_ITERATOR_FORWARD);
    while (auto *component = static_cast<svrComponentT *>(UtlContainerSortedIteratorNext(&iterator))) {
        const void *api = component->apiVersion == SVR_API_VERSION_2
                              ? static_cast<const void *>(&svrApiV2_g)
                              : static_cast<const void *>(&svrApiV1_g);
        component->requiredInterface->OnStartup(api);
    }
    UtlContainerSortedIteratorRelease(&iterator);
}

// Gives the calling thread a context under its own task name and priority
// and makes it the thread's key value.
svrStatusT callingThreadContextCreate(uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                      uint32_t overflowLimit, uint32_t kind,
                                      svrThreadContextT **contextOut)
{
    if (SvrThreadKeyEnsure() != Success)
        return SVR_STATUS_OS_ERROR;
    if (SvrThreadContextGet() != nullptr)
        return SVR_STATUS_THREAD_ALREADY_REGISTERED;

    const osObjectT task = OsThreadCurrent();
    char name[SVR_THREAD_NAME_MAX + 1] = {};
    uint32_t priority = 0;
    if (OsTaskNameGet(task, name, sizeof(name)) != Success ||
        OsTaskPriorityGet(task, &priority) != Success)
        return SVR_STATUS_OS_ERROR;

    svrThreadContextT *context = nullptr;
    const svrStatusT status = SvrThreadContextCreate(task, name, priority, watchdogSeconds,
                                                     rxQueueLength, overflowLimit, kind, &context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const osErrorT error = SvrThreadContextSet(context);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    *contextOut = context;
    return SVR_STATUS_SUCCESS;
}

}  // namespace

svrStatusT SvrThreadCreate(const char *name, uint32_t priority, uint32_t stackSize,
                           uint32_t watchdogSeconds, uint32_t rxQueueLength,
                           uint32_t overflowLimit, uint32_t *threadHandle)
{
    if (!SvrFrameworkInitialised())
        return SVR_STATUS_FRAMEWORK_ERROR;
    if (priority > SVR_MAX_THREAD_PRIORITY)
        return SVR_STATUS_PARAMETER_OUT_OF_RANGE;
    if (name == nullptr || name[0] == '\0')
        return SVR_STATUS_INVALID_PARAMETER;
    if (threadHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;

    svrThreadContextT *creator = SvrThreadContextGet();
    const BOOL started = SvrThreadsStarted();
    // A worker belongs to a framework thread, which keeps it until it starts it.
    if (started && creator == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    osObjectT task = 0;
    const osErrorT error = OsTaskCreate(frameworkThreadBody, 0, priority, stackSize, name, &task);
    if (error != Success)
        return SvrOsErrorKeep(creator, error);

    svrThreadContextT *context = nullptr;
    const svrStatusT status =
        SvrThreadContextCreate(task, name, priority, watchdogSeconds, rxQueueLength, overflowLimit,
                               started ? SVR_THREAD_KIND_WORKER : SVR_THREAD_KIND_FRAMEWORK, &context);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    if (!started) {
        const svrStatusT added =
            SvrContainerStatusConvert(UtlContainerSortedAdd(SvrPendingThreadsGet(), context));
        if (added != SVR_STATUS_SUCCESS)
            return added;
        SvrRegisteredThreadSignal();
    } else {
        if (creator->workerThreadTable == nullptr) {
            creator->workerThreadTable = UtlContainerSortedCreate(SvrContextCompare);
            if (creator->workerThreadTable == nullptr)
                return SVR_STATUS_RESOURCE_EXHAUSTED;
        }
        const svrStatusT added =
            SvrContainerStatusConvert(UtlContainerSortedAdd(creator->workerThreadTable, context));
        if (added != SVR_STATUS_SUCCESS)
            return added;
    }
    *threadHandle = context->threadHandle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrThreadCreateWorker(const char *name, uint32_t priority, uint32_t stackSize,
                                 uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                 uint32_t overflowLimit, uint32_t *threadHandle)
{
    return SvrThreadCreate(name, priority, stackSize, watchdogSeconds, rxQueueLength,
                           overflowLimit, threadHandle);
}

svrStatusT SvrComponentCreate(uint32_t threadHandle, const char *name, uint32_t version,
                              const svrRequiredInterfaceT *requiredInterface,
                              svrHandleT *componentHandle)
{
    return componentCreate(SVR_API_VERSION_1, threadHandle, name, version, requiredInterface,
                           componentHandle);
}

svrStatusT SvrComponentCreateV2(uint32_t threadHandle, const char *name, uint32_t version,
                                const svrRequiredInterfaceT *requiredInterface,
                                svrHandleT *componentHandle)
{
    return componentCreate(SVR_API_VERSION_2, threadHandle, name, version, requiredInterface,
                           componentHandle);
}

svrComponentT *SvrComponentFind(svrThreadContextT *context, svrHandleT componentHandle)
{
    return static_cast<svrComponentT *>(
        UtlContainerSortedGetByKey(context->componentTable, &componentHandle, UtlMatchFirstWord));
}

svrStatusT SvrStartWorkerThread(uint32_t threadHandle)
{
    if (!SvrThreadsStarted())
        return SVR_STATUS_STARTUP_NOT_COMPLETE;
    svrThreadContextT *creator = SvrThreadContextGet();
    svrThreadContextT *worker = workerFind(creator, threadHandle);
    if (worker == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    UtlContainerSortedRemoveByKey(creator->workerThreadTable, &threadHandle, SvrContextMatch);
    if (UtlContainerSortedCount(creator->workerThreadTable) == 0) {
        UtlContainerSortedDestroy(creator->workerThreadTable);
        creator->workerThreadTable = nullptr;
    }
    // A worker registers with the software manager and the thread monitor
    // like every other thread, so it is counted (and signals its
    // initialisation) too: else their start-up checks, which wait until the
    // counts agree, never pass. It is counted before it runs, so its
    // registration never arrives ahead of the count.
    SvrRegisteredThreadSignal();
    const osErrorT error = OsTaskRun(worker->task);
    if (error != Success) {
        SvrRegisteredThreadWithdraw();
        return SvrOsErrorKeep(creator, error);
    }
    return SVR_STATUS_SUCCESS;
}

osObjectT SvrThreadTaskGet(uint32_t threadHandle)
{
    utlContainerT *pending = SvrPendingThreadsGet();
    if (pending == nullptr)
        return 0;
    auto *context = static_cast<svrThreadContextT *>(
        UtlContainerSortedGetByKey(pending, &threadHandle, SvrContextMatch));
    return context == nullptr ? 0 : context->task;
}

svrStatusT SvrInitialiseThread()
{
    uintptr_t word = 0;
    const osErrorT identificationError = OsTaskIdentificationGet(OsThreadCurrent(), &word);
    auto *context = reinterpret_cast<svrThreadContextT *>(word);
    if (identificationError != Success || context == nullptr)
        return SVR_STATUS_OS_ERROR;
    osErrorT error = SvrThreadKeyEnsure();
    if (error == Success)
        error = SvrThreadContextSet(context);
    if (error != Success)
        return SvrOsErrorKeep(context, error);

    svrStatusT status = managementEventsActivate(context);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrInterruptRxQueueArm(context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    componentsRegisterWithMonitor(context);
    status = SvrWatchdogStart(context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    if (!UtlStringCaseEqual(context->name, threadMonitorThreadName_f)) {
        status = SmsUnloadRegister();
        if (status != SVR_STATUS_SUCCESS)
            return status;
    }
    componentsStart(context);

    context->initialised = 1;
    SvrInitialisedThreadSignal();
    return SVR_STATUS_SUCCESS;
}

// A test entry: the calling thread gets a context of the given kind without
// the framework's start-up (no interrupt receive queue, no watchdog).
svrStatusT SvrThreadAdopt(uint32_t kind)
{
    svrThreadContextT *context = nullptr;
    const svrStatusT status = callingThreadContextCreate(0, 0, 0, kind, &context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    context->initialised = 1;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrNonFrameworkThreadRegister(uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                         uint32_t overflowLimit,
                                         svrUnloadCallbackT unloadCallback)
{
    if (!SvrFrameworkInitialised())
        return SVR_STATUS_FRAMEWORK_ERROR;
    svrThreadContextT *context = nullptr;
    svrStatusT status = callingThreadContextCreate(watchdogSeconds, rxQueueLength, overflowLimit,
                                                   SVR_THREAD_KIND_NON_FRAMEWORK, &context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    context->unloadCallback = unloadCallback;

    status = SvrInterruptRxQueueArm(context);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    TmsServerComponentRegister(context->name, watchdogSeconds);
    status = SvrWatchdogStart(context);
    if (status == SVR_STATUS_SUCCESS)
        status = SmsUnloadRegister();
    if (status != SVR_STATUS_SUCCESS)
        return status;

    if (SvrNonFrameworkRegistrationCount())
        SvrInitialisedAddrSpaceSignal();
    return SVR_STATUS_SUCCESS;
}

void SvrNonFrameworkThreadInitialised()
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->kind != SVR_THREAD_KIND_NON_FRAMEWORK) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_WRONG_THREAD);
        return;
    }
    context->initialised = 1;
    SvrInitialisedThreadSignal();
}

void SvrUnloadHandle(svrThreadContextT *context)
{
    if (context->kind == SVR_THREAD_KIND_NON_FRAMEWORK) {
        if (context->unloadCallback != nullptr)
            context->unloadCallback();
    } else {
        utlContainerIteratorT iterator;
        UtlContainerSortedIteratorCreate(&iterator, context->componentTable, UTL_ITERATOR_FORWARD);
        while (auto *component =
                   static_cast<svrComponentT *>(UtlContainerSortedIteratorNext(&iterator))) {
            if (component->requiredInterface->OnUnload != nullptr)
                component->requiredInterface->OnUnload();
        }
        UtlContainerSortedIteratorRelease(&iterator);
    }
    SmsUnloadReady(SvrGetAddressSpaceName());
}

svrStatusT SvrThreadUserValueSet(uint32_t value)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    context->userValue = value;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrThreadUserValueGet(uint32_t *value)
{
    if (value == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    *value = context->userValue;
    return SVR_STATUS_SUCCESS;
}

osErrorT SvrThreadLastOsErrorGet()
{
    svrThreadContextT *context = SvrThreadContextGet();
    return context == nullptr ? Success : context->lastOsError;
}
