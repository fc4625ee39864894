// The policy rules of the PCL lookup benchmark: 1,000 PCEs of mixed kinds
// (5-tuples with prefixes, port ranges expanded into value/mask blocks,
// DSCP, VLAN and source MAC rules) that drop, then one that forwards UDP
// to the blast's port; the same rules as nftables and tc u32 see them;
// frames that hit rules spread over the list or miss them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "switchkit_pce_frames.h"

enum class pclBenchKindT { FIVE_TUPLE, PORT_RANGE, DSCP, VLAN, MAC, PASS };

struct pclBenchRuleT {
    pclBenchKindT kind;
    uint8_t protocol = 17;
    uint32_t source = 0;
    uint32_t sourceLength = 0;
    uint32_t destination = 0;
    uint32_t destinationLength = 0;
    uint16_t portLow = 0;
    uint16_t portHigh = 0;
    uint8_t dscp = 0;
    uint16_t vid = 0;
    macT mac{};
};

inline constexpr uint32_t PCL_BENCH_DROP = 1;
inline constexpr uint32_t PCL_BENCH_FORWARD = 2;
inline constexpr uint16_t PCL_BENCH_PASS_PORT = 9000;

// Rules whose PCEs number `pces`, the last the forwarding one; the same
// every run.
std::vector<pclBenchRuleT> PclBenchRules(uint32_t pces);
// Their PCEs in order (a port range as its blocks).
std::vector<skPceEntryT> PclBenchEntries(const std::vector<pclBenchRuleT> &rules);
// A view of device 0 with the rules' PCL bound to `port`.
skPceDeviceViewT PclBenchView(const std::vector<pclBenchRuleT> &rules, uint8_t port);

struct pclBenchFrameT {
    std::vector<uint8_t> data;
    uint16_t vid;  // the VID the pipeline gives it
};
// `count` frames: every other one built to hit a rule picked at random,
// the others in addresses no rule holds.
std::vector<pclBenchFrameT> PclBenchFrames(const std::vector<pclBenchRuleT> &rules, uint32_t count);

// The rules as an nftables script of a netdev ingress chain on `device`
// (table `table`), and as tc batch lines of u32 filters on its ingress.
// This kernel has neither tc flower nor the gact action: a u32 filter that
// matches classifies the frame (ending the walk) instead of dropping it.
std::string PclBenchNftScript(const std::vector<pclBenchRuleT> &rules, const std::string &table,
                              const std::string &device);
std::string PclBenchU32Batch(const std::vector<pclBenchRuleT> &rules, const std::string &device);
