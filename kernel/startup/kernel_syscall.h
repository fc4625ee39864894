// The kernel's system-call handler: the requests user AddressSpaces make of
// the kernel with OsSystemCall (the thread monitor drives the hardware
// watchdog through them and asks for the reboot).
#pragma once

#include <cstdint>

#include "os.h"
#include "utl_types.h"

enum : uint32_t {
    SYSTEM_CALL_HW_WATCHDOG_INITIALISE = 1,  // argument: period in milliseconds
    SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET = 2,  // argument: period in milliseconds
    SYSTEM_CALL_HW_WATCHDOG_TICKLE = 3,
    SYSTEM_CALL_NO_OPERATION = 4,
    SYSTEM_CALL_REBOOT = 5,
};

// The handler the kernel installs with OsSystemCallHandlerInstall. Returns
// Success in every case; *status is Success, IllegalParameter for a
// watchdog start or period set without its period, Failure when the board
// refused the period set (the watchdog was never started). A reboot answers
// Success and runs after the answer, or answers Failure and does nothing on
// a board whose description holds "reboot": "refuse". Requests it does not know raise the
// fatal trap UTL_TRAP_UNREACHABLE_CODE.
osErrorT KernelSystemCallHandler(uint32_t addressSpace, uint32_t request, osErrorT *status,
                                 uint32_t *argument, uint32_t *further);
