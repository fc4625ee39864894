// The names of the operating-system layer's error values, and the mapping
// of host call failures onto them.
#include "os_error.h"

#include <array>
#include <cerrno>

#include "os_fd.h"

namespace {

// Indexed by value + 1, so that Preempted (-1) comes first.
constexpr std::array<const char *, OS_ERROR_LAST - OS_ERROR_FIRST + 1> osErrorNames_f = {
    "Preempted",                       // -1
    "Success",                         // 0
    "Failure",                         // 1
    "IllegalObjectNumber",             // 2
    "ObjectBusy",                      // 3
    "ObjectClosed",                    // 4
    "NotEnoughMemory",                 // 5
    "IllegalParameter",                // 6
    "IllegalObjectType",               // 7
    "ObjectNotReady",                  // 8
    "OperationNotSupported",           // 9
    "ConnectionClosed",                // 10
    "WouldBlock",                      // 11
    "PermissionDenied",                // 12
    "TimedOut",                        // 13
    "Interrupted",                     // 14
    "IllegalConnection",               // 15
    "ConnectionNotEstablished",        // 16
    "ConnectionBusy",                  // 17
    "FrameTooLarge",                   // 18
    "FrameMalformed",                  // 19
    "FrameKindMismatch",               // 20
    "SequenceMismatch",                // 21
    "BufferTooSmall",                  // 22
    "IllegalBufferType",               // 23
    "IllegalBufferAddress",            // 24
    "IllegalBufferLength",             // 25
    "TooManyBuffers",                  // 26
    "TooManyObjects",                  // 27
    "ObjectNotTransferable",           // 28
    "ObjectTransferFailed",            // 29
    "ReferenceNotLocal",               // 30
    "ReferenceUnknown",                // 31
    "IllegalTask",                     // 32
    "TaskNotHalted",                   // 33
    "TaskAlreadyRunning",              // 34
    "TaskExited",                      // 35
    "TaskCreateFailed",                // 36
    "IllegalPriority",                 // 37
    "IllegalStackSize",                // 38
    "IllegalTaskName",                 // 39
    "TaskKeyNotCreated",               // 40
    "IllegalTaskKey",                  // 41
    "IllegalSemaphore",                // 42
    "SemaphoreOverflow",               // 43
    "SemaphoreNotOwned",               // 44
    "IllegalClock",                    // 45
    "AlarmNotSet",                     // 46
    "AlarmAlreadySet",                 // 47
    "IllegalTime",                     // 48
    "IllegalPeriod",                   // 49
    "ClockNotAvailable",               // 50
    "IllegalActivity",                 // 51
    "ActivityBusy",                    // 52
    "ActivityIdle",                    // 53
    "ActivityNotOwned",                // 54
    "TooManyActivities",               // 55
    "NotEnoughBuffers",                // 56
    "NoActivityCompleted",             // 57
    "IllegalWaitObject",               // 58
    "WaitWithdrawn",                   // 59
    "IllegalIdentification",           // 60
    "IllegalIoDevice",                 // 61
    "NotOwnAddressSpace",              // 62
    "IoDeviceBusy",                    // 63
    "IllegalRegister",                 // 64
    "RegisterAccessFailed",            // 65
    "IllegalSelector",                 // 66
    "BufferTransferFailed",            // 67
    "InterruptQueueFull",              // 68
    "InterruptNotPending",             // 69
    "DeviceModelGone",                 // 70
    "DeviceModelFailed",               // 71
    "IllegalLink",                     // 72
    "LinkNotEstablished",              // 73
    "LinkBroken",                      // 74
    "LinkAlreadyEstablished",          // 75
    "IllegalAddressSpace",             // 76
    "AddressSpaceNotFound",            // 77
    "AddressSpaceExited",              // 78
    "NoSystemCallHandler",             // 79
    "AddressSpaceNotStarted",          // 80
    "IllegalMemoryRegion",             // 81
    "MemoryRegionBusy",                // 82
    "MemoryMapFailed",                 // 83
    "IllegalAddress",                  // 84
    "AddressNotMapped",                // 85
    "AddressNotAligned",               // 86
    "AccessViolation",                 // 87
    "StackOverflow",                   // 88
    "IllegalInstruction",              // 89
    "ArithmeticFault",                 // 90
    "BusError",                        // 91
    "UnhandledException",              // 92
    "ExceptionNotRecoverable",         // 93
    "IllegalExceptionCode",            // 94
    "IllegalExceptionRecord",          // 95
    "IllegalWatchdog",                 // 96
    "WatchdogExpired",                 // 97
    "WatchdogNotArmed",                // 98
    "IllegalTimeout",                  // 99
    "IllegalName",                     // 100
    "NameTooLong",                     // 101
    "IllegalPassword",                 // 102
    "ResourceTableFull",               // 103
    "ResourceNotLinkable",             // 104
    "ResourceBusy",                    // 105
    "ResourceDeleted",                 // 106
    "ResourceOwnerGone",               // 107
    "BrokerNotAvailable",              // 108
    "BrokerRefused",                   // 109
    "PeerCredentialsMismatch",         // 110
    "IllegalDescriptor",               // 111
    "DescriptorLimitReached",          // 112
    "DescriptorNotTransferable",       // 113
    "HostCallFailed",                  // 114
    "ProcessLimitReached",             // 115
    "ThreadLimitReached",              // 116
    "SignalFailed",                    // 117
    "ClockTimeNotValid",               // 118
    "SharedMemoryTooSmall",            // 119
    "SharedMemorySealMissing",         // 120
    "SystemCallHandlerInstalled",      // 121
    "PollFailed",                      // 122
    "SocketFailed",                    // 123
    "SocketTypeMismatch",              // 124
    "AddressInUse",                    // 125
    "AddressNotAvailable",             // 126
    "NetworkUnreachable",              // 127
    "HostUnreachable",                 // 128
    "ConnectionRefused",               // 129
    "ConnectionReset",                 // 130
    "ConnectionAborted",               // 131
    "NotConnected",                    // 132
    "AlreadyConnected",                // 133
    "MessageTooLong",                  // 134
    "ProtocolError",                   // 135
    "ProtocolNotSupported",            // 136
    "ReceiveQueueEmpty",               // 137
    "ResourceNotAvailable",            // 138
    "ResourceAlreadyExists",           // 139
    "ObjectTableFull",                 // 140
    "ObjectNotOwned",                  // 141
    "ObjectInUse",                     // 142
    "ObjectDeleted",                   // 143
    "ObjectNumberExhausted",           // 144
    "IllegalObjectCopy",               // 145
    "LoaderFailed",                    // 146
    "ImageNotFound",                   // 147
    "ImageCorrupt",                    // 148
    "ImageTooLarge",                   // 149
    "IllegalImageFormat",              // 150
    "IllegalEntryPoint",               // 151
    "SymbolNotFound",                  // 152
    "ExecFailed",                      // 153
    "ChildExited",                     // 154
    "IllegalArgumentCount",            // 155
    "ArgumentTooLong",                 // 156
    "EnvironmentTooLarge",             // 157
    "FileNotFound",                    // 158
    "FileExists",                      // 159
    "FileAccessDenied",                // 160
    "FileTooLarge",                    // 161
    "FileReadFailed",                  // 162
    "FileWriteFailed",                 // 163
    "DirectoryNotFound",               // 164
    "NotADirectory",                   // 165
    "IsADirectory",                    // 166
    "DeviceFull",                      // 167
    "ReadOnlyDevice",                  // 168
    "IoError",                         // 169
    "EndOfFile",                       // 170
    "SeekFailed",                      // 171
    "IllegalSeek",                     // 172
    "PipeBroken",                      // 173
    "TooManyOpenFiles",                // 174
    "NameNotUnique",                   // 175
    "DeadlockAvoided",                 // 176
    "LockNotHeld",                     // 177
    "LockBusy",                        // 178
    "IllegalLock",                     // 179
    "ConditionTimedOut",               // 180
    "ContextSwitchFailed",             // 181
    "SchedulerLocked",                 // 182
    "IllegalSchedulingPolicy",         // 183
    "CpuNotAvailable",                 // 184
    "IllegalAffinity",                 // 185
    "StackAllocationFailed",           // 186
    "HeapCorrupt",                     // 187
    "HeapExhausted",                   // 188
    "IllegalFree",                     // 189
    "AlignmentError",                  // 190
    "ValueOutOfRange",                 // 191
    "ArithmeticOverflow",              // 192
    "DivisionByZero",                  // 193
    "IllegalState",                    // 194
    "NotInitialised",                  // 195
    "AlreadyInitialised",              // 196
    "ShutdownInProgress",              // 197
    "RestartInProgress",               // 198
    "NotImplemented",                  // 199
    "VersionMismatch",                 // 200
    "ChecksumMismatch",                // 201
    "SignatureMismatch",               // 202
    "IntegrityCheckFailed",            // 203
    "ConfigurationMissing",            // 204
    "IllegalConfiguration",            // 205
    "UnitIdMissing",                   // 206
    "BoardDirectoryMissing",           // 207
    "BoardDescriptionInvalid",         // 208
    "ClockWentBackwards",              // 209
    "TimeNotSet",                      // 210
    "AlarmInPast",                     // 211
    "PeriodTooShort",                  // 212
    "TimerLimitReached",               // 213
    "TraceFailed",                     // 214
    "HistoryFull",                     // 215
    "IllegalTraceSetting",             // 216
    "TaskHalted",                      // 217
    "TaskParked",                      // 218
    "TaskNotStarted",                  // 219
    "TaskIsCurrent",                   // 220
    "KeyLimitReached",                 // 221
    "ObjectKindUnknown",               // 222
    "AddressSpaceContainsResources",   // 223
};

}  // namespace

const char *OsErrorName(osErrorT error)
{
    if (error < OS_ERROR_FIRST || error > OS_ERROR_LAST) {
        return nullptr;
    }
    return osErrorNames_f[static_cast<size_t>(error - OS_ERROR_FIRST)];
}

osErrorT OsErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return Success;
    case ENOMEM:
        return NotEnoughMemory;
    case EINVAL:
        return IllegalParameter;
    case EAGAIN:
        return WouldBlock;
    case EPERM:
    case EACCES:
        return PermissionDenied;
    case ETIMEDOUT:
        return TimedOut;
    case EINTR:
        return Interrupted;
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
        return ConnectionClosed;
    case EMSGSIZE:
        return FrameTooLarge;
    case EBADF:
        return IllegalDescriptor;
    case EMFILE:
    case ENFILE:
        return DescriptorLimitReached;
    default:
        return HostCallFailed;
    }
}
