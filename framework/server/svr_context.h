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
struct svrTimerT;

// A running timer's place in its thread's heap, with the timer's keys kept
// beside it so that the heap's comparisons read only the heap.
struct svrTimerHeapEntryT {
    osTimeT timeoutTime;
    uint64_t serial;  // the insertion's number: orders equal times
    svrTimerT *timer;
};

// The running timers of a thread: a binary heap, earliest timeoutTime at
// index 0 and the newest of equal times before the older ones.
struct svrTimerHeapT {
    svrTimerHeapEntryT *entries;
    uint32_t count;
    uint32_t capacity;
    uint64_t serial;  // counts the insertions
};

struct svrTimerControlT {
    osObjectT timerClock;
    svrEventT *timerControlEventPt;
    utlContainerT *timers;      // all timers, by handle
    svrTimerHeapT activeTimers;  // running timers, earliest timeoutTime first
};

// Every record kept in the thread's sorted tables below carries its key (a
// handle, or the thread handle for channel tables) as its first 32-bit word,
// so the tables are ordered with UtlCompareFirstWord and searched with
// UtlMatchFirstWord.

inline constexpr uint32_t SVR_INTERRUPT_RX_BUFFER_SIZE = 512;
inline constexpr uint32_t SVR_INTERRUPT_RX_PRIORITY = 251;
inline constexpr uint32_t SVR_UNLOAD_EVENT_PRIORITY = 253;
inline constexpr uint32_t SVR_RESOURCE_NAME_MAX = 24;  // "int:" and a thread handle

// One slot of the interrupt receive queue: the receive descriptor and the
// slot's own buffer.
struct svrInterruptRxSlotT {
    osBufferT descriptor;
    uint8_t *copiedMsgPt;
};

// The ring into which other threads and AddressSpaces send this thread
// asynchronous replies and notifications. All zero when the queue length is
// 0. usedCount is changed only through std::atomic_ref: the receive agent
// and the thread's loop change it concurrently.
struct svrInterruptRxQueueT {
    svrInterruptRxSlotT *slots;
    uint32_t slotCount;  // queue length + 1
    uint32_t overflowLimit;
    uint32_t consecutiveOverflows;
    uint32_t totalOverflows;
    svrHandleT lastOverflowServerHandle;  // of the message last reported as overflowing
    uint16_t lastOverflowPrimitive;
    uint32_t usedCount;
    uint32_t readIndex;
    uint32_t writeIndex;
    osObjectT connection;  // receiving end; the sending end is published by name
    char resourceName[SVR_RESOURCE_NAME_MAX + 1];
    osObjectT rxActivity;  // priority 251, served by the process's receive agent
    osObjectT queueCountSemaphore;
    svrEventT *queueEvent;  // kind 2, on queueCountSemaphore
};

// The client side of a thread's transactions (kept by the transaction code).
struct svrClientTablesT {
    utlContainerT *interfaceConnectionTable;  // by interface handle
    utlContainerT *channelTable;              // by server thread handle
    utlContainerT *transactionTable;          // by client transaction handle
    utlContainerT *subscriptionTable;         // by subscription key
};

using svrUnloadCallbackT = void (*)();

struct svrThreadContextT {
    osObjectT task;
    uint32_t kind;
    uint32_t initialised;
    uint32_t channelsToClose;  // a client channel was lost: the loop closes lost channels
    uint32_t threadHandle;     // the task's unique id
    uint32_t priority;
    char name[SVR_THREAD_NAME_MAX + 1];
    uint32_t watchdogSeconds;  // software-watchdog period, 0 for none
    svrHandleT watchdogTimer;
    osObjectT watchdogLink;       // granted by the thread monitor
    utlContainerT *watchdogTable;     // watchdogs this thread grants (thread monitor)
    utlContainerT *workerThreadTable; // workers created and not yet started, by handle
    svrUnloadCallbackT unloadCallback;  // non-framework threads only
    utlContainerT *componentTable;
    utlContainerT *eventTable;
    utlContainerT *clientChannelTable;  // server side: channels of connected clients
    utlContainerT *managementConnectionTable;
    utlContainerT *serverTransactionTable;
    utlContainerT *notificationTable;
    utlContainerT *messageTable;
    utlContainerT *deviceChannelTable;
    utlContainerT *serverSpecificEventTable;
    utlContainerT *semaphoreEventTable;
    svrTimerControlT timerControl;
    svrHandleT pendingMessage;
    osErrorT lastOsError;
    uint32_t userValue;
    svrClientTablesT client;
    svrInterruptRxQueueT interruptRxQueue;
    uint32_t handleSerial;
};

struct svrRequiredInterfaceT;

// API versions of components and interface records.
enum : uint32_t {
    SVR_API_VERSION_1 = 0,  // SvrComponentCreate, SvrIfaceRegisterServerInterface
    SVR_API_VERSION_2 = 1,  // SvrComponentCreateV2, SvrIfaceRegisterServerInterfaceV2
};

// A server component on a framework thread.
struct svrComponentT {
    svrHandleT handle;  // type 1; first, as the key of the component table
    uint32_t apiVersion;
    char name[SVR_THREAD_NAME_MAX + 1];  // also its published resource name
    uint32_t version;                    // interface version it implements
    const svrRequiredInterfaceT *requiredInterface;
    svrThreadContextT *threadContextPt;
    utlContainerT *transactionHandlerTable;  // registered transactions, by primitive
};

// The server end of a component's management connection, on which clients
// ask for channels. One per component, keyed by the component's handle.
struct svrMgmtRecordT {
    svrHandleT componentHandle;
    svrComponentT *component;
    svrEventT *event;  // kind 0, the component thread's priority
    osObjectT connection;
    osBufferT descriptor;  // prepared for the copy method when armed
};

// A named interface a client library registered. Kept in the AddressSpace's
// interface list, keyed by handle (type 8) and searchable by name.
struct svrIfaceRecordT {
    svrHandleT handle;
    uint32_t apiVersion;
    uint32_t version;  // the interface version the client was built for
    char name[SVR_THREAD_NAME_MAX + 1];
    osObjectT mgmtConnSemaphore;   // guards managementConnection and its requests
    osObjectT managementConnection;  // 0 until procured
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

// ---------------------------------------------------------------- start-up and threads

// Framework start-up of the AddressSpace; threadCount is the number of its
// threads that will call SvrNonFrameworkThreadRegister. The kernel image
// publishes the three start-up semaphores, the others procure them (retrying
// until the kernel has published them). FALSE on failure or a second call.
BOOL SvrInitialise(uint32_t threadCount);
// A halted framework thread (a worker after SvrStartThreads) running the
// framework thread body. FRAMEWORK_ERROR before SvrInitialise,
// PARAMETER_OUT_OF_RANGE above priority 250, INVALID_PARAMETER for an empty
// name, NULL_POINTER without out-pointer, OS_ERROR when the task fails.
svrStatusT SvrThreadCreate(const char *name, uint32_t priority, uint32_t stackSize,
                           uint32_t watchdogSeconds, uint32_t rxQueueLength,
                           uint32_t overflowLimit, uint32_t *threadHandle);
svrStatusT SvrThreadCreateWorker(const char *name, uint32_t priority, uint32_t stackSize,
                                 uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                 uint32_t overflowLimit, uint32_t *threadHandle);
// A component on a pending thread (or, for V2, a worker of the caller after
// the start), published under its name.
svrStatusT SvrComponentCreate(uint32_t threadHandle, const char *name, uint32_t version,
                              const svrRequiredInterfaceT *requiredInterface,
                              svrHandleT *componentHandle);
svrStatusT SvrComponentCreateV2(uint32_t threadHandle, const char *name, uint32_t version,
                                const svrRequiredInterfaceT *requiredInterface,
                                svrHandleT *componentHandle);
// The handle of the calling thread's component that carries these
// callbacks, 0 when it has none: how a server created through its getters
// finds its own component at start-up.
svrHandleT SvrComponentHandleOfInterface(const svrRequiredInterfaceT *requiredInterface);
// Runs every pending framework thread; once only.
svrStatusT SvrStartThreads();
// Runs a worker the calling thread created.
svrStatusT SvrStartWorkerThread(uint32_t threadHandle);
// The start-up of a framework thread, on that thread (the thread body calls it).
svrStatusT SvrInitialiseThread();
// Makes the calling thread a non-framework thread.
svrStatusT SvrNonFrameworkThreadRegister(uint32_t watchdogSeconds, uint32_t rxQueueLength,
                                         uint32_t overflowLimit,
                                         svrUnloadCallbackT unloadCallback);
// The calling non-framework thread has finished its own start-up; on any
// other thread recoverable trap 6 and nothing else.
void SvrNonFrameworkThreadInitialised();
// TRUE when three AddressSpaces have initialised and every registered thread too.
BOOL SvrStartupComplete();
// The unit's start-up counts (registered threads, initialised threads,
// initialised AddressSpaces) as read at one moment, all 0 before
// SvrInitialise.
struct svrStartupCountsT {
    uint32_t values[3];
};
void SvrStartupCountsGet(svrStartupCountsT *counts);
// Sleeps until a start-up count moves from `counts`, at most `microseconds`
// (the whole time before SvrInitialise).
void SvrStartupChangeWait(const svrStartupCountsT *counts, uint32_t microseconds);
// The calling AddressSpace has printed its start-up line.
void SvrStartupReportedSignal();
// TRUE once the unit's other AddressSpaces have printed their start-up
// lines, and at once where no kernel image counts them.
BOOL SvrPeersStartupReported();
// TRUE when every thread registered in the unit's start-up count has
// finished its initialisation (read without waiting); FALSE before
// SvrInitialise.
BOOL SvrThreadsAllInitialised();
// An AddressSpace of the unit was unloaded: it no longer counts among the
// initialised ones, so that its next instance counts again as it starts.
// In the kernel image, which keeps the count; elsewhere it does nothing.
void SvrInitialisedAddrSpaceWithdraw();
// TRUE when at least two AddressSpaces have initialised.
BOOL SvrPeerAddrSpaceInitialised();
uint32_t SvrRegisteredThreadCountGet();
svrStatusT SvrThreadUserValueSet(uint32_t value);
svrStatusT SvrThreadUserValueGet(uint32_t *value);
osErrorT SvrThreadLastOsErrorGet();
// The task of a pending (not yet started) thread, 0 when there is none.
osObjectT SvrThreadTaskGet(uint32_t threadHandle);

// Run by the unload event on its thread: the thread's unload callback (a
// non-framework thread) or OnUnload of each component in handle order (a
// framework thread), then the ready report to the software manager.
void SvrUnloadHandle(svrThreadContextT *context);

// The component of the calling thread's table with this handle, or nullptr.
svrComponentT *SvrComponentFind(svrThreadContextT *context, svrHandleT componentHandle);
