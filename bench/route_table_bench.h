// The route table benchmarks' shared set-up: the IP module on the local
// pseudo interface, and a BGP-like mix of prefixes from a fixed seed.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "mono.h"
#include "sys.h"

struct benchPrefixT {
    uint32_t dest;
    uint32_t length;
    uint32_t nextHop;  // also the reference tables' next-hop value, 1 upwards
};

inline uint32_t BenchMask(uint32_t length) { return length == 0 ? 0 : 0xFFFFFFFFu << (32 - length); }

// Prefix lengths as a full Internet table spreads them: most /24, then
// /22-/23, /16-/21, few shorter.
inline uint32_t BenchLengthDraw(std::mt19937 &random)
{
    const uint32_t roll = random() % 100;
    if (roll < 58)
        return 24;
    if (roll < 68)
        return 23;
    if (roll < 78)
        return 22;
    if (roll < 96)
        return 16 + random() % 6;
    return 8 + random() % 8;
}

// count distinct prefixes from a fixed seed.
inline std::vector<benchPrefixT> BenchPrefixes(uint32_t count)
{
    std::mt19937 random(20261219);
    std::set<uint64_t> seen;
    std::vector<benchPrefixT> prefixes;
    prefixes.reserve(count);
    while (prefixes.size() < count) {
        const uint32_t length = BenchLengthDraw(random);
        const uint32_t dest = (static_cast<uint32_t>(random()) | 0x01000000u) & BenchMask(length);
        if (!seen.insert(static_cast<uint64_t>(dest) << 8 | length).second)
            continue;
        prefixes.push_back({dest, length, static_cast<uint32_t>(prefixes.size() % 250 + 1)});
    }
    return prefixes;
}

// The IP module with an empty table; every route goes over the local pseudo
// interface, which is always up.
inline void BenchIpStart()
{
    static bool started = false;
    if (!started) {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
        ipgModuleInit();
        started = true;
    }
    ipRouteFlushAll();
}

inline ipRouteT *BenchRouteAdd(const benchPrefixT &prefix, uint32_t preference = 60)
{
    return ipRouteAdd(prefix.dest, BenchMask(prefix.length), prefix.nextHop, 1, IP_METRIC_NONE, IP_INT_LOCAL_INDEX, 0,
                      IP_PROTO_STATIC, 0, 0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, preference, 0, 0);
}
