// The walks of the switch primitives over the active instances: each takes
// a driver slot by its number, skips an instance without it, and calls it
// through `call` (slot, instance); the walk decides which instances are
// called and when it ends.
#pragma once

#include <cstdint>

#include "swiint.h"
#include "swiip4.h"
#include "utlmsg.h"

// The module trace of the primitives is filtered by this source name.
inline constexpr char SWITCH_PRIM_SOURCE[] = "driver/switch/swi/swiprim";

// The slot n of an instance as its type; nullptr when empty.
template <typename FnT>
FnT switchSlotOf(switchInstanceT *instance, uint32_t n)
{
    return reinterpret_cast<FnT>(switchDriverSlotGet(instance, n));
}

// The active instance of an index within the last index; nullptr otherwise.
inline switchInstanceT *switchWalkInstance(uint32_t index)
{
    return index <= switchLastInstIndex_g ? switchInstActiveGet(index) : nullptr;
}

// Every instance in index order; a failure is remembered and the walk goes
// on. 1 when none failed (also when nothing was called), else 0.
template <typename FnT, typename CallT>
uint32_t switchWalkAll(uint32_t n, CallT call)
{
    uint32_t ok = 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (FnT slot = switchSlotOf<FnT>(instance, n); slot != nullptr && call(slot, instance) < 0)
            ok = 0;
    }
    return ok;
}

// As switchWalkAll from the last index down to 0.
template <typename FnT, typename CallT>
uint32_t switchWalkDown(uint32_t n, CallT call)
{
    uint32_t ok = 1;
    for (uint32_t index = SWITCH_INST_MAX; index-- > 0;) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (FnT slot = switchSlotOf<FnT>(instance, n); slot != nullptr && call(slot, instance) < 0)
            ok = 0;
    }
    return ok;
}

// Every instance in index order until the first result below 0, which is
// the answer; 0 when none failed.
template <typename FnT, typename CallT>
int32_t switchWalkStop(uint32_t n, CallT call)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (FnT slot = switchSlotOf<FnT>(instance, n); slot != nullptr) {
            if (const int32_t result = call(slot, instance); result < 0)
                return result;
        }
    }
    return SWITCH_OK;
}

// The first instance that has the slot answers; `none` when no instance has it.
template <typename FnT, typename CallT>
int32_t switchWalkFirst(uint32_t n, int32_t none, CallT call)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (FnT slot = switchSlotOf<FnT>(instance, n); slot != nullptr)
            return call(slot, instance);
    }
    return none;
}

// The instances that have a port in the map, as switchWalkAll.
template <typename FnT, typename CallT>
uint32_t switchWalkMap(uint32_t n, const switchPortMapT *map, CallT call)
{
    uint32_t ok = 1;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || (map->word[2 * index] == 0 && map->word[2 * index + 1] == 0))
            continue;
        if (FnT slot = switchSlotOf<FnT>(instance, n); slot != nullptr && call(slot, instance) < 0)
            ok = 0;
    }
    return ok;
}

// Each port of scope 3 in the map, in port order, with its record and
// instance (the instance may be null); `call` answers false to end the walk.
template <typename CallT>
void switchMapPortsEach(const switchPortMapT *map, CallT call)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) == 0)
            continue;
        switchPortT *record = switchPortGet(port);
        if (record != nullptr && !call(port, record, record->switchInstPt))
            return;
    }
}

// The 0/-200 answer of a walk's 1/0.
constexpr int32_t switchWalkStatus(uint32_t ok)
{
    return ok != 0 ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

// The primitives' reports: common message 1 "Internal error" for -300,
// message 288 "Switch operation failed" for every other failure.
inline constexpr int32_t SWITCH_ERR_INTERNAL = -300;
inline constexpr uint32_t SWITCH_MSG_INTERNAL = 1;
inline constexpr uint32_t SWITCH_MSG_FAILED = 288;
inline void switchPrimFailReport(uint32_t handle, int32_t result)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID,
                               result == SWITCH_ERR_INTERNAL ? SWITCH_MSG_INTERNAL : SWITCH_MSG_FAILED));
}
