// What the per-port machines share: their timers (starting a timer clears
// its expired flag first, stopping one clears it too) and the run of a
// machine with states.
#pragma once

#include "lacpint.h"

// One run of a machine with states: under BEGIN only its initial state is
// entered and the machines that entry requests are dropped; otherwise its
// transitions are taken until none applies, and the requests of their
// entries gathered (kept to 8 bits). `next` gives the next state code or
// `noChange`, `enter` stores a state, runs its entry and gives the machines
// it requests, `print` shows each decision on the STATE debug option.
template <typename NextT, typename EnterT, typename PrintT>
uint32_t lacpMachineRun(lacpPortT *record, uint32_t initial, uint32_t noChange, NextT next, EnterT enter,
                        PrintT print)
{
    if (record->begin != 0) {
        print(record, initial);
        enter(record, initial);
        return 0;
    }
    uint32_t flags = 0;
    for (;;) {
        const uint32_t state = next(record);
        print(record, state);
        if (state == noChange)
            return flags;
        flags = (flags | enter(record, state)) & 0xFF;
    }
}

inline void lacpTimerStart(utlTimerT *timer, uint32_t *expired, uint32_t ticks)
{
    *expired = 0;
    utlTimerTimeoutSet(timer, ticks);
    utlTimerStart(timer);
}

inline void lacpTimerStop(utlTimerT *timer, uint32_t *expired)
{
    utlTimerStop(timer);
    *expired = 0;
}

// The record a per-port timer carries as its argument.
inline lacpPortT *lacpTimerRecord(uintptr_t argument)
{
    return reinterpret_cast<lacpPortT *>(argument);
}
