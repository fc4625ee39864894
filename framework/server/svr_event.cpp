// Framework events of a thread: creation, arming, and running the handler of
// a completed one.
#include "svr_event.h"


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
    switch (event->kind) {
    case SVR_EVENT_KIND_INTERRUPT_RX:
    case SVR_EVENT_KIND_DEVICE:
    case SVR_EVENT_KIND_TIMER:
    case SVR_EVENT_KIND_SEMAPHORE:
    case SVR_EVENT_KIND_SERVER_SPECIFIC:
        break;
    default:
        // Receive events arm with their connection's receive, which this
        // thread cannot post yet.
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    const osErrorT error = OsAsyncWait(event->object, event->activity);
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
    // A wait that completed with an error is dropped; its owner re-arms it.
    if (completion != Success)
        return SVR_STATUS_SUCCESS;

    auto *eventPt = reinterpret_cast<svrEventT *>(identification);
    UTL_ASSERT_TRUE(eventPt->onEvent != ((void *)0));
    *handled = 1;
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
    *record = {newHandle, semaphore, nullptr, nullptr, 0};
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
