// Traps (fatal and recoverable) and the assertion reports of the framework.
#pragma once

#include "utl_types.h"

using utlTrapCodeT = uint32_t;

enum : utlTrapCodeT {
    UTL_TRAP_NO_MEMORY = 1,
    UTL_TRAP_SW_WATCHDOG_TIMEOUT = 2,
    UTL_TRAP_ASSERTION_FAILED = 3,
    UTL_TRAP_BAD_INTERFACE_VERSION = 4,
    UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW_LIMIT_REACHED = 5,
    UTL_TRAP_FRAMEWORK_ERROR = 6,
    UTL_TRAP_OS_ERROR = 7,
    UTL_TRAP_SERVER_CONNECTION_LOST = 8,
    UTL_TRAP_API_ERROR = 9,
    UTL_TRAP_UNREACHABLE_CODE = 10,
    UTL_TRAP_NO_BUFFERS = 11,
    UTL_TRAP_SW_MANAGEMENT_ERROR = 12,
};

enum : utlTrapCodeT {
    UTL_TRAP_RECOVERABLE_STACKING_ERROR = 1,
    UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW = 2,
};

// Recoverable trap codes without a name, raised by the framework itself.
inline constexpr utlTrapCodeT UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA = 3;  // bad received or stored data
inline constexpr utlTrapCodeT UTL_TRAP_RECOVERABLE_WRONG_THREAD = 6;    // called from the wrong kind of thread

// Raises a fatal trap: prints a report and halts the task (display switch
// on), or raises exception 0x20000 | code on the task.
void UtlTrap(utlTrapCodeT code);
// A routine of the AddressSpace run on the trapping task before a fatal
// trap (a failed assertion among them) is reported, to put away what must
// outlive it (held writes); once per AddressSpace, so that a trap inside
// it is raised as any other. nullptr for none.
void UtlTrapFatalHookSet(void (*hook)());
// Raises a recoverable trap: report and halt (switch on), or exception
// 0x28000 | code, after which the caller continues.
void UtlTrapRecoverable(utlTrapCodeT code);
void UtlTrapDisplaySet(uint32_t flag);
void UtlTrapRecoverableDisplaySet(uint32_t flag);
const char *UtlTrapNameGet(utlTrapCodeT code);
const char *UtlTrapRecoverableNameGet(utlTrapCodeT code);

// Assertion reports, called only when the check failed; each ends in fatal trap 3.
void UtlAssertSvrStatus(const char *expression, uint32_t status, const char *file, uint32_t line);
void UtlAssertOsStatus(const char *expression, int32_t osError, const char *file, uint32_t line);
void UtlAssertTrue(const char *expression, const char *message, const char *file, uint32_t line);

// The source path of the trap module, as the exception record carries it.
extern const char utlTrapSourcePath_g[];

// Call-site checks. A file that uses them defines its report name first:
//   static constexpr char utlSourceName_f[] = "svr_event";
#define UTL_ASSERT_SVR(call)                                                        \
    do {                                                                            \
        const uint32_t utlAssertStatus_ = (call);                                   \
        if (utlAssertStatus_ != 0)                                                  \
            UtlAssertSvrStatus(#call, utlAssertStatus_, utlSourceName_f, __LINE__); \
    } while (0)

#define UTL_ASSERT_OS(call)                                                       \
    do {                                                                          \
        const int32_t utlAssertError_ = (call);                                   \
        if (utlAssertError_ != 0)                                                 \
            UtlAssertOsStatus(#call, utlAssertError_, utlSourceName_f, __LINE__); \
    } while (0)

#define UTL_ASSERT_TRUE(condition)                                   \
    do {                                                             \
        if (!(condition))                                            \
            UtlAssertTrue(#condition, "", utlSourceName_f, __LINE__); \
    } while (0)

#define UTL_ASSERT_MESSAGE(condition, message)                            \
    do {                                                                  \
        if (!(condition))                                                 \
            UtlAssertTrue(#condition, (message), utlSourceName_f, __LINE__); \
    } while (0)
