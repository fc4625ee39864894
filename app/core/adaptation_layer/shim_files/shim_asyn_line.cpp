// Line operations an owner asks of a port: flow control of its input, the
// line signals' states, and the release, which hangs the line up once the
// port's queued output went out. Stopped input is not read from the UART
// service: it waits there, and the line's peer is held back behind it,
// until the owner resumes it.
#include "shim_asyn_int.h"

namespace {

// How long a restart waits for queued output at most, in 100 ms looks.
constexpr uint32_t RESTART_WAITS_MAX = 50;

bool outputQueued_f(const asynPortT *record)
{
    uint32_t queued = 0;
    return record->attached && UartIfaceOutputQueueGet(&record->channel, &queued) == UART_STATUS_SUCCESS &&
           queued != 0;
}

// Looks again whether the restarting port's output went out; hangs the
// line up once it has, or once the wait is over.
void restartLook_f(uintptr_t port)
{
    asynPortT *record = asynPortGet(static_cast<uint32_t>(port));
    if (record == nullptr)
        return;
    if (outputQueued_f(record) && ++record->restartWaits < RESTART_WAITS_MAX) {
        utlTimerStart(&record->restartTimer);
        return;
    }
    UartIfaceLineHangUp(record->portNumber);
}

void resumeExpiry_f(uintptr_t port)
{
    if (asynPortT *record = asynPortGet(static_cast<uint32_t>(port)))
        asynReceiveDrain(record);
}

}  // namespace

uint32_t asynLineFlowControlClear(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_FLOW_BAD_PORT;
    record->inputHeld = true;
    utlTimerStop(&record->resumeTimer);
    UartIfaceInputStop(port);
    return ASYN_OK;
}

// The owner may resume from inside its own receive routine or its output
// pass: the held bytes come one timer tick later, never into that call.
uint32_t asynLineFlowControlSet(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_FLOW_BAD_PORT;
    UartIfaceInputResume(port);
    if (record->inputHeld) {
        record->inputHeld = false;
        utlTimerStart(&record->resumeTimer);
    }
    return ASYN_OK;
}

void asynResumeTimerInit(asynPortT *record)
{
    utlTimerInit(&record->resumeTimer, UTL_TIMER_TICK_20MS, resumeExpiry_f, record->portNumber);
    utlTimerTimeoutSet(&record->resumeTimer, 1);
}

void asynRestartTimerInit(asynPortT *record)
{
    utlTimerInit(&record->restartTimer, UTL_TIMER_TICK_100MS, restartLook_f, record->portNumber);
    utlTimerTimeoutSet(&record->restartTimer, 1);
    record->restartWaits = 0;
}

void asynLineSessionRelease(uint32_t port)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return;
    record->sessionWord = 0;
    // The session's last words (a lockout notice, the blank lines of a
    // logoff) are still queued: the hang-up waits until they went out.
    record->restartWaits = 0;
    if (outputQueued_f(record))
        utlTimerStart(&record->restartTimer);
    else
        UartIfaceLineHangUp(port);
}

uint32_t asynLineOwnerCheck(uint32_t, uint32_t) { return 1; }

uint32_t asynLineSignalsGet(uint32_t port, uint8_t *s1, uint8_t *s2, uint8_t *s3, uint8_t *s4,
                            uint8_t *s5)
{
    uint8_t *const states[ASYN_SIGNAL_COUNT] = {s1, s2, s3, s4, s5};
    for (uint8_t *state : states) {
        if (state != nullptr)
            *state = 0;
    }
    if (asynPortGet(port) == nullptr)
        return ASYN_BAD_PORT;
    uint32_t values[ASYN_SIGNAL_COUNT] = {};
    for (uint32_t index = 0; index < ASYN_SIGNAL_COUNT; ++index) {
        if (UartIfaceSignalGet(port, index, &values[index]) != UART_STATUS_SUCCESS)
            return ASYN_UART_FAILED;
    }
    for (uint32_t index = 0; index < ASYN_SIGNAL_COUNT; ++index) {
        if (states[index] != nullptr)
            *states[index] = static_cast<uint8_t>(values[index]);
    }
    return ASYN_OK;
}
