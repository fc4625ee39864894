// Framework events: an OS activity of the thread with one asynchronous
// operation posted on it, and the handler run when it completes.
#pragma once

#include "svr_context.h"

enum : uint32_t {
    SVR_EVENT_KIND_MANAGEMENT = 0,
    SVR_EVENT_KIND_CHANNEL = 1,
    SVR_EVENT_KIND_INTERRUPT_RX = 2,
    SVR_EVENT_KIND_DEVICE = 3,
    SVR_EVENT_KIND_TIMER = 4,
    SVR_EVENT_KIND_SEMAPHORE = 7,
    SVR_EVENT_KIND_SERVER_SPECIFIC = 8,
};

using svrEventHandlerT = svrStatusT (*)(svrThreadContextT *context, svrEventT *event);

struct svrEventT {
    uint32_t kind;
    osObjectT activity;
    osObjectT object;
    osBufferT *descriptor;
    svrEventHandlerT onEvent;
    uintptr_t userData;
};

// Creates the event and its activity on the thread's task; nullptr when the
// handler is missing or a creation fails.
svrEventT *SvrEventCreate(svrThreadContextT *context, uint32_t kind, uint32_t priority,
                          osObjectT object, osBufferT *descriptor, svrEventHandlerT onEvent,
                          uintptr_t userData);
void SvrEventDestroy(svrThreadContextT *context, svrEventT *event);
// Posts the event's wait; an OS failure is kept and gives SVR_STATUS_OS_ERROR.
svrStatusT SvrEventActivate(svrEventT *event);
// Withdraws what is posted.
svrStatusT SvrEventReset(svrEventT *event);

// Runs the handler of one completed event of the calling thread, waiting for
// one when `wait` is TRUE; handled tells whether a handler ran.
svrStatusT SvrEventRunOne(BOOL wait, uint32_t *handled);
// Runs the handler of an event of the calling thread that a wait of the
// thread's own already returned (a thread that also waits for activities of
// its own). THREAD_NOT_INITIALISED on a thread outside the framework.
svrStatusT SvrEventDispatch(uintptr_t identification, osErrorT completion, uint32_t *handled);

// The loop of a framework thread: closes lost channels, waits for the
// highest-priority completed event and runs its handler. Never returns.
[[noreturn]] void SvrThreadEventLoop();
// Runs at most one completed event of a non-framework thread without
// waiting. INVALID_CALLING_THREAD (handled 0) on any other thread; an event
// without handler raises recoverable trap 3 and gives FRAMEWORK_ERROR.
// handled is written only when given.
svrStatusT SvrNonFrameworkThreadPoll(uint32_t *handled);

// A semaphore of another thread or AddressSpace held by handle, so that the
// thread can release it (no event, no callback).
struct svrSemaphoreEventT {
    svrHandleT handle;
    osObjectT semaphore;
    svrEventT *event;
    void (*callback)(svrHandleT handle, void *argument);
    void *argument;
};

// An event on an object of the server's choice: armed by
// ServerSpecificEventActivate, it runs the callback once and stays idle.
struct svrServerSpecificEventT {
    svrHandleT handle;
    svrEventT *event;
    void (*callback)(svrHandleT handle, void *argument);
    void *argument;
};

// Server API operations of the calling thread (see the API objects).
// NULL_POINTER for a missing object, callback or out-pointer; RESOURCE_EXHAUSTED.
svrStatusT ServerSpecificEventCreate(osObjectT object, uint32_t priority,
                                     void (*callback)(svrHandleT handle, void *argument),
                                     void *argument, svrHandleT *handle);
// INVALID_HANDLE when the handle is not the thread's.
svrStatusT ServerSpecificEventDelete(svrHandleT handle);
svrStatusT ServerSpecificEventActivate(svrHandleT handle);
// A counting semaphore (0) whose every release, from any thread or
// AddressSpace holding it, runs the callback once on this thread.
// OS_ERROR when the semaphore cannot be made; nothing is left on failure.
svrStatusT SemaphoreEventCreate(uint32_t priority,
                                void (*callback)(svrHandleT handle, void *argument),
                                void *argument, svrHandleT *handle);
// Releases the semaphore of one of the thread's semaphore events (also of
// one received in a message). INVALID_HANDLE, OS_ERROR.
svrStatusT SemaphoreEventSignal(svrHandleT handle);

// Enters a semaphore in the thread's semaphore-event table without event.
svrStatusT SvrSemaphoreEventRecordAdd(svrThreadContextT *context, osObjectT semaphore,
                                      svrHandleT *handle);
svrSemaphoreEventT *SvrSemaphoreEventFind(svrThreadContextT *context, svrHandleT handle);
