// Timers of the port record the machines share: starting a timer clears its
// expired flag first, stopping one clears it too.
#pragma once

#include "lacpint.h"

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
