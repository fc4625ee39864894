// Error values of the operating-system layer and their names.
#pragma once

#include "os_types.h"

// Values that the framework and its peers rely on keep these numbers; the
// other values up to 223 name the layer's own errors (see os_error.cpp).
// Listed here are those callers may want to tell apart.
enum : osErrorT {
    Preempted = -1,
    Success = 0,
    Failure = 1,
    IllegalObjectNumber = 2,
    NotEnoughMemory = 5,
    IllegalParameter = 6,
    IllegalObjectType = 7,
    OperationNotSupported = 9,     // a device model without that call
    ConnectionClosed = 10,
    WouldBlock = 11,
    PermissionDenied = 12,
    TimedOut = 13,
    Interrupted = 14,
    FrameTooLarge = 18,            // longer than OS_CONNECTION_FRAME_MAX
    FrameMalformed = 19,           // a frame whose header does not match its size
    FrameKindMismatch = 20,        // a buffer where an object was expected, or the reverse
    BufferTooSmall = 22,           // the receiver's buffer cannot hold the frame (both sides)
    IllegalBufferType = 23,
    ObjectNotTransferable = 28,    // a kind of object that cannot cross a connection
    ReferenceNotLocal = 30,        // a reference frame from another process
    ReferenceUnknown = 31,         // a reference token that is not (or no longer) held
    TaskExited = 35,
    TaskCreateFailed = 36,
    IllegalPriority = 37,          // above OS_TASK_PRIORITY_MAX
    SemaphoreOverflow = 43,        // a counting semaphore at its largest count
    ActivityBusy = 52,             // something is posted on the activity already
    NotEnoughBuffers = 56,
    InterruptQueueFull = 68,
    DeviceModelGone = 70,          // the device model no longer serves the channel
    IllegalName = 100,
    NameTooLong = 101,
    IllegalDescriptor = 111,       // a descriptor received for an object is not of its kind
    DescriptorLimitReached = 112,
    HostCallFailed = 114,          // a host call failed in a way the layer does not name
    ClockTimeNotValid = 118,       // a clock driver's device does not hold a valid time
    ResourceNotAvailable = 138,
    ResourceAlreadyExists = 139,
    // Watchdogs, exceptions raised across processes and task objects.
    IllegalTask = 32,              // no task of that id in the AddressSpace
    AddressSpaceNotFound = 77,     // no AddressSpace of that id in the unit
    IllegalWatchdog = 96,          // neither a watchdog nor a link to one
    TaskParked = 218,              // the task is parked for an exception already
    // The unit, the resource broker and receive activities.
    IllegalActivity = 51,          // an activity that cannot do what was asked
    ActivityIdle = 53,             // nothing is posted on (or awaited of) the activity
    ProtocolError = 135,           // a broker message that does not follow the protocol
    UnitIdMissing = 206,           // no (valid) unit id is set
    BoardDirectoryMissing = 207,   // no (usable) board directory is set
    AddressSpaceContainsResources = 223,
};

inline constexpr osErrorT OS_ERROR_FIRST = -1;
inline constexpr osErrorT OS_ERROR_LAST = 223;

// The name of an error value, or nullptr for a value outside -1..223.
const char *OsErrorName(osErrorT error);
