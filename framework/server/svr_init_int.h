// Framework-internal operations of start-up, thread contexts and events,
// shared by the files of the core module.
#pragma once

#include "svr_context.h"

// Makes sure the process's task key exists ("already exists" counts as
// success).
osErrorT SvrThreadKeyEnsure();

// Makes the context the calling thread's task key value (and so what
// SvrThreadContextGet answers on this thread).
osErrorT SvrThreadContextSet(svrThreadContextT *context);

// Creates and fills the context of a task: identification word, unique id,
// the per-task setting, tables, interrupt receive queue and timer control.
svrStatusT SvrThreadContextCreate(osObjectT task, const char *name, uint32_t priority,
                                  uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                  uint32_t overflowLimit, uint32_t kind,
                                  svrThreadContextT **contextOut);

// Sorted-container callbacks for tables of thread contexts, keyed by thread handle.
uint32_t SvrContextCompare(const void *item, const void *otherItem);
uint32_t SvrContextMatch(const void *item, const void *key);

// The framework state of the AddressSpace.
BOOL SvrFrameworkInitialised();
BOOL SvrThreadsStarted();
utlContainerT *SvrPendingThreadsGet();
// One release of the registered-thread or the initialised-thread semaphore
// (only when this AddressSpace counts in the start-up).
void SvrRegisteredThreadSignal();
// Takes back a count signalled for a thread that did not start.
void SvrRegisteredThreadWithdraw();
void SvrInitialisedThreadSignal();
// The AddressSpace has registered all its threads.
void SvrInitialisedAddrSpaceSignal();
// Counts a non-framework registration; TRUE when it was the last expected
// one and the AddressSpace has no framework threads started.
BOOL SvrNonFrameworkRegistrationCount();

// The interrupt receive queue of a thread (queue length 0: none).
svrStatusT SvrInterruptRxQueueCreate(svrThreadContextT *context, uint32_t queueLength,
                                     uint32_t overflowLimit);
// Posts the first receive once the thread has finished registering.
svrStatusT SvrInterruptRxQueueArm(svrThreadContextT *context);

