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

// ---------------------------------------------------------------- objects

// Closes any object of the calling process.
osErrorT OsObjectClose(osObjectT object);
// A second object number for the same object (closing one leaves the other).
osErrorT OsObjectCopy(osObjectT object, osObjectT *copy);

// ---------------------------------------------------------------- clock

// Reads CLOCK_MONOTONIC without a clock object.
osTimeT OsTimeNow();
osErrorT OsClockCreate(osObjectT *clock);
osErrorT OsClockTimeGet(osObjectT clock, osTimeT *now);
// Sets the clock's one alarm. relative FALSE: `when` is an absolute time of
// the clock; period NULL: one-shot. An activity waiting on the clock
// completes when the alarm fires.
osErrorT OsClockAlarmSet(osObjectT clock, BOOL relative, const osTimeT *when,
                         const osTimeT *period);
osErrorT OsClockAlarmClear(osObjectT clock);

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
// Receives one frame into the descriptor (waiting). A COPY or SUPPLIED
// descriptor receives into its buffer (length = capacity); a REFERENCE one
// receives the sender's buffer itself (buffer is replaced). The received
// type is the sender's type | OS_BUFFER_RECEIVED; transferred holds the byte
// count. A frame longer than the buffer is dropped and refused: both sides
// get BufferTooSmall. When an object is next, FrameKindMismatch (the object
// stays for OsConnectionReceiveObject, and the reverse).
osErrorT OsConnectionReceive(osObjectT connection, osBufferT *buffer);
// Passes an object over the connection / takes the next passed object.
// Semaphores, connection ends and IODevices can be passed (others:
// ObjectNotTransferable); the receiver gets its own number for the object.
osErrorT OsConnectionSendObject(osObjectT connection, osObjectT object);
osErrorT OsConnectionReceiveObject(osObjectT connection, osObjectT *object);

// ---------------------------------------------------------------- resource manager

// A resource may carry a password; a request must give the same one.
osErrorT OsResourceRegister(const char *name, osObjectT object, const char *password);
osErrorT OsResourceRegisterLinkable(const char *name, osObjectT object, const char *password);
// ResourceNotAvailable until the name exists. The requester gets its own
// object number for the object.
osErrorT OsResourceRequest(const char *name, const char *password, osObjectT *object);
osErrorT OsResourceDelete(const char *name, const char *password);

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
