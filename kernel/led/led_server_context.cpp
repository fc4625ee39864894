// The two contexts of logical LEDs and which of them drives the LEDs: the
// choice of a context for a request, implicit creation, and the switch of
// the active context.
#include "led_server_int.h"

namespace {

std::array<ledContextT *, 2> contexts_f = {};
uint32_t active_f = LED_CONTEXT_NONE;

// The LED's elements given up, and the LED detached from them.
void detach(ledLogicalT *led, const ledContextT *next)
{
    ledPhysicalT *physical = LedPhysicalFind(led->id);
    if (physical == nullptr)
        return;
    if (next != nullptr && !next->leds.contains(led->id))
        LedPhysicalApply(physical, {LED_ELEMENT_RELEASED, LED_ELEMENT_RELEASED});
    if (physical->holder == led)
        physical->holder = nullptr;
    led->physical = nullptr;
}

void attach(ledLogicalT *led)
{
    ledPhysicalT *physical = LedPhysicalFind(led->id);
    if (physical == nullptr)
        return;
    physical->holder = led;
    led->physical = physical;
    LedPhysicalApply(physical, led->output);
}

}  // namespace

ledContextT *LedContextGet(uint32_t index)
{
    return index < contexts_f.size() ? contexts_f[index] : nullptr;
}

ledContextT *LedContextActive() { return LedContextGet(active_f); }

uint32_t LedContextChooseA(uint32_t handle, ledContextT **context)
{
    if (handle == 0) {
        *context = contexts_f[LED_CONTEXT_NORMAL];
        return *context == nullptr ? LED_FAILURE : LED_DONE;
    }
    const uint32_t owner = LedOwnerGet();
    if (owner == 0)
        return LED_BUSY;
    if (owner != handle)
        return LED_BAD_ARGUMENT;
    *context = contexts_f[LED_CONTEXT_AUXILIARY];
    return *context == nullptr ? LED_FAILURE : LED_DONE;
}

ledContextT *LedContextChooseB(uint32_t handle)
{
    const uint32_t owner = LedOwnerGet();
    if (owner != 0 && owner == handle)
        return contexts_f[LED_CONTEXT_AUXILIARY];
    return contexts_f[LED_CONTEXT_NORMAL];
}

uint32_t LedLogicalObtain(ledContextT *context, uint32_t handle, uint32_t id, ledLogicalT **led)
{
    const auto found = context->leds.find(id);
    bool created = false;
    if (found != context->leds.end()) {
        *led = found->second;
    } else {
        const uint32_t allowed = context->index == LED_CONTEXT_NORMAL ? 0 : LedOwnerGet();
        if (handle != allowed)
            return LED_BUSY;
        const uint32_t status = LedLogicalCreate(context, id, led);
        if (status != LED_DONE)
            return status;
        created = true;
    }
    if ((*led)->claim == handle)
        return LED_DONE;
    if (created)
        LedLogicalDelete(*led);
    return LED_CLAIM_MISMATCH;
}

uint32_t LedContextCreate(uint32_t index)
{
    if (index >= contexts_f.size() || contexts_f[index] != nullptr)
        return LED_FAILURE;
    contexts_f[index] = new ledContextT{};
    contexts_f[index]->index = index;
    return LED_DONE;
}

void LedContextDestroy(uint32_t index)
{
    ledContextT *context = LedContextGet(index);
    if (context == nullptr)
        return;
    contexts_f[index] = nullptr;
    LedContextPatternsDestroy(context);
    while (!context->leds.empty())
        LedLogicalWithdraw(context->leds.begin()->second);
    delete context;
}

uint32_t LedContextSwitch(uint32_t to)
{
    const uint32_t from = active_f;
    if (to > LED_CONTEXT_NONE || (to != LED_CONTEXT_NONE && contexts_f[to] == nullptr) ||
        (from == LED_CONTEXT_NONE && to == LED_CONTEXT_NONE))
        return LED_BAD_ARGUMENT;
    if (to == from)
        return LED_BUSY;
    ledContextT *next = LedContextGet(to);
    if (ledContextT *previous = LedContextGet(from); previous != nullptr) {
        for (const auto &[id, led] : previous->leds)
            detach(led, next);
        previous->active = 0;
    }
    if (next != nullptr) {
        for (const auto &[id, led] : next->leds)
            attach(led);
        next->active = 1;
    }
    active_f = to;
    return LED_DONE;
}
