// A port's enable state, its enable mode and the enable timer: in enable
// mode break a port the timer runs for is disabled when the timer expires
// without input having restarted it.
#include "shim_asyn_int.h"

namespace {

// The highest enable state the service is given (3 is passed on as it is).
constexpr uint8_t ENABLE_STATE_MAX = 3;

void enableExpiry_f(uintptr_t argument)
{
    const auto *record = reinterpret_cast<const asynPortT *>(argument);
    if (record->config.enableMode == ASYN_ENABLE_MODE_BREAK &&
        record->config.enableState == ASYN_ENABLED)
        asynLineEnableStateSet(record->portNumber, ASYN_DISABLED);
}

}  // namespace

void asynEnableTimerInit(asynPortT *record)
{
    utlTimerInit(&record->enableTimer, UTL_TIMER_TICK_1S, enableExpiry_f,
                 reinterpret_cast<uintptr_t>(record));
    utlTimerTimeoutSet(&record->enableTimer, record->config.enableTimeout);
}

void asynLineEnableStateSet(uint32_t port, uint8_t state)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || state > ENABLE_STATE_MAX)
        return;
    UartIfacePortStatusSet(port, state);
    record->config.enableState = state;
}

void asynLineEnableModeSet(uint32_t port, uint8_t mode)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return;
    record->config.enableMode = mode;
    if (mode == ASYN_ENABLE_MODE_NONE)
        utlTimerStop(&record->enableTimer);
}

void asynLineEnableTimeoutSet(uint32_t port, uint32_t timeout)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr || timeout == 0)
        return;
    record->config.enableTimeout = timeout;
    utlTimerTimeoutSet(&record->enableTimer, timeout);
    if (utlTimerIsRunning(&record->enableTimer) != 0)
        utlTimerStart(&record->enableTimer);
}

void asynLineEnableTimerStop(uint32_t port)
{
    if (asynPortT *record = asynPortGet(port))
        utlTimerStop(&record->enableTimer);
}
