// The events a thread's own code makes: semaphore events (a callback per
// release of a semaphore others may hold) and server-specific events.
#include "svr_event.h"

#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_event";

namespace {

svrStatusT semaphoreEventHandle(svrThreadContextT *, svrEventT *eventPt)
{
    auto *record = reinterpret_cast<svrSemaphoreEventT *>(eventPt->userData);
    record->callback(record->handle, record->argument);
    UTL_ASSERT_SVR(SvrEventActivate( eventPt ));
    return SVR_STATUS_SUCCESS;
}

svrStatusT serverSpecificEventHandle(svrThreadContextT *, svrEventT *eventPt)
{
    auto *record = reinterpret_cast<svrServerSpecificEventT *>(eventPt->userData);
    record->callback(record->handle, record->argument);
    return SVR_STATUS_SUCCESS;
}

svrServerSpecificEventT *serverSpecificFind(svrThreadContextT *context, svrHandleT handle)
{
    return static_cast<svrServerSpecificEventT *>(
        UtlContainerSortedGetByKey(context->serverSpecificEventTable, &handle, UtlMatchFirstWord));
}

}  // namespace

svrStatusT SemaphoreEventCreate(uint32_t priority,
                                void (*callback)(svrHandleT handle, void *argument),
                                void *argument, svrHandleT *handle)
{
    if (callback == nullptr || handle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    osObjectT semaphore = 0;
    const osErrorT error = OsSemaphoreCreateCounting(0, &semaphore);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    auto *record = static_cast<svrSemaphoreEventT *>(UtlMallocNoTrap(sizeof(svrSemaphoreEventT)));
    if (record == nullptr) {
        OsObjectClose(semaphore);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *record = {0, semaphore, nullptr, callback, argument};
    record->event = SvrEventCreate(context, SVR_EVENT_KIND_SEMAPHORE, priority, semaphore, nullptr,
                                   semaphoreEventHandle, reinterpret_cast<uintptr_t>(record));
    if (record->event == nullptr) {
        OsObjectClose(semaphore);
        UtlFree(record);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    record->handle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_SEMAPHORE_EVENT,
                                       context->semaphoreEventTable, UtlMatchFirstWord);
    svrStatusT status =
        SvrContainerStatusConvert(UtlContainerSortedAdd(context->semaphoreEventTable, record));
    if (status == SVR_STATUS_SUCCESS) {
        status = SvrEventActivate(record->event);
        if (status != SVR_STATUS_SUCCESS)
            UtlContainerSortedRemoveByKey(context->semaphoreEventTable, &record->handle,
                                          UtlMatchFirstWord);
    }
    if (status != SVR_STATUS_SUCCESS) {
        SvrEventDestroy(context, record->event);
        OsObjectClose(semaphore);
        UtlFree(record);
        return status;
    }
    *handle = record->handle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SemaphoreEventSignal(svrHandleT handle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    svrSemaphoreEventT *record = SvrSemaphoreEventFind(context, handle);
    if (record == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    const osErrorT error = OsSemaphoreRelease(record->semaphore);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    return SVR_STATUS_SUCCESS;
}

svrStatusT ServerSpecificEventCreate(osObjectT object, uint32_t priority,
                                     void (*callback)(svrHandleT handle, void *argument),
                                     void *argument, svrHandleT *handle)
{
    if (object == 0 || callback == nullptr || handle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    auto *record =
        static_cast<svrServerSpecificEventT *>(UtlMallocNoTrap(sizeof(svrServerSpecificEventT)));
    if (record == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    *record = {0, nullptr, callback, argument};
    record->event = SvrEventCreate(context, SVR_EVENT_KIND_SERVER_SPECIFIC, priority, object,
                                   nullptr, serverSpecificEventHandle,
                                   reinterpret_cast<uintptr_t>(record));
    if (record->event == nullptr) {
        UtlFree(record);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    record->handle = SvrHandleAllocate(context, SVR_HANDLE_TYPE_SERVER_SPECIFIC_EVENT,
                                       context->serverSpecificEventTable, UtlMatchFirstWord);
    const svrStatusT status =
        SvrContainerStatusConvert(UtlContainerSortedAdd(context->serverSpecificEventTable, record));
    if (status != SVR_STATUS_SUCCESS) {
        SvrEventDestroy(context, record->event);
        UtlFree(record);
        return status;
    }
    *handle = record->handle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT ServerSpecificEventDelete(svrHandleT handle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    svrServerSpecificEventT *record = serverSpecificFind(context, handle);
    if (record == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    UtlContainerSortedRemoveByKey(context->serverSpecificEventTable, &handle, UtlMatchFirstWord);
    SvrEventDestroy(context, record->event);
    UtlFree(record);
    return SVR_STATUS_SUCCESS;
}

svrStatusT ServerSpecificEventActivate(svrHandleT handle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    svrServerSpecificEventT *record = serverSpecificFind(context, handle);
    if (record == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return SvrEventActivate(record->event);
}
