// The kernel's system-call handler. Requests come one at a time from the
// operating system's system-call thread; the hardware watchdog's requests
// go to the board's watchdog registers. A board whose description says
// "reboot": "refuse" answers the reboot request with an error instead, so
// the callers' own recovery (restarting an AddressSpace) runs in its place.
#include "kernel_syscall.h"

#include <string>
#include <thread>

#include "board_description.h"
#include "board_services.h"
#include "utl_trap.h"

namespace {

osErrorT watchdogStart_f(uint32_t *periodMs)
{
    if (periodMs == nullptr)
        return IllegalParameter;
    return BoardWatchdogStart(periodMs) ? Success : Failure;
}

osErrorT watchdogPeriodSet_f(uint32_t *periodMs)
{
    if (periodMs == nullptr)
        return IllegalParameter;
    return BoardWatchdogPeriodSet(periodMs) ? Success : Failure;
}

// The reboot never returns; it runs beside the system-call thread so the
// caller has its answer and later calls are still served until the reset.
// A description that cannot be read leaves the reboot allowed.
osErrorT reboot_f()
{
    boardDescriptionT board;
    std::string reason;
    if (BoardDescriptionRead(&board, &reason) && !board.rebootAllowed)
        return Failure;
    std::thread([] { BoardReboot(); }).detach();
    return Success;
}

}  // namespace

osErrorT KernelSystemCallHandler(uint32_t /*addressSpace*/, uint32_t request, osErrorT *status,
                                 uint32_t *argument, uint32_t * /*further*/)
{
    osErrorT result = Success;
    switch (request) {
    case SYSTEM_CALL_HW_WATCHDOG_INITIALISE:
        result = watchdogStart_f(argument);
        break;
    case SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET:
        result = watchdogPeriodSet_f(argument);
        break;
    case SYSTEM_CALL_HW_WATCHDOG_TICKLE:
        BoardWatchdogTickle();
        break;
    case SYSTEM_CALL_NO_OPERATION:
        break;
    case SYSTEM_CALL_REBOOT:
        result = reboot_f();
        break;
    default:
        UtlTrap(UTL_TRAP_UNREACHABLE_CODE);
        break;
    }
    *status = result;
    return Success;
}
