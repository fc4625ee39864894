// Two hosts for the switch-chip model's end-to-end benchmarks: h1
// (198.18.4.1) and h2 (198.18.4.2), each in a namespace of its own behind
// a veth pair whose other ends, swb1 and swb2, lie in a switch-side
// namespace (for a Linux bridge or the model's attachments), and the
// model between them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "test_netns.h"

inline constexpr char SWITCHKIT_PAIR_H2_ADDRESS[] = "198.18.4.2";
inline constexpr char SWITCHKIT_PAIR_H1_END[] = "swb1";
inline constexpr char SWITCHKIT_PAIR_H2_END[] = "swb2";

struct switchKitHostPairT {
    TestNetns switchSide{"bs"};
    TestNetns h1{"b1"};
    TestNetns h2{"b2"};
    std::optional<TestVeth> veth1;
    std::optional<TestVeth> veth2;
};

// Makes the namespaces and veths with the hosts' addresses (IPv6 off);
// empty when done, else why not (not root, no `ip`, a step refused).
std::string SwitchKitHostPairMake(std::unique_ptr<switchKitHostPairT> *pair);
// h1 reaches h2 (ARP resolved, whatever is between has learnt both).
bool SwitchKitHostPairReachable(const switchKitHostPairT &pair);
// A Linux bridge br0 of the two veth ends in the switch-side namespace,
// up; and its removal.
::testing::AssertionResult SwitchKitHostPairBridgeMake(const switchKitHostPairT &pair);
void SwitchKitHostPairBridgeRemove(const switchKitHostPairT &pair);
// Board 255's model on its threads after the chip layer's start-up, h1's
// veth end on port 0.1 and h2's on port 1.2 (across the fabric), both
// links up; false with the reason when a step failed.
inline constexpr uint8_t SWITCHKIT_PAIR_H1_PORT = 1;  // on device 0
bool SwitchKitHostPairModelStart(const switchKitHostPairT &pair, std::string *reason);
