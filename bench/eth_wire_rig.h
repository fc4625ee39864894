// The Ethernet benchmarks' rig: host hm on e0 in a namespace of its own, the
// other end of the veth pair ("tsec1") in a second namespace where TSEC1 of
// board 255 takes it as its "if:" wire. The ETH module and the TSEC driver
// run over the controller model in this process, as in the component tests,
// and the benchmark's thread plays the main loop. 60-byte frames of type
// 0x88B5 go one way or the other through packet sockets, bounded in count
// and time. Needs root.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "batch_count.h"
#include "test_netns.h"

using ethWireClockT = std::chrono::steady_clock;

inline constexpr uint16_t ETH_WIRE_TYPE = 0x88B5;
inline constexpr uint32_t ETH_WIRE_FRAME = 60;
inline constexpr uint64_t ETH_WIRE_LIMIT = 1'000'000;  // frames a run at most
inline constexpr auto ETH_WIRE_TIME = std::chrono::seconds(2);
inline constexpr double ETH_WIRE_SECONDS = std::chrono::duration<double>(ETH_WIRE_TIME).count();
// A receiver stops this long after its sender when nothing more comes.
inline constexpr auto ETH_WIRE_DRAIN = std::chrono::milliseconds(200);

// What one run moved: frames offered and counted at the far end, and the
// time from the first send to the last frame counted.
struct ethWireRunT {
    uint64_t sent = 0;
    uint64_t received = 0;
    double seconds = 0;
};

class ethWireRigT {
public:
    // The namespaces and the veth pair; false with the reason.
    bool Make(std::string *reason);
    const TestNetns &Host() const { return *host_; }
    const TestNetns &Model() const { return *model_; }

private:
    std::unique_ptr<TestNetns> host_;
    std::unique_ptr<TestNetns> model_;
    std::unique_ptr<TestVeth> veth_;
};

// A packet socket on the namespace's interface, outgoing copies ignored,
// with a large receive buffer; -1 when it cannot be had.
int EthWireSocket(const TestNetns &netns, const char *interface);
// Broadcasts of ETH_WIRE_FRAME bytes in batches until the limit or the time
// is up; the frames sent.
uint64_t EthWireSend(int fd, uint64_t limit);
// The run's counters.
void EthWireReport(benchmark::State &state, const ethWireRunT &run);
// The reference of both directions: the frames sent by a bare packet socket
// on one end of the rig's veth pair and counted by one on the other, as the
// benchmark's one iteration (its manual time) with its counters; toward the
// model's end ("tsec1") or from it.
void EthWireSocketBench(benchmark::State &state, bool towardModel);
