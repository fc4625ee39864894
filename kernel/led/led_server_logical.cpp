// Logical LEDs: creation and deletion, their element vectors, their timer
// and request queue, and the timer expiry of the request state machine.
#include "led_server_int.h"

namespace {

const svrTimerBlockT &timers() { return ledSvrApiPt_g->timers; }

ledVectorT vectorOf(const ledLogicalT &led, const ledValueT *value)
{
    ledVectorT vector = {LED_ELEMENT_DARK, LED_ELEMENT_DARK};
    if (value == nullptr)
        return vector;
    for (uint32_t element = 0; element < LED_ELEMENTS; ++element) {
        const bool lit = value->kind == LED_VALUE_BY_INDEX
                             ? element == value->selector
                             : led.descriptor.elements[element].colour == value->selector;
        vector[element] = lit ? LED_ELEMENT_LIT : LED_ELEMENT_DARK;
    }
    return vector;
}

uint32_t vectorStore(ledLogicalT *led, const ledVectorT &vector)
{
    led->output = vector;
    return led->physical == nullptr ? LED_DONE_KEPT : LedPhysicalApply(led->physical, vector);
}

bool valueValid(const ledValueT *value) { return value != nullptr && LedValueKindValid(*value); }

void timerExpired(svrHandleT timer, uintptr_t argument);

}  // namespace

uint32_t LedVectorSet(ledLogicalT *led, ledOutputModeT mode, const ledValueT *value)
{
    switch (mode) {
    case LED_OUTPUT_RELEASED:
        if (led->outputMode == LED_OUTPUT_RELEASED)
            return LED_DONE;
        led->outputMode = mode;
        return vectorStore(led, {LED_ELEMENT_RELEASED, LED_ELEMENT_RELEASED});
    case LED_OUTPUT_DARK:
        led->outputMode = mode;
        return vectorStore(led, vectorOf(*led, nullptr));
    case LED_OUTPUT_VALUE:
        if (!valueValid(value))
            return LED_BAD_ARGUMENT;
        led->outputMode = mode;
        return vectorStore(led, vectorOf(*led, value));
    case LED_OUTPUT_PATTERN:
        led->outputMode = mode;
        return LED_DONE;
    }
    return LED_BAD_ARGUMENT;
}

uint32_t LedVectorStep(ledLogicalT *led, const ledValueT *value)
{
    if (value != nullptr && !valueValid(value))
        return LED_BAD_ARGUMENT;
    led->outputMode = LED_OUTPUT_PATTERN;
    return vectorStore(led, vectorOf(*led, value));
}

uint32_t LedTimerStart(ledLogicalT *led, uint64_t milliseconds)
{
    if (led->timer == 0) {
        if (timers().TimerCreate(milliseconds, FALSE, timerExpired,
                                 reinterpret_cast<uintptr_t>(led),
                                 &led->timer) != SVR_STATUS_SUCCESS) {
            led->timer = 0;
            return LED_FAILURE;
        }
    } else {
        timers().TimerStop(led->timer);
        if (timers().TimerPeriodSet(led->timer, milliseconds) != SVR_STATUS_SUCCESS)
            return LED_FAILURE;
    }
    return timers().TimerStart(led->timer) == SVR_STATUS_SUCCESS ? LED_DONE : LED_FAILURE;
}

void LedTimerStop(ledLogicalT *led)
{
    if (led->timer == 0)
        return;
    timers().TimerDelete(led->timer);
    led->timer = 0;
}

void LedQueueClear(ledLogicalT *led) { led->queued = 0; }

uint32_t LedQueueAppend(ledLogicalT *led, const ledRequestT &request)
{
    if (led->queued == LED_QUEUE_MAX)
        return LED_FAILURE;
    led->queue[led->queued++] = request;
    return LED_DONE;
}

void LedQueueRemoveFirst(ledLogicalT *led)
{
    if (led->queued == 0)
        return;
    for (uint32_t index = 1; index < led->queued; ++index)
        led->queue[index - 1] = led->queue[index];
    --led->queued;
}

// Only the active context drives the LEDs: a logical LED of another context
// stays detached until its context becomes active.
uint32_t LedLogicalCreate(ledContextT *context, uint32_t id, ledLogicalT **created)
{
    const ledDefinitionT *definition = LedDefinitionFind(id);
    ledPhysicalT *physical = LedPhysicalFind(id);
    if (definition == nullptr || definition->enabled == 0 || physical == nullptr)
        return LED_NOT_FOUND;
    const bool attach = context->active != 0;
    if (attach && physical->holder != nullptr)
        return LED_BUSY;
    auto *led = new ledLogicalT{};
    led->id = id;
    led->descriptor = definition->descriptor;
    led->context = context;
    led->state = LED_STATE_RELEASED;
    led->outputMode = LED_OUTPUT_RELEASED;
    led->output = {LED_ELEMENT_RELEASED, LED_ELEMENT_RELEASED};
    if (!context->leds.emplace(id, led).second) {
        delete led;
        return LED_FAILURE;
    }
    if (attach) {
        led->physical = physical;
        physical->holder = led;
    }
    *created = led;
    return LED_DONE;
}

uint32_t LedLogicalForceReleased(ledLogicalT *led)
{
    if (led->state == LED_STATE_RELEASED && led->timer == 0 && led->run == nullptr)
        return LED_UNCHANGED;
    LedTimerStop(led);
    LedRunLeave(led);
    LedVectorSet(led, LED_OUTPUT_RELEASED, nullptr);
    LedQueueClear(led);
    led->state = LED_STATE_RELEASED;
    return LED_DONE;
}

uint32_t LedLogicalForceDark(ledLogicalT *led)
{
    if (led->state == LED_STATE_DARK)
        return LED_UNCHANGED;
    LedTimerStop(led);
    LedRunLeave(led);
    LedQueueClear(led);
    led->state = LED_STATE_DARK;
    return LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
}

void LedLogicalDelete(ledLogicalT *led)
{
    LedLogicalForceReleased(led);
    if (led->physical != nullptr && led->physical->holder == led)
        led->physical->holder = nullptr;
    led->context->leds.erase(led->id);
    delete led;
}

void LedLogicalWithdraw(ledLogicalT *led)
{
    if (led->claim == 0)
        LedLossNotify(led->id);
    LedLogicalDelete(led);
}

namespace {

// The LED's timer ran out: it is deleted first, then the state decides.
void timerExpired(svrHandleT, uintptr_t argument)
{
    auto *led = reinterpret_cast<ledLogicalT *>(argument);
    LedTimerStop(led);
    switch (led->state) {
    case LED_STATE_TIMED:
        if (led->claim == 0) {
            LedLogicalDelete(led);
            return;
        }
        led->state = LED_STATE_DARK;
        LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
        return;
    case LED_STATE_HOLD:
        led->holdExpired = 1;
        LedQueueApplyFirst(led);
        return;
    case LED_STATE_JOINING:
        if (led->queued != 0 && led->queue[0].code == LED_REQUEST_JOINED) {
            LedQueueRemoveFirst(led);
            led->state = LED_STATE_READY;
            LedRunMemberReady(led);
            return;
        }
        if (led->queued == 0) {
            led->state = LED_STATE_DARK;
            LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
        }
        return;
    case LED_STATE_GAP:
        if (led->queued != 0) {
            LedQueueApplyFirst(led);
            return;
        }
        led->state = LED_STATE_DARK;
        LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
        return;
    default:
        return;
    }
}

}  // namespace
