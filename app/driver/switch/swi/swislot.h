// Calls into one driver slot of every active instance.
#pragma once

#include <cstdint>

#include "swiint.h"
#include "swiip4.h"

// Calls `call` (slot, instance) with every active instance whose slot n is
// filled; 1 when none answered below 0, else 0.
template <typename FnT, typename CallT>
uint32_t switchForEachSlot(uint32_t n, CallT call)
{
    uint32_t ok = 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        auto slot = reinterpret_cast<FnT>(switchDriverSlotGet(instance, n));
        if (slot != nullptr && call(slot, instance) < 0)
            ok = 0;
    }
    return ok;
}
