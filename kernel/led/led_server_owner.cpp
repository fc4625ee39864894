// The handles of claims, the smallest free one from 1 upward, and the
// exclusive owner: the handle whose requests go to the auxiliary context.
#include <set>

#include "led_server_int.h"

namespace {

std::set<uint32_t> handles_f;
uint32_t owner_f = 0;

}  // namespace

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

void LedHandlesReset()
{
    handles_f.clear();
    owner_f = 0;
}

uint32_t LedOwnerGet() { return owner_f; }

uint32_t LedOwnerSet(uint32_t handle)
{
    if (LedContextGet(LED_CONTEXT_AUXILIARY) == nullptr && handle != 0)
        return LED_NOT_FOUND;
    if (handle == owner_f || (handle != 0 && owner_f != 0))
        return LED_BUSY;
    owner_f = handle;
    return LED_DONE;
}
