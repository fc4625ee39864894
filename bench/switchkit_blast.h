// 64-byte UDP datagrams from a host namespace to another, for the
// switch-chip model's end-to-end benchmarks: senders in the first
// namespace send a bounded count for a bounded time, a UDP socket in the
// second counts what arrives.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "test_netns.h"

struct switchKitBlastT {
    uint64_t sent = 0;
    uint64_t received = 0;
    double seconds = 0;
};

// One bounded blast to `address` (in `to`) by `senders` threads in `from`,
// each with its own socket; false when a socket could not be had or
// nothing arrived.
bool SwitchKitBlast(const TestNetns &from, const TestNetns &to, const char *address, uint32_t senders,
                    switchKitBlastT *result);
// The blast as the benchmark's one iteration (its manual time) with its
// counters; the frames/s that arrived, 0 after an error.
double SwitchKitBlastMeasure(benchmark::State &state, const TestNetns &from, const TestNetns &to,
                             const char *address, uint32_t senders);
