// Database exchange of `records` records between two stacking instances
// over a loopback transport (stack_bench_exchange.cpp).
#pragma once

#include <cstdint>

// Whether the empty instance came to hold them all; the wall time it took
// and the 100-ms ticks its timers ran meanwhile.
bool stackExchangeRun(uint32_t records, double *seconds, uint32_t *ticks);
