// The service's state: its start and stop, and the switches to and from
// the exclusive control of every LED.
#include "led_server_int.h"

namespace {

uint32_t state_f = LED_SERVICE_STOPPED;

}  // namespace

uint32_t LedServiceStateGet() { return state_f; }

// The state changes only once the auxiliary context exists and is active;
// a failed switch takes the new context away again.
uint32_t LedAuxiliaryControlEnter()
{
    if (state_f != LED_SERVICE_NORMAL)
        return LED_BUSY;
    uint32_t status = LedContextCreate(LED_CONTEXT_AUXILIARY);
    if (status != LED_DONE)
        return status;
    status = LedContextSwitch(LED_CONTEXT_AUXILIARY);
    if (status != LED_DONE) {
        LedContextDestroy(LED_CONTEXT_AUXILIARY);
        return status;
    }
    state_f = LED_SERVICE_AUXILIARY;
    return LED_DONE;
}

// A failed switch keeps the auxiliary context and its state.
uint32_t LedAuxiliaryControlLeave()
{
    if (state_f != LED_SERVICE_AUXILIARY)
        return LED_BUSY;
    const uint32_t status = LedContextSwitch(LED_CONTEXT_NORMAL);
    if (status != LED_DONE)
        return status;
    LedContextDestroy(LED_CONTEXT_AUXILIARY);
    state_f = LED_SERVICE_NORMAL;
    return LED_DONE;
}

uint32_t LedServiceStart()
{
    LedHandlesReset();
    state_f = LED_SERVICE_STOPPED;
    uint32_t status = LedDefinitionsLoad();
    if (status == LED_DONE)
        status = LedContextCreate(LED_CONTEXT_NORMAL);
    if (status == LED_DONE)
        status = LedContextSwitch(LED_CONTEXT_NORMAL);
    if (status == LED_DONE)
        state_f = LED_SERVICE_NORMAL;
    return status;
}

uint32_t LedServiceStop()
{
    if (state_f == LED_SERVICE_STOPPED)
        return LED_BUSY;
    if (LedContextActive() != nullptr)
        LedContextSwitch(LED_CONTEXT_NONE);
    if (state_f == LED_SERVICE_AUXILIARY)
        LedContextDestroy(LED_CONTEXT_AUXILIARY);
    LedContextDestroy(LED_CONTEXT_NORMAL);
    const uint32_t status = LedDefinitionsWithdraw();
    LedHandlesReset();
    state_f = LED_SERVICE_STOPPED;
    return status;
}
