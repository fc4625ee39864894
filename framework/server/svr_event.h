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

// A semaphore of another thread or AddressSpace held by handle, so that the
// thread can release it (no event, no callback).
struct svrSemaphoreEventT {
    svrHandleT handle;
    osObjectT semaphore;
    svrEventT *event;
    void (*callback)(svrHandleT handle, uintptr_t argument);
    uintptr_t argument;
};

// Enters a semaphore in the thread's semaphore-event table without event.
svrStatusT SvrSemaphoreEventRecordAdd(svrThreadContextT *context, osObjectT semaphore,
                                      svrHandleT *handle);
svrSemaphoreEventT *SvrSemaphoreEventFind(svrThreadContextT *context, svrHandleT handle);
