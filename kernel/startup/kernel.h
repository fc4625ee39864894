// The kernel image's two AddressSpaces: "system" (the kernel itself) and
// "Thread_Monitor", the same executable started by the boot table for the
// thread-monitor entry.
#pragma once

#include "utl_types.h"

// The boot-table entry of the thread monitor; also its AddressSpace name.
inline constexpr char KERNEL_THREAD_MONITOR_ENTRY[] = "Thread_Monitor";

// Names this process's AddressSpace for the framework hooks; called first.
void KernelAddressSpaceNameSet(const char *name);

// The start-up of each AddressSpace; neither returns.
[[noreturn]] void KernelSystemMain();
[[noreturn]] void KernelThreadMonitorMain();

// Prints the release banner on the start-up console.
void KernelBannerPrint();

// Prints "<AddressSpace>: start-up complete" on the start-up console once,
// the first time the framework reports the whole unit started.
void KernelStartupCompleteCheck(BOOL *reported);
