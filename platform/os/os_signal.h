// Signals of the exception services: the fault signals (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGTRAP, SIGABRT), the park signal, a real-time signal of
// its own (not the task layer's halt signal) that parks a task for an
// exception raised on it from elsewhere, and the halt signal, another one
// that stops a thread for good. Internal to the operating-system layer.
#pragma once

#include <cstdint>

#include "os_error.h"

// Installs the fault, park and halt handlers of the process (once).
void OsSignalHandlersInstall();
// The real-time signal whose handler stops the receiving thread for good.
int OsSignalHaltNumber();
// Gives the calling thread an alternate signal stack, so a fault from a
// stack overflow is still reported (once per thread).
osErrorT OsSignalStackPrepare();
// Parks the thread `tid` of this process and returns once it is parked.
// IllegalTask when there is no such thread, TaskParked when it is parked
// already, TimedOut when it did not park within two seconds.
osErrorT OsSignalTaskPark(uint32_t tid);
// Lets a thread parked by OsSignalTaskPark go on.
osErrorT OsSignalTaskResume(uint32_t tid);
