// The operating-system layer: tasks, task keys, semaphores, clocks and alarms,
// activities, connections, objects passed over connections, the resource
// manager, exceptions and IODevices. Every call returns an osErrorT (Success
// when it worked) unless it says otherwise. Object numbers are valid in the
// calling process only; passing one over a connection gives the receiver its
// own number for the same object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os_error.h"
#include "os_types.h"

// ---------------------------------------------------------------- unit

// The longest unit id (characters A-Z, a-z, 0-9, '_' and '-').
inline constexpr uint32_t OS_UNIT_ID_MAX = 32;

// The unit id from QUILLON_UNIT_ID, or "" when it is unset or not a valid
// id. Every name the layer creates for the unit is "quillon.<unit>.<what>".
const char *OsUnitIdGet();

// ---------------------------------------------------------------- board directory

// The unit's board directory, from QUILLON_BOARD_DIR (the launcher sets it):
// where the board keeps its media and the persisted state of its devices.
// BoardDirectoryMissing when it is unset, not absolute or not a directory.
osErrorT OsBoardDirectoryGet(const char **path);

// ---------------------------------------------------------------- AddressSpace

// The process's unique id (its pid).
uint32_t OsAddressSpaceUniqueIdGet();

// ---------------------------------------------------------------- tasks

inline constexpr uint32_t OS_TASK_NAME_MAX = 35;  // characters kept of a name
inline constexpr uint32_t OS_TASK_PRIORITY_MAX = 255;

using osTaskEntryT = void (*)(uintptr_t argument);

// Creates a halted task: it does not run its entry until OsTaskRun.
osErrorT OsTaskCreate(osTaskEntryT entry, uintptr_t argument, uint32_t priority,
                      size_t stackSize, const char *name, osObjectT *task);
// Lets a halted task run (from the start latch, or resumes a halted one).
osErrorT OsTaskRun(osObjectT task);
// Halts a task: the calling task parks at once; another task parks at its
// next safe point (a signal handler that waits until it is run again).
osErrorT OsTaskHalt(osObjectT task);
// The calling task. A thread the layer did not create is adopted on first use
// (its number is closed when the thread ends).
osObjectT OsThreadCurrent();
osErrorT OsTaskNameGet(osObjectT task, char *buffer, size_t size);
osErrorT OsTaskPriorityGet(osObjectT task, uint32_t *priority);
osErrorT OsTaskPrioritySet(osObjectT task, uint32_t priority);
// The task's unique id: its Linux thread id (gettid).
osErrorT OsThreadIdGet(osObjectT task, uint32_t *uniqueId);
// One word attached to each task.
osErrorT OsTaskIdentificationSet(osObjectT task, uintptr_t word);
osErrorT OsTaskIdentificationGet(osObjectT task, uintptr_t *word);
// The per-task setting applied when a framework context is attached.
osErrorT OsTaskSettingSet(osObjectT task, uint32_t value);
osErrorT OsTaskSettingGet(osObjectT task, uint32_t *value);

// Task keys: one slot per task, one key per process. OsTaskKeyCreate answers
// ResourceAlreadyExists (os_error.cpp) when the key exists already.
using osTaskKeyT = uintptr_t;
osErrorT OsTaskKeyCreate(osTaskKeyT *key);
osErrorT GetTaskKey(osTaskKeyT key, void **value);
osErrorT SetTaskKey(osTaskKeyT key, void *value);

// ---------------------------------------------------------------- semaphores

// Semaphores are counting; a binary one never counts above 1. They can be
// passed over connections and waited on by activities.
osErrorT OsSemaphoreCreateBinary(osObjectT *semaphore);           // value 1
osErrorT OsSemaphoreCreateCounting(uint32_t initial, osObjectT *semaphore);
osErrorT OsSemaphoreWait(osObjectT semaphore);
osErrorT OsSemaphoreTryWait(osObjectT semaphore);  // WouldBlock when the count is 0
osErrorT OsSemaphoreRelease(osObjectT semaphore);
osErrorT OsSemaphoreGetValue(osObjectT semaphore, uint32_t *value);
inline osErrorT ReleaseSemaphore(osObjectT semaphore) { return OsSemaphoreRelease(semaphore); }
// Sleeps until one of `count` semaphores is released or `microseconds` have
// passed; returns at once when the value of one differs from its entry in
// `values` already, and may return early. Success whichever ended it: the
// caller reads the values again. At most OS_SEMAPHORE_VALUES_WAIT_MAX
// semaphores.
inline constexpr uint32_t OS_SEMAPHORE_VALUES_WAIT_MAX = 8;
osErrorT OsSemaphoreValuesWait(const osObjectT *semaphores, const uint32_t *values,
                               uint32_t count, uint32_t microseconds);

// ---------------------------------------------------------------- objects

// Closes any object of the calling process.
osErrorT OsObjectClose(osObjectT object);
// A second object number for the same object (closing one leaves the other).
osErrorT OsObjectCopy(osObjectT object, osObjectT *copy);

// ---------------------------------------------------------------- clock

// Reads CLOCK_MONOTONIC without a clock object.
osTimeT OsTimeNow();
osErrorT OsClockCreate(osObjectT *clock);
// Sets the clock's one alarm. relative FALSE: `when` is an absolute time of
// the clock; period NULL: one-shot. An activity waiting on the clock
// completes when the alarm fires.
osErrorT OsClockAlarmSet(osObjectT clock, BOOL relative, const osTimeT *when,
                         const osTimeT *period);
osErrorT OsClockAlarmClear(osObjectT clock);

// ---------------------------------------------------------------- time-of-day clocks

// Clocks that tell the time of day in seconds since 1970, beside the
// monotonic alarm clocks above: the system clock, virtual clocks that read
// another clock plus an offset of their own, and clock drivers (a device
// that keeps the time, such as a battery-backed clock chip) registered by
// name. OsClockTimeGet, OsClockTimeSet and OsClockResolutionGet serve all
// three; the alarm calls answer OperationNotSupported for them.

// The system clock of the process: it starts at the host's time of day
// and runs on the host's monotonic clock, so host clock steps do not move
// it; OsClockTimeSet moves it. Every call gives a new object for it.
osErrorT OsSystemClockGet(osObjectT *clock);
// A virtual clock on `base` (the system clock, another virtual clock or a
// clock driver): it reads the base plus its own offset, which starts at 0
// and which OsClockTimeSet changes (the base is never set through it).
osErrorT OsVirtualClockCreate(osObjectT base, osObjectT *clock);

// A clock driver's operations, called one at a time on a thread of the
// registering process, whichever process holds the clock.
struct osClockDriverT {
    // Sets the device's time (marking it valid).
    void (*timeSet)(void *driver, const osTimeT *time);
    // Reads the device's time: TRUE when the device holds it as valid.
    BOOL (*timeRead)(void *driver, osTimeT *time);
    // The smallest step of the device's time.
    void (*resolutionGet)(void *driver, osTimeT *resolution);
};
// Registers a clock driver as the resource `name` with `password`, so that
// any process of the unit requests it (OsResourceRequest) and uses it as a
// clock; the driver stays registered for the process's life. The
// resource manager's errors (ResourceAlreadyExists, ...).
osErrorT OsClockDriverRegister(const char *name, const osClockDriverT *ops, void *driver,
                               const char *password);

// The clock's time of day. ClockTimeNotValid (os_error.h) from a driver
// that does not hold a valid time (the time read is given all the same);
// IllegalObjectType for an object that is no clock.
// A monotonic clock (OsClockCreate) gives the monotonic time.
osErrorT OsClockTimeGet(osObjectT clock, osTimeT *now);
// Sets the clock's time of day (not a monotonic clock's:
// OperationNotSupported).
osErrorT OsClockTimeSet(osObjectT clock, const osTimeT *time);
// The smallest step of the clock's time: a driver's own, else a
// nanosecond.
osErrorT OsClockResolutionGet(osObjectT clock, osTimeT *resolution);

// Test hook: moves every virtual clock of the process by `seconds` (a test
// makes time pass for a service that reads one without waiting).
void OsVirtualClocksShiftForTest(int32_t seconds);

// ---------------------------------------------------------------- activities

// An activity belongs to one task; asynchronous operations are posted on it
// and its completion is returned to that task's wait. Among completed
// activities the highest priority is returned first.
osErrorT OsActivityCreate(osObjectT task, uint32_t priority, BOOL receiveHandler,
                          uintptr_t identification, osObjectT *activity);
// Posts a wait for an object: a clock's alarm, a semaphore's release (it
// takes one count on completion) or an IODevice's pending interrupt.
osErrorT OsAsyncWait(osObjectT object, osObjectT activity);
// Withdraws what is posted on the activity; it becomes idle.
osErrorT OsActivityReset(osObjectT activity);
// Waits until an activity of the calling task completes.
osErrorT OsActivityWaitAny(uintptr_t *identification, osErrorT *completionStatus);
// The same without waiting: completed FALSE when none has completed.
osErrorT OsActivityCheck(BOOL *completed, uintptr_t *identification,
                         osErrorT *completionStatus);
// Sleeps until the semaphore has a count or an activity of the calling task
// has completed. Takes the count when there is one (taken TRUE); a
// completion is left for OsActivityWaitAny or OsActivityCheck to take
// (taken FALSE), so the caller serves it where it serves the others.
osErrorT OsActivityOrSemaphoreWait(osObjectT semaphore, BOOL *taken);

// ---------------------------------------------------------------- connections

// Buffer descriptor types.
inline constexpr uint32_t OS_BUFFER_COPY = 0x81;       // copy the bytes
inline constexpr uint32_t OS_BUFFER_REFERENCE = 0x80;  // hand the buffer over (same process)
inline constexpr uint32_t OS_BUFFER_SUPPLIED = 0x84;   // receive into the given buffer
inline constexpr uint32_t OS_BUFFER_RECEIVED = 0x20;   // flag set in a received type (0xa0, 0xa1)

struct osBufferT {
    uint32_t type;
    void *buffer;
    uint32_t length;
    uint32_t transferred;
};

// The largest buffer one frame carries.
inline constexpr uint32_t OS_CONNECTION_FRAME_MAX = 65536;

// Connects two ends; each end is an object of the calling process.
osErrorT OsConnectionCreatePair(osObjectT *endA, osObjectT *endB);
// Sends one buffer as one frame and waits for the peer's acknowledgement.
// NotEnoughBuffers: the peer refused it; ConnectionClosed: the peer is gone;
// BufferTooSmall: the peer's receive buffer could not hold it; FrameTooLarge:
// longer than OS_CONNECTION_FRAME_MAX. A REFERENCE buffer reaches only a
// receiver in the same process (ReferenceNotLocal otherwise) and stays the
// sender's unless the send succeeds.
osErrorT OsConnectionSend(osObjectT connection, osBufferT *buffer);
// OsConnectionSend of a COPY buffer whose sender goes on to wait for the
// receiver's reply: the receiver may acknowledge it just after its own next
// frame (its reply) instead of at once, so that the sender wakes once for
// both; the results are OsConnectionSend's. Other buffers are sent as
// OsConnectionSend sends them. A `replyCapacity` other than 0 promises that
// the sender takes its next frame on this connection into a buffer of at
// least that many bytes (up to 65535): a reply that fits and comes with the
// acknowledgement is then its receiver's at once, and its sender's send
// returns Success without waiting for the sender here to take it (if it
// breaks the promise, its receive says BufferTooSmall; the reply's sender
// is not told).
osErrorT OsConnectionSendAwaitingReply(osObjectT connection, osBufferT *buffer,
                                       uint32_t replyCapacity = 0);
// Sends the COPY buffers as consecutive frames, each acknowledged as
// OsConnectionSend's is, but without waiting for each acknowledgement before
// the next frame goes: the first result that is not Success is returned,
// and every buffer's transferred is its length only when all succeeded.
// After a refusal no further frame is sent, but frames already on their way
// behind the refused one stay sent. For a message in several frames whose
// receiver takes them one after the other. A `receiveCapacity` other than
// 0 promises that the receiver takes each frame into a buffer of at least
// that many bytes: frames that fit then travel several to a record, and
// their receiver's answer comes when the record reaches it (if it breaks the
// promise, its receive says BufferTooSmall; the sender is not told).
osErrorT OsConnectionSendSeries(osObjectT connection, osBufferT *buffers, uint32_t count,
                                uint32_t receiveCapacity = 0);
// Receives one frame into the descriptor (waiting). A COPY or SUPPLIED
// descriptor receives into its buffer (length = capacity); a REFERENCE one
// receives the sender's buffer itself (buffer is replaced). The received
// type is the sender's type | OS_BUFFER_RECEIVED; transferred holds the byte
// count. A frame longer than the buffer is dropped and refused: both sides
// get BufferTooSmall. When an object is next, FrameKindMismatch (the object
// stays for OsConnectionReceiveObject, and the reverse).
osErrorT OsConnectionReceive(osObjectT connection, osBufferT *buffer);
// Passes an object over the connection / takes the next passed object.
// Semaphores, robust semaphores, memory regions, connection ends and
// IODevices can be passed (others: ObjectNotTransferable); the receiver gets
// its own number for the object.
osErrorT OsConnectionSendObject(osObjectT connection, osObjectT object);
osErrorT OsConnectionReceiveObject(osObjectT connection, osObjectT *object);

// ---------------------------------------------------------------- receive activities

// Posts a receive of the next frame on the connection into the descriptor
// (as OsConnectionReceive fills it). On a task's activity the receive
// completes to that task's OsActivityWaitAny/OsActivityCheck with the
// receive's status (ConnectionClosed when the peer is gone) and the sender
// is answered with it. On an activity created with receiveHandler TRUE the
// process's agent thread (priority 251) receives the frame and calls the
// activity's handler; the sender waits until the handler continues the
// activity. IllegalActivity when such an activity has no handler.
osErrorT OsAsyncReceive(osObjectT connection, osObjectT activity, osBufferT *descriptor);
// Sets the handler of an activity created with receiveHandler TRUE
// (IllegalActivity for another). It runs on the agent thread with the
// activity's identification and the receive's status.
osErrorT OsReceiveHandlerSet(osObjectT activity,
                             void (*handler)(uintptr_t identification, osErrorT completion));
// Answers the sender of the frame a receive handler took: Success takes it;
// NotEnoughBuffers refuses it, so the sender's send gives NotEnoughBuffers.
// ActivityIdle when no sender waits on the activity.
osErrorT OsActivityContinueWithUserStatus(osObjectT activity, osErrorT status);

// ---------------------------------------------------------------- resource manager

// A resource may carry a password; a request must give the same one.
osErrorT OsResourceRegister(const char *name, osObjectT object, const char *password);
osErrorT OsResourceRegisterLinkable(const char *name, osObjectT object, const char *password);
// The same for a resource of the system image: the unit's broker gives it
// only to the kernel process, the AddressSpaces its boot table started from
// the kernel executable (the thread monitor) and the board that started the
// kernel (which owns the unit's files already); any other requester gets
// PermissionDenied, and the first refusal of each name is told on the console.
osErrorT OsResourceRegisterSystemImage(const char *name, osObjectT object, const char *password);
osErrorT OsResourceRegisterLinkableSystemImage(const char *name, osObjectT object,
                                               const char *password);
// ResourceNotAvailable until the name exists. The requester gets its own
// object number for the object.
osErrorT OsResourceRequest(const char *name, const char *password, osObjectT *object);
// OsResourceRequest that, while the name does not exist, waits for its
// registration for at most `waitMs` (OS_RESOURCE_WAIT_MAX_MS at most) and
// answers as soon as it is registered; ResourceNotAvailable once the wait
// is over. Any other answer (PermissionDenied, a broker that is not there)
// comes at once, without waiting.
inline constexpr uint32_t OS_RESOURCE_WAIT_MAX_MS = 2000;
osErrorT OsResourceRequestWait(const char *name, const char *password, uint32_t waitMs,
                               osObjectT *object);
osErrorT OsResourceDelete(const char *name, const char *password);

// With a unit id set, the four calls above go to the unit's broker, which
// holds its own copy of every registered object (the kinds a connection can
// pass can be registered; others give ObjectNotTransferable).
// Each procurer of a linkable connection end gets an end of its own whose
// frames reach the registered end's peer and are answered to that procurer.
// Without a broker (not yet started, or gone) every call answers
// ResourceNotAvailable; a caller of another user is refused with
// PermissionDenied. Without a unit id the registry of the process serves.
//
// Starts the unit's broker in the calling process (the kernel's, or a
// test's): UnitIdMissing without a unit id, ResourceAlreadyExists when the
// unit has a broker already.
osErrorT OsBrokerStart();
// Stops the broker this process started and forgets its names.
osErrorT OsBrokerStop();

// ---------------------------------------------------------------- exceptions

// The record an exception carries: {1, length of the text including its NUL,
// the text, a line}.
struct osExceptionRecordT {
    uint32_t kind;
    uint32_t textLength;
    const char *text;
    uint32_t line;
};

struct osExceptionT {
    uint32_t taskUniqueId;
    uint32_t code;
    osExceptionRecordT record;
};

inline constexpr uint32_t OS_EXCEPTION_FATAL = 0x20000;
inline constexpr uint32_t OS_EXCEPTION_RECOVERABLE = 0x28000;

// Raises an exception on the calling task. The handler records it and parks
// the task; a recoverable exception (0x28000 bit set) is resumed at once,
// so the call returns; after a fatal one the task stays parked.
osErrorT OsExceptionRaise(uint32_t code, const osExceptionRecordT *record);
// The exceptions raised so far in this process, oldest first (at most the
// last 64 are kept). Returns how many were written.
uint32_t OsExceptionHistoryGet(osExceptionT *out, uint32_t capacity);
void OsExceptionHistoryClear();

// ---------------------------------------------------------------- IODevices

// A device model answers the register and buffer calls of an IODevice and
// pushes interrupt identifiers. It runs behind a channel served by a thread
// of the layer, so drivers and models do not share a call stack.
struct osDeviceModelT {
    osErrorT (*registerRead)(void *model, uint32_t reg, uint32_t *value);
    osErrorT (*registerWrite)(void *model, uint32_t reg, uint32_t value);
    // Buffer calls: selector picks what moves; transferred reports bytes moved.
    osErrorT (*bufferRead)(void *model, uint32_t selector, void *buffer, uint32_t length,
                           uint32_t *transferred);
    osErrorT (*bufferWrite)(void *model, uint32_t selector, const void *buffer,
                            uint32_t length, uint32_t *transferred);
};

// The largest buffer one IODevice buffer call moves.
inline constexpr uint32_t OS_IODEVICE_BUFFER_MAX = 65536;

// Selector of OsIoDeviceBufferRead that fetches pending interrupt
// identifiers (4 bytes each, 0xFFFFFFFF in every slot not filled).
inline constexpr uint32_t OS_IODEVICE_SELECT_INTERRUPTS = 1;

// Creates the model side of an IODevice and gives the device object (which
// can be registered as a resource and passed like any object).
osErrorT OsIoDeviceModelCreate(const osDeviceModelT *ops, void *model, osObjectT *device);
// Called by a model: queues an interrupt identifier and wakes the waiter.
osErrorT OsIoDeviceInterruptRaise(osObjectT device, uint32_t identifier);

osErrorT OsIoDeviceRegisterRead(osObjectT device, uint32_t reg, uint32_t *value);
osErrorT OsIoDeviceRegisterWrite(osObjectT device, uint32_t reg, uint32_t value);
// A register write the caller does not wait for: the model takes it after
// every call sent before it on this device and before every call sent
// after it, but its status is not returned. Success once the request is on
// its way; DeviceModelGone when the model has gone.
osErrorT OsIoDeviceRegisterPost(osObjectT device, uint32_t reg, uint32_t value);
osErrorT OsIoDeviceBufferRead(osObjectT device, uint32_t flags, uint32_t selector,
                              osBufferT *buffer);
osErrorT OsIoDeviceBufferWrite(osObjectT device, uint32_t flags, uint32_t selector,
                               osBufferT *buffer);

// ---------------------------------------------------------------- sleeping

osErrorT OsSleepMicroseconds(uint32_t microseconds);
osErrorT OsSleepSeconds(uint32_t seconds);

// ---------------------------------------------------------------- frame trace

// TRUE when QUILLON_FRAME_TRACE is set to a non-empty value other than "0":
// every frame sent is then hex-dumped to standard error with its connection.
// Each frame is written in one piece: a header line
//   frame conn=<end> kind=<data|reference|object> seq=<n> bytes=<n> objects=<n>
// (<end> the sending end's object number, bytes the buffer's byte count),
// then the 16-byte frame header and the payload in hex, 16 bytes a line:
//   "  0000: 00 00 00 01 00 00 00 07 ..."
// The frame header is kind, sequence, byte count and object count, 4 bytes
// each, big-endian (kind 1 data, 2 reference, 3 object); the payload of a
// data frame is exactly the buffer's bytes, of a reference frame the
// sender's process id and a token, of an object frame the object's kind
// and descriptor count.
BOOL OsFrameTraceEnabled();

// ---------------------------------------------------------------- unit processes

// Asks the unit's launcher to end every process of the unit and start the
// unit again under the same unit id. ResourceNotAvailable without a unit id
// or without a launcher serving it; PermissionDenied when it refused.
osErrorT OsUnitRestartRequest();

// ---------------------------------------------------------------- user system calls

// The unit has one system-call handler, installed by the kernel process.
// A call from any process of the unit reaches it over the unit's socket
// "quillon.<unit>.syscall" and is handled one at a time on a thread of the
// installing process. The handler gets the caller's AddressSpace, the
// request, and the call's argument word and further word (each nullptr when
// the call has none); it may change both, and the caller gets them back.
// It sets *status and returns its own result.
// A handler is installed in the unit already (the first one stays).
inline constexpr osErrorT OS_SYSTEM_CALL_HANDLER_INSTALLED = 121;
// No handler is installed in the unit.
inline constexpr osErrorT OS_SYSTEM_CALL_NO_HANDLER = 79;
// The call was made for an AddressSpace that is not the caller's own.
inline constexpr osErrorT OS_SYSTEM_CALL_NOT_OWN_ADDRESS_SPACE = 62;

using osSystemCallHandlerT = osErrorT (*)(uint32_t addressSpace, uint32_t request,
                                          osErrorT *status, uint32_t *argument,
                                          uint32_t *further);

// Installs the unit's handler: UnitIdMissing without a unit id,
// IllegalParameter for none, OS_SYSTEM_CALL_HANDLER_INSTALLED when the unit
// has one (from this process or another).
osErrorT OsSystemCallHandlerInstall(osSystemCallHandlerT handler);
// Makes a system call for the calling AddressSpace. argument is the call's
// argument of argumentSize bytes (4, or 0 with nullptr for none); further
// is one further word or nullptr. Both are written back with the handler's
// values. The handler's result, with *status as the handler set it
// (Success when it set none); OS_SYSTEM_CALL_NO_HANDLER without a handler
// (or without a unit id); IllegalParameter for another argument size;
// ConnectionClosed when the handler does not answer in time.
osErrorT OsSystemCall(uint32_t request, osErrorT *status, void *argument, size_t argumentSize,
                      uint32_t *further);

// The kernel image's boot table. An AddressSpace started here is a child
// process of the caller and ends when the caller ends; addressSpaceId is its
// unique id. OsBootAddressSpaceStart starts the calling executable for the
// named entry (which OsBootEntryGet then gives in the new process). A
// failed start gives the host's reason.
osErrorT OsBootAddressSpaceStart(const char *entry, uint32_t *addressSpaceId);
// The entry this process was started for, nullptr when started otherwise.
const char *OsBootEntryGet(int argc, char *const argv[]);
// The application image the launcher was given (development mode), or
// nullptr; the software manager runs it in place of the package's.
const char *OsBootApplicationPathGet();
// Without waiting: one AddressSpace started by this process that has ended
// (ended FALSE when none has); status is its exit code, or 128 + the signal
// that ended it.
osErrorT OsBootAddressSpaceEndedCheck(BOOL *ended, uint32_t *addressSpaceId, uint32_t *status);
// Sleeps until an AddressSpace started by this process has ended or a wait
// posted on an activity of the calling task has come due; what ended and
// what completed are left for OsBootAddressSpaceEndedCheck and
// OsActivityCheck to take.
osErrorT OsBootAddressSpaceEndWait();

// ---------------------------------------------------------------- watchdog objects

// A watchdog expires when it has not been refreshed for `timeout`: `expiry`
// then runs once with `argument` on the process's expiry thread ("priority
// 252"), and the watchdog stays quiet until it is refreshed again. It starts
// counting when it is created. Closed with OsObjectClose.
osErrorT OsWatchdogCreate(const osTimeT *timeout, void (*expiry)(uintptr_t argument),
                          uintptr_t argument, osObjectT *watchdog);
// A link refreshes its watchdog and nothing else; it can be passed to another
// process with OsConnectionSendObject.
osErrorT OsWatchdogLinkCreate(osObjectT watchdog, osObjectT *link);
// Restarts the watchdog's count, through a link or the watchdog itself.
// IllegalWatchdog for any other object.
osErrorT RefreshWatchdog(osObjectT link);

// ---------------------------------------------------------------- exceptions across processes

// What an exception report says of its origin: a trap, a watchdog expiry or
// an ended process, a memory access fault (SIGSEGV, SIGBUS), a CPU fault
// (SIGILL, SIGFPE, SIGTRAP, SIGABRT).
inline constexpr uint32_t OS_EXCEPTION_KIND_TRAP = 0;
inline constexpr uint32_t OS_EXCEPTION_KIND_MEMORY_ACCESS = 2;
inline constexpr uint32_t OS_EXCEPTION_KIND_CPU = 3;

inline constexpr uint32_t OS_ADDRESS_SPACE_NAME_MAX = 31;  // characters kept of a name
inline constexpr uint32_t OS_EXCEPTION_TEXT_MAX = 255;     // characters of a record's text carried

// The report kinds the thread monitor gets: a fault or trap of a thread, and
// a process of the unit that ended without reporting (its code is then
// OS_EXCEPTION_ENDED | the terminating signal, or | the exit status).
inline constexpr uint32_t OS_EXCEPTION_REPORT_FAULT = 3;
inline constexpr uint32_t OS_EXCEPTION_REPORT_ENDED = 19;
// Codes of signal faults (below 0x10000): a data access (SIGSEGV), an
// instruction fetch (SIGSEGV at the instruction pointer), an alignment fault
// (SIGBUS), a program fault (SIGILL, SIGFPE, SIGTRAP, SIGABRT).
inline constexpr uint32_t OS_EXCEPTION_CODE_DATA_ACCESS = 0x300;
inline constexpr uint32_t OS_EXCEPTION_CODE_INSTRUCTION_ACCESS = 0x400;
inline constexpr uint32_t OS_EXCEPTION_CODE_ALIGNMENT = 0x600;
inline constexpr uint32_t OS_EXCEPTION_CODE_PROGRAM = 0x700;
inline constexpr uint32_t OS_EXCEPTION_ENDED = 0xDEAD0000;
// General registers a fault report carries (the host's order; 0 for a trap).
inline constexpr uint32_t OS_EXCEPTION_REGISTERS_MAX = 32;

// One exception as the handler sees it. record.text points at `text`, a copy
// of the raiser's text (cut to OS_EXCEPTION_TEXT_MAX characters); address is
// a fault's address (the memory accessed, or the faulting instruction of a
// CPU fault), 0 for a trap, an ended process or a fault signal that another
// process or thread sent.
struct osExceptionReportT {
    uint32_t reportKind;      // OS_EXCEPTION_REPORT_FAULT or _ENDED
    uint32_t addressSpaceId;  // the raising process's pid
    char addressSpaceName[OS_ADDRESS_SPACE_NAME_MAX + 1];
    uint32_t taskUniqueId;    // the raising thread's tid
    char taskName[OS_TASK_NAME_MAX + 1];
    uint32_t kind;
    uint32_t code;
    osExceptionRecordT record;
    uint64_t address;
    uint32_t registerCount;  // registers filled, 0 when none were taken
    uint64_t registers[OS_EXCEPTION_REGISTERS_MAX];
    char text[OS_EXCEPTION_TEXT_MAX + 1];
};

using osExceptionHandlerT = BOOL (*)(const osExceptionReportT *report);

// Makes `handler` the unit's exception handler (the thread monitor's): every
// exception raised in a process of the unit (QUILLON_UNIT_ID) is reported to
// it while the raising task waits, parked; the handler answers TRUE to resume
// the task, FALSE to keep it parked for good. Without a unit id it handles
// the exceptions of this process only. NULL withdraws the handler.
// ResourceAlreadyExists when another process of the unit has one.
osErrorT OsExceptionHandlerRegister(osExceptionHandlerT handler);
// Parks the task `taskUniqueId` of the process `addressSpaceId` (any process
// of the unit, this one included) and reports the exception on its behalf, as
// if it had raised it; it is resumed only when the handler answers TRUE.
// Returns once the task is parked. A process of the unit that cannot answer
// (stopped by the host, or not answering within a few seconds) is stopped as
// a whole instead, and the report, made without its help, carries the
// host's name of the task and no AddressSpace name; a resume lets the whole
// process go on. AddressSpaceNotFound, IllegalTask when there is no such
// process or task; TaskParked when it is parked already.
osErrorT OsExceptionRaiseOnTask(uint32_t addressSpaceId, uint32_t taskUniqueId, uint32_t code,
                                const osExceptionRecordT *record);
// Starts the process's exception services: the control socket through which
// other processes of the unit park its tasks, the handler of the halt signal
// (OsTaskHalt) and the fault signal handlers (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGABRT, also when another process sent the signal),
// which report the fault (kind OS_EXCEPTION_REPORT_FAULT, a code of signal
// faults, the registers and the fault address: 0 for a signal sent) and
// park the faulting thread for good. With no handler reachable they print
// one line to standard error and abort the process. Gives the calling
// thread an alternate signal stack. Safe to call again, and from every
// thread.
osErrorT OsFaultHandlingStart();

// Power-off: the power-off signal (SIGTERM, which the launcher sends to
// end the unit) ends the process at once, unless a thread holds it off
// for a piece of work that must not be cut (a flash block rewrite): held,
// the signal is only noted. Releasing the hold (hold FALSE) answers TRUE
// when the signal came meanwhile; the caller then ends the process with
// OsPowerOffEnd. One thread at a time holds it.
BOOL OsPowerOffHold(BOOL hold);
// Ends the process as the power-off signal's default action does.
[[noreturn]] void OsPowerOffEnd();

// Halts the thread `taskUniqueId` of the process `addressSpaceId` for good
// (a real-time signal whose handler parks it); nothing is reported. Returns
// once the signal is sent. AddressSpaceNotFound, IllegalTask when there is
// no such process or thread; OperationNotSupported when the process has not
// started its exception services (the signal would end it);
// PermissionDenied when the host refuses it.
osErrorT OsTaskHalt(uint32_t addressSpaceId, uint32_t taskUniqueId);
// Copies `size` bytes at `address` of the process `addressSpaceId` into the
// buffer; *copied is what was read (a range that ends in unmapped memory
// gives the bytes before it). PermissionDenied when the host refuses it;
// AddressSpaceNotFound when there is no such process; IllegalParameter when
// not even the first byte can be read.
osErrorT OsProcessMemoryRead(uint32_t addressSpaceId, uint64_t address, void *buffer, size_t size,
                             size_t *copied);

// ---------------------------------------------------------------- task and AddressSpace objects

// The calling process as an object (0 when it cannot be made). Every caller
// gets the same number, which stays the process's own: callers pass it on
// (a message takes a copy) and never close it. Like a task,
// it can be passed with OsConnectionSendObject; the receiver's object names
// the same process.
osObjectT OsAddressSpaceCurrent();
// The AddressSpace's name as exception reports and AddressSpace objects carry
// it (the program's name until set).
osErrorT OsAddressSpaceNameSet(const char *name);
// The process and thread ids of a task (tid 0 for an AddressSpace), whether
// it is one of this process or was received from another.
osErrorT OsTaskIdentityGet(osObjectT task, uint32_t *addressSpaceId, uint32_t *taskUniqueId);
// The name of a task or AddressSpace object, local or received.
osErrorT OsTaskIdentityNameGet(osObjectT task, char *buffer, size_t size);

// ---------------------------------------------------------------- memory regions

// A zero-filled, page-aligned region of `size` bytes that lives as long as
// the process (the stand-in for a region the kernel image publishes).
// NotEnoughMemory when it cannot be had; IllegalParameter for size 0.
osErrorT OsMemoryRegionCreate(size_t size, void **base);
// Bytes a record's owner has given back and must not touch until it takes
// them again: under AddressSanitizer any access between the two calls is
// reported (a use after free of a free-list unit); otherwise both do
// nothing.
void OsMemoryPoison(const void *address, size_t size);
void OsMemoryUnpoison(const void *address, size_t size);
// The bytes of the process's heap now handed out.
size_t OsHeapBytesInUseGet();
// The program image's static area: from its first mapped byte (code, then
// constant data) to the last byte of its zero-initialised data: the
// executable's loaded segments. Failure when they are not found.
osErrorT OsStaticAreaGet(uintptr_t *first, uintptr_t *last);

// A region backed by an existing, non-empty regular file (a file of the
// board directory): its bytes are the file's, so they outlive every process
// that maps them. The region can be registered as a resource and passed
// like any object; each process maps it for itself. IllegalDescriptor when
// the path is not a regular file or the file is empty; the host's reason
// when it cannot be opened for reading and writing.
osErrorT OsMemoryRegionOpen(const char *path, osObjectT *region);
// Maps the region in the calling process, shared and writable, and gives
// its first byte and size. Every call on the same object gives the same
// base; the mapping lasts while the object is held. The file must keep its
// size while mapped.
osErrorT OsMemoryRegionMap(osObjectT region, void **base, size_t *size);

// ---------------------------------------------------------------- physical regions

// A physical region stands for a range of the board's physical address
// space: `size` bytes of zero-filled memory (a page costs nothing until it
// is touched) that carry their physical first address, so that
// translations between a mapping's addresses and the physical ones are
// exact. It is a memory region: it can be registered as a resource and
// passed like any object. IllegalParameter for size 0 or a range that
// runs past the 32-bit physical address space.
osErrorT OsPhysicalRegionCreate(uint32_t physicalFirst, size_t size, osObjectT *region);
// Its physical first and last address. OS_ILLEGAL_MEMORY_REGION for a
// memory region that is not a physical one.
osErrorT OsPhysicalRegionBoundsGet(osObjectT region, uint32_t *physicalFirst,
                                   uint32_t *physicalLast);

// The calling process's virtual regions, numbered 0 to OS_VIRTUAL_REGIONS - 1.
// Each holds at most one physical region, mapped shared and writable for the
// rest of the process's life, and an attribute word (0 when mapped).
inline constexpr uint32_t OS_VIRTUAL_REGIONS = 32;
// Not a physical region, a virtual region number out of range, or a virtual
// region that holds no region.
inline constexpr osErrorT OS_ILLEGAL_MEMORY_REGION = 81;
// The virtual region holds another region already.
inline constexpr osErrorT OS_MEMORY_REGION_BUSY = 82;
// Maps the physical region into virtual region `number` and gives the
// mapping's first and last address; mapping the same region into the same
// number again gives the same addresses. OS_ILLEGAL_MEMORY_REGION,
// OS_MEMORY_REGION_BUSY as above; the host's reason when it cannot be mapped.
osErrorT OsPhysicalRegionMap(osObjectT region, uint32_t number, uintptr_t *virtualFirst,
                             uintptr_t *virtualLast);
// The attribute word of virtual region `number`: read, or replaced.
// OS_ILLEGAL_MEMORY_REGION when the number holds no region.
osErrorT OsVirtualRegionAttributesGet(uint32_t number, uint32_t *attributes);
osErrorT OsVirtualRegionAttributesSet(uint32_t number, uint32_t attributes);

// ---------------------------------------------------------------- the buffer pool's region

// The region "bufferPool" that the kernel publishes holds the switch chip
// kit's DMA area and then the application's buffers, as many as the unit's
// setting asks for, with a few bytes of slack so that the application can
// align its buffers. The default holds what the unit's tables promise: a
// full VLAN table (4,094 VLANs at about two buffers each) and a BGP table
// of 100,000 routes of one peer (RIB, route table and chip records, about
// 400 bytes a /32, some 20,000 buffers) beside the 2,048 buffers the rest
// of the unit works with, its packets, sessions and logs: 68 MB of the
// unit's 256.
inline constexpr char OS_BUFFER_POOL_VARIABLE[] = "QUILLON_BUFFER_POOL";
inline constexpr uint32_t OS_BUFFER_POOL_DEFAULT = 32768;
inline constexpr uint32_t OS_BUFFER_POOL_LARGEST = 100000;
inline constexpr uint32_t OS_BUFFER_POOL_BUFFER_SIZE = 2080;
inline constexpr uint32_t OS_BUFFER_POOL_KIT_AREA_SIZE = 0x200000;
inline constexpr uint32_t OS_BUFFER_POOL_SLACK = 8;
// The count of buffers from QUILLON_BUFFER_POOL: its value when it is a
// decimal count from 1 to OS_BUFFER_POOL_LARGEST, else OS_BUFFER_POOL_DEFAULT.
uint32_t OsBufferPoolCountGet();
// The size of the region "bufferPool" for that count: the kit area, the
// slack and the buffers.
size_t OsBufferPoolRegionSizeGet();

// ---------------------------------------------------------------- robust semaphores

// A binary semaphore (value 1) that belongs to the task that took it: when
// that task ends while holding it (its process killed, say), the next taker
// gets it all the same and is told. It can be registered as a resource and
// passed like any object, so tasks of several processes share it.
osErrorT OsRobustSemaphoreCreate(osObjectT *semaphore);
// Takes the semaphore, waiting while another task holds it. *recovered
// (when given) is TRUE when the previous holder ended without releasing it,
// so what it guarded may be half-done. Failure when the calling task holds
// it already.
osErrorT OsRobustSemaphoreWait(osObjectT semaphore, BOOL *recovered);
// Gives it back; PermissionDenied when the calling task does not hold it.
osErrorT OsRobustSemaphoreRelease(osObjectT semaphore);

// ---------------------------------------------------------------- address text

// TRUE and the 16 address bytes (network order) when `text` is a textual
// IPv6 address; FALSE for anything else.
bool OsInet6AddressParse(const char *text, uint8_t address[16]);

// ---------------------------------------------------------------- dynamic loader

// An AddressSpace image run by the loader is a child process of the calling
// thread, leader of a process group of its own, ended by that thread's end.
// It keeps only descriptors 0 to 2, inherits the unit's environment (board
// directory, unit id, so it reaches the unit's broker) and is not part of the
// system image. The loader keeps one record {name, pid, pidfd} per image and
// watches each image through its pidfd: an image that ends while it is not
// being unloaded (killed by the host, an unhandled signal, its own exit) is
// reaped, whatever is left of its group is killed, its record goes, and the
// unit's exception handler gets a report of kind OS_EXCEPTION_REPORT_ENDED
// for its main thread (task id = AddressSpace id = its pid; AddressSpace
// name = the name it was loaded under; code OS_EXCEPTION_ENDED | the signal
// that ended it, or | its exit status). The report is delivered on a thread
// of its own; its answer is not used.
inline constexpr size_t OS_LOADER_NAME_MAX = 20;
// The loader refuses the image: the name is not a lower-case base name of 1
// to OS_LOADER_NAME_MAX characters from [a-z0-9_], or the bytes are not an
// ELF executable (or position-independent executable) for this host.
inline constexpr osErrorT OS_LOADER_IMAGE_REFUSED = 14;

// Runs the `size` bytes at `address` as the AddressSpace `name`: Success once
// the image runs; OS_LOADER_IMAGE_REFUSED; ResourceAlreadyExists when an
// image of that name is loaded; otherwise the host's reason (the exec error
// when the image could not be run), with nothing left behind.
osErrorT OsLoaderLoadAndRun(const char *name, const void *address, size_t size);
// Stops the AddressSpace `name`: force FALSE asks its process group to end
// (SIGTERM); force TRUE, the caller's second call once its stop time is up,
// ends the group (SIGKILL) and waits for it. From the first call on, the
// image's end is never reported, however it comes. Once the image's process
// has ended, whatever is left of its group is killed, the process is reaped
// and the record goes: Success. WouldBlock when asked and still running; TimedOut
// when killed and not ended within OS_LOADER_KILL_WAIT_MS;
// AddressSpaceNotFound for a name not loaded.
inline constexpr int OS_LOADER_KILL_WAIT_MS = 5000;
osErrorT OsLoaderUnload(const char *name, BOOL force);
// The AddressSpace id (process id) of the loaded image `name`, or
// AddressSpaceNotFound.
osErrorT OsLoaderAddressSpaceGet(const char *name, uint32_t *addressSpaceId);
