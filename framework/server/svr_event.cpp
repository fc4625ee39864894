// Framework events of a thread: creation, arming, and running the handler of
// a completed one.
#include "svr_event.h"

#include "svr_communication.h"
#include "svr_init_int.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_event";

svrEventT *SvrEventCreate(svrThreadContextT *context, uint32_t kind, uint32_t priority,
                          osObjectT object, osBufferT *descriptor, svrEventHandlerT onEvent,
                          uintptr_t userData)
{
    if (onEvent == nullptr)
        return nullptr;
    auto *event = static_cast<svrEventT *>(UtlMallocNoTrap(sizeof(svrEventT)));
    if (event == nullptr)
        return nullptr;
    *event = {kind, 0, object, descriptor, onEvent, userData};

    const osErrorT error = OsActivityCreate(context->task, priority, FALSE,
                                            reinterpret_cast<uintptr_t>(event), &event->activity);
    if (error != Success) {
        SvrOsErrorKeep(context, error);
        UtlFree(event);
        return nullptr;
    }
    if (UtlContainerSortedAdd(context->eventTable, event) != UTL_CONTAINER_STATUS_OK) {
        OsObjectClose(event->activity);
        UtlFree(event);
        return nullptr;
    }
    return event;
}

void SvrEventDestroy(svrThreadContextT *context, svrEventT *event)
{
    OsObjectClose(event->activity);
    UtlContainerSortedRemoveByKey(context->eventTable, event, nullptr);
    UtlFree(event);
}

svrStatusT SvrEventActivate(svrEventT *event)
{
    osErrorT error = Success;
    switch (event->kind) {
    case SVR_EVENT_KIND_MANAGEMENT:
    case SVR_EVENT_KIND_CHANNEL:
        // Receive events: the owner prepared the descriptor for its method.
        error = OsAsyncReceive(event->object, event->activity, event->descriptor);
        break;
    default:
        error = OsAsyncWait(event->object, event->activity);
        break;
    }
    if (error != Success)
        return SvrOsErrorKeep(SvrThreadContextGet(), error);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrEventReset(svrEventT *event)
{
    const osErrorT error = OsActivityReset(event->activity);
    if (error != Success)
        return SvrOsErrorKeep(SvrThreadContextGet(), error);
    return SVR_STATUS_SUCCESS;
}

namespace {

// Runs the handler of a completed event; a receive that failed on a client
// channel marks the channel lost, other failed completions are dropped.
svrStatusT eventDispatch(svrThreadContextT *context, uintptr_t identification,
                         osErrorT completion, uint32_t *handled)
{
    auto *eventPt = reinterpret_cast<svrEventT *>(identification);
    if (completion != Success) {
        if (eventPt->kind == SVR_EVENT_KIND_CHANNEL)
            SvrCommChannelLost(context, eventPt);
        return SVR_STATUS_SUCCESS;
    }
    UTL_ASSERT_TRUE(eventPt->onEvent != ((void *)0));
    if (eventPt->onEvent == nullptr)
        return SVR_STATUS_FRAMEWORK_ERROR;
    *handled = 1;
    return eventPt->onEvent(context, eventPt);
}

}  // namespace

svrStatusT SvrEventDispatch(uintptr_t identification, osErrorT completion, uint32_t *handled)
{
    *handled = 0;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    return eventDispatch(context, identification, completion, handled);
}

svrStatusT SvrEventRunOne(BOOL wait, uint32_t *handled)
{
    *handled = 0;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    uintptr_t identification = 0;
    osErrorT completion = Success;
    if (wait) {
        const osErrorT error = OsActivityWaitAny(&identification, &completion);
        if (error != Success)
            return SvrOsErrorKeep(context, error);
    } else {
        BOOL completed = FALSE;
        const osErrorT error = OsActivityCheck(&completed, &identification, &completion);
        if (error != Success)
            return SvrOsErrorKeep(context, error);
        if (!completed)
            return SVR_STATUS_SUCCESS;
    }
    return eventDispatch(context, identification, completion, handled);
}

void SvrThreadEventLoop()
{
    svrThreadContextT *context = SvrThreadContextGet();
    for (;;) {
        if (context->channelsToClose) {
            SvrCommLostChannelsClose(context);
            context->channelsToClose = 0;
        }
        uintptr_t identification = 0;
        osErrorT completion = Success;
        const osErrorT error = OsActivityWaitAny(&identification, &completion);
        if (error != Success) {
            SvrOsErrorKeep(context, error);
            continue;
        }
        uint32_t handled = 0;
        eventDispatch(context, identification, completion, &handled);
    }
}

svrStatusT SvrNonFrameworkThreadPoll(uint32_t *handled)
{
    if (handled != nullptr)
        *handled = 0;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->kind != SVR_THREAD_KIND_NON_FRAMEWORK)
        return SVR_STATUS_INVALID_CALLING_THREAD;
    if (context->channelsToClose) {
        SvrCommLostChannelsClose(context);
        context->channelsToClose = 0;
    }

    BOOL completed = FALSE;
    uintptr_t identification = 0;
    osErrorT completion = Success;
    const osErrorT error = OsActivityCheck(&completed, &identification, &completion);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    if (!completed || completion != Success)
        return SVR_STATUS_SUCCESS;

    auto *eventPt = reinterpret_cast<svrEventT *>(identification);
    if (handled != nullptr)
        *handled = 1;
    if (eventPt->onEvent == nullptr) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    return eventPt->onEvent(context, eventPt);
}

svrStatusT SvrSemaphoreEventRecordAdd(svrThreadContextT *context, osObjectT semaphore,
                                      svrHandleT *handle)
{
    auto *record = static_cast<svrSemaphoreEventT *>(UtlMallocNoTrap(sizeof(svrSemaphoreEventT)));
    if (record == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    const svrHandleT newHandle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_SEMAPHORE_EVENT,
                                                   context->semaphoreEventTable, UtlMatchFirstWord);
    *record = {newHandle, semaphore, nullptr, nullptr, nullptr};
    const svrStatusT status =
        SvrContainerStatusConvert(UtlContainerSortedAdd(context->semaphoreEventTable, record));
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(record);
        return status;
    }
    *handle = newHandle;
    return SVR_STATUS_SUCCESS;
}

svrSemaphoreEventT *SvrSemaphoreEventFind(svrThreadContextT *context, svrHandleT handle)
{
    return static_cast<svrSemaphoreEventT *>(
        UtlContainerSortedGetByKey(context->semaphoreEventTable, &handle, UtlMatchFirstWord));
}
