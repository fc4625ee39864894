// The two contexts of logical LEDs and which of them drives the LEDs, the
// handles of claims, the exclusive owner and the service's start and stop.
#include <set>

#include "led_server_int.h"

namespace {

std::array<ledContextT *, 2> contexts_f = {};
uint32_t active_f = LED_CONTEXT_NONE;
uint32_t owner_f = 0;
uint32_t state_f = LED_SERVICE_STOPPED;
std::set<uint32_t> handles_f;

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
    if (owner_f == 0)
        return LED_BUSY;
    if (owner_f != handle)
        return LED_BAD_ARGUMENT;
    *context = contexts_f[LED_CONTEXT_AUXILIARY];
    return *context == nullptr ? LED_FAILURE : LED_DONE;
}

ledContextT *LedContextChooseB(uint32_t handle)
{
    if (owner_f != 0 && owner_f == handle)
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
        const uint32_t allowed = context->index == LED_CONTEXT_NORMAL ? 0 : owner_f;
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

uint32_t LedHandleAllocate(uint32_t *handle)
{
    uint32_t candidate = 1;
    for (const uint32_t taken : handles_f) {
        if (taken != candidate)
            break;
        ++candidate;
    }
    if (candidate == 0 || !handles_f.insert(candidate).second)
        return LED_FAILURE;
    *handle = candidate;
    return LED_DONE;
}

uint32_t LedHandleRelease(uint32_t handle)
{
    if (handle == 0)
        return LED_BAD_ARGUMENT;
    return handles_f.erase(handle) == 1 ? LED_DONE : LED_BUSY;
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
    while (!context->leds.empty()) {
        ledLogicalT *led = context->leds.begin()->second;
        if (led->claim == 0)
            LedLossNotify(led->id);
        LedLogicalDelete(led);
    }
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

uint32_t LedServiceStateGet() { return state_f; }

uint32_t LedOwnerGet() { return owner_f; }

uint32_t LedOwnerSet(uint32_t handle)
{
    if (contexts_f[LED_CONTEXT_AUXILIARY] == nullptr && handle != 0)
        return LED_NOT_FOUND;
    if (handle == owner_f || (handle != 0 && owner_f != 0))
        return LED_BUSY;
    owner_f = handle;
    return LED_DONE;
}

uint32_t LedAuxiliaryControlEnter()
{
    if (state_f != LED_SERVICE_NORMAL)
        return state_f <= LED_SERVICE_AUXILIARY ? LED_BUSY : LED_FAILURE;
    uint32_t status = LedContextCreate(LED_CONTEXT_AUXILIARY);
    if (status == LED_DONE)
        status = LedContextSwitch(LED_CONTEXT_AUXILIARY);
    state_f = LED_SERVICE_AUXILIARY;
    return status;
}

uint32_t LedAuxiliaryControlLeave()
{
    if (state_f != LED_SERVICE_AUXILIARY)
        return state_f <= LED_SERVICE_NORMAL ? LED_BUSY : LED_FAILURE;
    const uint32_t status = LedContextSwitch(LED_CONTEXT_NORMAL);
    if (status == LED_DONE)
        LedContextDestroy(LED_CONTEXT_AUXILIARY);
    state_f = LED_SERVICE_NORMAL;
    return status;
}

uint32_t LedServiceStart()
{
    owner_f = 0;
    state_f = LED_SERVICE_STOPPED;
    active_f = LED_CONTEXT_NONE;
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
    if (state_f != LED_SERVICE_NORMAL && state_f != LED_SERVICE_AUXILIARY)
        return state_f == LED_SERVICE_STOPPED ? LED_BUSY : LED_FAILURE;
    if (active_f != LED_CONTEXT_NONE)
        LedContextSwitch(LED_CONTEXT_NONE);
    if (state_f == LED_SERVICE_AUXILIARY)
        LedContextDestroy(LED_CONTEXT_AUXILIARY);
    LedContextDestroy(LED_CONTEXT_NORMAL);
    const uint32_t status = LedDefinitionsWithdraw();
    owner_f = 0;
    state_f = LED_SERVICE_STOPPED;
    handles_f.clear();
    return status;
}
