// The system tick played by a test: 100 ms at a time, as the tick task
// would, with the timer passes each tick needs.
#pragma once

#include <cstdint>
#include <functional>

// Plays `seconds` of ticks. Each tick adds 10 ms units of uptime, raises the
// 100 ms flag (and the 1 s flag every tenth tick, the 10 s flag every
// hundredth, counted in `*tick`), runs the timers until none is left
// expired, then calls `settle`.
void testTicksPlay(uint32_t seconds, uint32_t *tick, const std::function<void()> &settle);
