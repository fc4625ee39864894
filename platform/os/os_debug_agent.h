// The debug agent "DebugSnoopDev": a resource of the kernel process that
// answers text commands about the unit's processes and their threads. The
// unit's processes are the process that started the agent (the kernel,
// listed as "system") and its children (the loader's and the boot table's,
// each under its AddressSpace name).
//
// "lt" answers the task listing: a heading underlined with '-', the line
// "System", an "Idle" task line, then per process a line "name size/in-use"
// (bytes, hexadecimal) followed by one line per thread
// "0x<tid>  <state>  <priority> <voluntary>/<involuntary> <cpu>% <name>"
// (the two context-switch counts hexadecimal; the thread that answers is
// marked '*'), and an empty line. The CPU percentages are shares of all
// processors since the last "ct" and the "Idle" line has what the unit's
// threads left of 100. "ct" starts the shares again and answers nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os_error.h"
#include "os_types.h"

inline constexpr char OS_DEBUG_AGENT_NAME[] = "DebugSnoopDev";
inline constexpr char OS_DEBUG_AGENT_LIST_TASKS[] = "lt";
inline constexpr char OS_DEBUG_AGENT_CLEAR_TIMES[] = "ct";
// The longest answer, with its NUL; a listing that would be longer ends
// after the last whole thread line that fits.
inline constexpr size_t OS_DEBUG_AGENT_REPLY_MAX = 65536;
// The longest command, with its NUL.
inline constexpr size_t OS_DEBUG_AGENT_COMMAND_MAX = 16;

// Starts the agent in the calling process and registers it as a resource of
// the system image under OS_DEBUG_AGENT_NAME with the password.
// ResourceAlreadyExists when it runs already.
osErrorT OsDebugAgentStart(const char *password);

// Sends a command to the agent procured from the resource manager and puts
// its answer, NUL-terminated and cut to capacity - 1 characters, into
// `reply`; *length is the length put there. Waits at most waitMs for the
// answer: TimedOut then, and a late answer is thrown away by the next call.
// IllegalParameter for a command that is empty or longer than
// OS_DEBUG_AGENT_COMMAND_MAX - 1; Failure when the agent does not know it;
// ConnectionClosed when the agent has gone. One caller at a time.
osErrorT OsDebugAgentCommand(osObjectT agent, const char *command, char *reply, size_t capacity,
                             uint32_t waitMs, size_t *length);
