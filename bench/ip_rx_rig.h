// The IPv4 receive path in process for the benchmarks that time it: VLAN 1
// (198.18.1.1/24) where the frames arrive, VLAN 2 (198.18.2.1/24) with
// 198.19.0.0/16 routed through 198.18.2.10, and a link output whose
// transmit is a sink that counts and frees each packet. The interfaces are
// made directly in the interface table (no VLAN layer in this process).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"
#include "sys.h"

inline constexpr uint32_t IP_RX_RIG_OWN1 = 0xC6120101;     // 198.18.1.1/24 on VLAN 1
inline constexpr uint32_t IP_RX_RIG_OWN2 = 0xC6120201;     // 198.18.2.1/24 on VLAN 2
inline constexpr uint32_t IP_RX_RIG_NEXT_HOP = 0xC612020A; // 198.18.2.10
inline constexpr uint32_t IP_RX_RIG_FAR = 0xC6130000;      // 198.19.0.0/16 through it
inline constexpr uint32_t IP_RX_RIG_MASK24 = 0xFFFFFF00;
inline constexpr uint8_t IP_RX_RIG_UNICAST_MAC[6] = {0x02, 0, 0, 0, 0, 1};

inline uint64_t ipRxRigSent_g = 0;                 // packets the sink took
inline ipLogIntT *ipRxRigArrival_g = nullptr;      // VLAN 1's logical interface

inline void IpRxRigSink(switchPktT *packet, const ipLogIntT *, uint32_t)
{
    ++ipRxRigSent_g;
    monoAppBufferChainFree(packet);
}

// A VLAN IP interface with one logical interface, link up, and the route
// to its network.
inline ipLogIntT *IpRxRigVlanLogInt(uint32_t vid, uint32_t address)
{
    const interfaceIdT ifId = ipIfIdVlan(vid);
    const uint32_t index = ipIntIndexFind(ifId);
    auto *ipInt = new ipIntT{};
    ipInt->index = index;
    ipInt->ifId = ifId;
    ipInt->origin = IP_INT_ORIGIN_CONFIG;
    ipInt->linkUp = 1;
    ipInt->attached = 1;
    ipInt->logIntMax = IP_LOG_INT_MAX;
    ipgIp_g.table[index] = ipInt;
    ipgIntListAppend(ipInt);
    ++ipgIp_g.count;
    auto *logInt = new ipLogIntT{};
    logInt->ipInt = ipInt;
    logInt->enabled = 1;
    logInt->origin = IP_INT_ORIGIN_CONFIG;
    logInt->address = address;
    logInt->mask = IP_RX_RIG_MASK24;
    logInt->broadcastOnes = 1;
    logInt->filter = logInt->policyFilter = logInt->priorityFilter = IP_FILTER_NONE;
    ipInt->logInts[0] = logInt;
    ++ipInt->logIntCount;
    ipgLogListAppend(logInt);
    ipLogIntBroadcastRecompute(logInt);
    ipLogIntAddressTablesEnter(logInt);
    ipLogIntPrimaryUpdate(index);
    ipRouteAdd(address & IP_RX_RIG_MASK24, IP_RX_RIG_MASK24, 0, 1, IP_METRIC_NONE, index, 0, IP_PROTO_INTERFACE, 0,
               0xFFFFFFFF, 0, IP_ROUTE_DIRECT, 0, 0, 0);
    return logInt;
}

// The buffer pool, the IP module enabled, both interfaces, the far route
// and the sink.
inline void IpRxRigStart()
{
    monoAppBufferPoolCreate(4000);
    sysUtilitiesInitialise();
    ipgModuleInit();
    ipEnabledSet(1);
    ipRxRigArrival_g = IpRxRigVlanLogInt(1, IP_RX_RIG_OWN1);
    const ipLogIntT *out = IpRxRigVlanLogInt(2, IP_RX_RIG_OWN2);
    ipRouteAdd(IP_RX_RIG_FAR, 0xFFFF0000, IP_RX_RIG_NEXT_HOP, 1, IP_METRIC_NONE, out->ipInt->index, 0,
               IP_PROTO_STATIC, 0, 0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
    ipLinkSinkSet(IpRxRigSink);
}

// A 64-byte UDP datagram, ports 4000 to 5000.
inline std::vector<uint8_t> IpRxRigFrame(uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> bytes(64);
    ipHeaderBuild(bytes.data(), 64, 17, source, destination, 0, 0);
    ipPut16(&bytes[20], 4000);
    ipPut16(&bytes[22], 5000);
    ipPut16(&bytes[24], 44);
    return bytes;
}

// The frame received on VLAN 1 and the IP service run once.
inline void IpRxRigReceive(const std::vector<uint8_t> &bytes)
{
    switchPktT *packet = ipPktNew(100);
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->length = static_cast<uint16_t>(bytes.size());
    packet->totalLength = static_cast<uint32_t>(bytes.size());
    ipRxLinkInput(packet, ipRxRigArrival_g->ipInt->index, 3, IP_RX_RIG_UNICAST_MAC);
    ipService();
}

// ns per operation since `start`; 0 when there were none.
inline double IpRxRigNsPer(std::chrono::steady_clock::time_point start, int64_t operations)
{
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return operations > 0 ? ns / static_cast<double>(operations) : 0;
}

// Receives each frame once (the flows set up before the clock starts), then
// the frames round and round for the benchmark's iterations: ns per frame,
// with ipRxRigSent_g counting those that left in the timed part.
inline double IpRxRigRun(benchmark::State &state, const std::vector<std::vector<uint8_t>> &frames)
{
    for (const std::vector<uint8_t> &frame : frames)
        IpRxRigReceive(frame);
    ipRxRigSent_g = 0;
    size_t at = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        IpRxRigReceive(frames[at]);
        at = at + 1 == frames.size() ? 0 : at + 1;
    }
    return IpRxRigNsPer(start, state.iterations());
}

// `count` flows from distinct sources in 198.18.1.0/24 to distinct far hosts.
inline std::vector<std::vector<uint8_t>> IpRxRigSpread(uint32_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(IpRxRigFrame(0xC6120100 | (2 + i % 250), IP_RX_RIG_FAR | (1 + i)));
    return frames;
}
