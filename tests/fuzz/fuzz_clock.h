// The firmware's clock for a fuzz target that runs timers: each tick is a
// tick of the 100-ms queue, every tenth one also of the 1-second queue,
// and the expired timers are run after each.
#pragma once

#include <cstdint>

#include "utltimerint.h"

inline void fuzzClockRun(uint32_t ticks)
{
    static uint32_t clock = 0;
    for (uint32_t t = 0; t < ticks; ++t) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (++clock % 10 == 0)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        while (utlTimerProcess() != 0) {
        }
    }
}
