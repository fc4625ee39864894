// The per-thread record of the framework and the handles it hands out.
#pragma once

#include "os.h"
#include "svr_status.h"
#include "utl_container.h"
#include "utl_types.h"

struct svrEventT;

using svrHandleT = uint32_t;

// Handle types: the top byte of a handle.
enum : uint32_t {
    SVR_HANDLE_TYPE_COMPONENT = 1,
    SVR_HANDLE_TYPE_CLIENT_TRANSACTION = 2,
    SVR_HANDLE_TYPE_SERVER_TRANSACTION = 3,
    SVR_HANDLE_TYPE_CLIENT_NOTIFY = 4,
    SVR_HANDLE_TYPE_SERVER_NOTIFY = 5,
    SVR_HANDLE_TYPE_MESSAGE = 6,
    SVR_HANDLE_TYPE_TIMER = 7,
    SVR_HANDLE_TYPE_INTERFACE = 8,
    SVR_HANDLE_TYPE_DEVICE_CHANNEL = 9,
    SVR_HANDLE_TYPE_WATCHDOG = 10,
    SVR_HANDLE_TYPE_SERVER_SPECIFIC_EVENT = 11,
    SVR_HANDLE_TYPE_SEMAPHORE_EVENT = 12,
};

inline constexpr uint32_t SvrGetHandleType(svrHandleT handle) { return handle >> 24; }

enum : uint32_t {
    SVR_THREAD_KIND_FRAMEWORK = 0,
    SVR_THREAD_KIND_WORKER = 1,
    SVR_THREAD_KIND_NON_FRAMEWORK = 2,
};

inline constexpr uint32_t SVR_THREAD_NAME_MAX = 35;
inline constexpr uint32_t SVR_MAX_THREAD_PRIORITY = 250;

// A thread's framework timers run on one alarm of its timer clock.
struct svrTimerControlT {
    osObjectT timerClock;
    svrEventT *timerControlEventPt;
    utlContainerT *timers;        // all timers, by handle
    utlContainerT *activeTimers;  // running timers, earliest timeoutTime first
};

struct svrThreadContextT {
    osObjectT task;
    uint32_t kind;
    uint32_t initialised;
    uint32_t threadHandle;  // the task's unique id
    uint32_t priority;
    char name[SVR_THREAD_NAME_MAX + 1];
    utlContainerT *eventTable;
    utlContainerT *messageTable;
    utlContainerT *deviceChannelTable;
    utlContainerT *semaphoreEventTable;
    svrTimerControlT timerControl;
    svrHandleT pendingMessage;
    osErrorT lastOsError;
    uint32_t userValue;
    uint32_t handleSerial;
};

// The calling thread's context, nullptr when the thread has none. A failure
// of the task-key read is an assertion.
svrThreadContextT *SvrThreadContextGet();

// Makes the calling thread a framework thread of the given kind with its own
// context, tables and timer control (name and priority from its task).
// SVR_STATUS_THREAD_ALREADY_REGISTERED when it has a context already.
svrStatusT SvrThreadAdopt(uint32_t kind);

// A new handle of the given type for the thread: the serial is incremented
// (restarting at 1 after 0xFFFFFF) until `match` finds no item of `table`
// holding the candidate.
svrHandleT SvrHandleAllocate(svrThreadContextT *context, uint32_t type, utlContainerT *table,
                             utlCompareFuncT match);

// Stores an OS error as the thread's last one and gives SVR_STATUS_OS_ERROR.
svrStatusT SvrOsErrorKeep(svrThreadContextT *context, osErrorT error);

// Copies a name into a 36-byte field, cut at 35 characters.
void SvrNameCopy(char (&field)[SVR_THREAD_NAME_MAX + 1], const char *name);
