// Raw 60-byte Ethernet frames (type 0x88B5) from one host namespace's eth0
// to another's, for the forwarding benchmarks' flood and learning runs: a
// packet socket sends a bounded count for a bounded time, each frame with
// a source address of its own when asked, and a packet socket on the
// receiving host counts what arrives.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "test_netns.h"

using forwardMacT = std::array<uint8_t, 6>;

using forwardFrameT = std::array<uint8_t, 60>;

inline constexpr forwardMacT FORWARD_BROADCAST = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

struct forwardRawT {
    uint64_t sent = 0;
    uint64_t received = 0;
    double seconds = 0;  // from the first send to the last frame counted
};

// One blast of at most `limit` frames for at most `seconds` to `destination`
// from the sending host's address, or with a sourceBase other than 0 each
// frame from an address of its own, 02:5b and the 32-bit count from
// sourceBase (locally administered, unicast): a run that starts past the
// last one's count sends only addresses never seen before. With a rate
// other than 0 the frames go at that many a second (in small batches),
// else as fast as the socket takes them. False when a socket could not be
// had or nothing arrived.
bool ForwardRawBlast(const TestNetns &from, const TestNetns &to, const forwardMacT &destination, uint32_t sourceBase,
                     uint64_t limit, double seconds, forwardRawT *result, double rate = 0);
// The MAC address of a namespace's eth0.
bool ForwardMacOf(const TestNetns &host, forwardMacT *mac);

// The pieces of a blast, for benchmarks with a receiver of their own (the
// calling thread inside the namespace): a packet socket for the protocol
// (ETH_P_ALL for every frame) bound to the interface with a large receive
// buffer, -1 on failure; the frames sent on it, copies of `frame` (with
// sourceBase and rate as above), at most `limit` for at most `seconds`
// (the receiving side is BatchCount, batch_count.h).
int ForwardPacketSocket(const char *interface, uint16_t protocol);
uint64_t ForwardRawSend(int fd, const forwardFrameT &frame, uint32_t sourceBase, uint64_t limit, double seconds,
                        double rate = 0);
