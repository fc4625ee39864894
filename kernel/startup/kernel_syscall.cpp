// The kernel's system-call handler. Requests come one at a time from the
// operating system's system-call thread; the lock only keeps readers of the
// watchdog record consistent.
#include "kernel_syscall.h"

#include <mutex>

#include "utl_trap.h"

namespace {

struct kernelSystemCallStateT {
    std::mutex lock;
    kernelHwWatchdogT watchdog{};
};

kernelSystemCallStateT &State()
{
    static kernelSystemCallStateT state;
    return state;
}

// One watchdog request on the record: initialise (period set, tickle,
// enable), period set or tickle; the last two only once initialised.
// Expiry is not modelled yet.
osErrorT WatchdogRequest(uint32_t request, const uint32_t *periodMs)
{
    if (request != SYSTEM_CALL_HW_WATCHDOG_TICKLE && periodMs == nullptr)
        return IllegalParameter;
    kernelSystemCallStateT &state = State();
    std::lock_guard guard(state.lock);
    kernelHwWatchdogT &watchdog = state.watchdog;
    if (request == SYSTEM_CALL_HW_WATCHDOG_INITIALISE) {
        watchdog = kernelHwWatchdogT{TRUE, *periodMs, 1};
        return Success;
    }
    if (!watchdog.enabled)
        return Failure;
    if (request == SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET)
        watchdog.periodMs = *periodMs;
    else
        ++watchdog.tickles;
    return Success;
}

}  // namespace

osErrorT KernelSystemCallHandler(uint32_t /*addressSpace*/, uint32_t request, osErrorT *status,
                                 uint32_t *argument, uint32_t * /*further*/)
{
    osErrorT result = Success;
    switch (request) {
    case SYSTEM_CALL_HW_WATCHDOG_INITIALISE:
    case SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET:
    case SYSTEM_CALL_HW_WATCHDOG_TICKLE:
        result = WatchdogRequest(request, argument);
        break;
    case SYSTEM_CALL_NO_OPERATION:
        break;
    case SYSTEM_CALL_REBOOT:
        result = OsUnitRestartRequest();
        break;
    default:
        UtlTrap(UTL_TRAP_UNREACHABLE_CODE);
        break;
    }
    *status = result;
    return Success;
}

kernelHwWatchdogT KernelHwWatchdogGet()
{
    kernelSystemCallStateT &state = State();
    std::lock_guard guard(state.lock);
    return state.watchdog;
}
