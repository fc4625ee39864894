// UDP datagrams (64-byte frames unless told otherwise) from a host
// namespace to another, for the
// switch-chip model's end-to-end benchmarks: senders in the first
// namespace send a bounded count for a bounded time, a UDP socket in the
// second counts what arrives.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "test_netns.h"

struct switchKitBlastT {
    uint64_t sent = 0;
    uint64_t received = 0;
    double seconds = 0;
};

// The Ethernet frame sizes a blast may send, FCS included: the least frame
// and the largest that a 1500-byte MTU carries untagged.
inline constexpr uint32_t SWITCHKIT_BLAST_FRAME_MIN = 64;
inline constexpr uint32_t SWITCHKIT_BLAST_FRAME_MAX = 1518;

// One bounded blast to `address` (in `to`) by `senders` threads in `from`,
// each with its own socket, of frames of `frameBytes` on the wire; false
// when a socket could not be had, the size is out of range or nothing
// arrived.
bool SwitchKitBlast(const TestNetns &from, const TestNetns &to, const char *address, uint32_t senders,
                    switchKitBlastT *result, uint32_t frameBytes = SWITCHKIT_BLAST_FRAME_MIN);
// The blast as the benchmark's one iteration (its manual time) with its
// counters; the frames/s that arrived, 0 after an error.
double SwitchKitBlastMeasure(benchmark::State &state, const TestNetns &from, const TestNetns &to,
                             const char *address, uint32_t senders);

// One bounded blast of 64-byte frames from `from` to the group (out of its
// eth0), counted at a socket in each of `to` that joined the group on its
// eth0 first; the sender starts once `joined` holds (polled, at most 12 s).
// result->received is the sum over the receivers. False when a socket
// could not be had, `joined` never held or nothing arrived.
bool SwitchKitBlastGroup(const TestNetns &from, const std::vector<const TestNetns *> &to, const char *group,
                         const std::function<bool()> &joined, switchKitBlastT *result);
