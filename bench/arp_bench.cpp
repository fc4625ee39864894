// The ARP cache: look-ups over 10,000 entries of one /16 (the byte-sum hash
// puts a subnet's addresses in consecutive buckets) against a
// std::unordered_map of the same keys, hits and misses; and the add and
// removal of 1,000 entries with the route updates they queue (drained as
// the IP service does) against the cache operations alone.
//
//   arp_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "if_table.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 4096;
constexpr uint32_t CACHE_ENTRIES = 10000;
constexpr uint32_t CHURN_ENTRIES = 1000;
constexpr uint32_t BASE = 198u << 24 | 18u << 16;  // 198.18.0.0/16
constexpr uint32_t MISS_BASE = 198u << 24 | 19u << 16;
constexpr uint32_t LOCAL_NUMBER = 1;
constexpr uint8_t MAC[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// The router's local interface local1: ARP entries need a logical interface.
bool interfaceMake_f()
{
    ipgModuleInit();
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, LOCAL_NUMBER);
    config.address = 198u << 24 | 18u << 16 | 255u << 8 | 254;
    config.mask = 0xFFFFFFFF;
    ipLogIntT *logInt = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    return logInt != nullptr;
}

ipArpEntryT *add_f(uint32_t address)
{
    return ipArpAdd(MAC, address, IP_INT_LOCAL_INDEX, LOCAL_NUMBER, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_DYNAMIC,
                    IP_ARP_NO_PORT, IP_ARP_ADD_NO_HW);
}

void cacheFill_f()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    for (uint32_t n = 0; n < CACHE_ENTRIES; ++n)
        add_f(BASE + n);
    while (ipRouteDeferredPending() != 0)
        ipRouteDeferredService();
}

void BM_ArpFindHit(benchmark::State &state)
{
    cacheFill_f();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ipArpFind(BASE + n, nullptr));
        n = n + 1 == CACHE_ENTRIES ? 0 : n + 1;
    }
}

void BM_MapFindHit(benchmark::State &state)
{
    std::unordered_map<uint32_t, int> map;
    for (uint32_t n = 0; n < CACHE_ENTRIES; ++n)
        map.emplace(BASE + n, static_cast<int>(n));
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(BASE + n));
        n = n + 1 == CACHE_ENTRIES ? 0 : n + 1;
    }
}

void BM_ArpFindMiss(benchmark::State &state)
{
    cacheFill_f();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ipArpFind(MISS_BASE + n, nullptr));
        n = n + 1 == CACHE_ENTRIES ? 0 : n + 1;
    }
}

void BM_MapFindMiss(benchmark::State &state)
{
    std::unordered_map<uint32_t, int> map;
    for (uint32_t n = 0; n < CACHE_ENTRIES; ++n)
        map.emplace(BASE + n, static_cast<int>(n));
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(MISS_BASE + n));
        n = n + 1 == CACHE_ENTRIES ? 0 : n + 1;
    }
}

// Adds and removes 1,000 entries of another /16.
void churn_f(bool drain)
{
    std::vector<ipArpEntryT *> entries;
    entries.reserve(CHURN_ENTRIES);
    for (uint32_t n = 0; n < CHURN_ENTRIES; ++n)
        entries.push_back(add_f(MISS_BASE + n));
    for (ipArpEntryT *entry : entries)
        ipArpRemove(entry);
    while (drain && ipRouteDeferredPending() != 0)
        ipRouteDeferredService();
}

void BM_ArpChurnWithRouteUpdates(benchmark::State &state)
{
    cacheFill_f();
    ipArpIpgInstall();
    for (auto _ : state)
        churn_f(true);
}

void BM_ArpChurnCacheOnly(benchmark::State &state)
{
    cacheFill_f();
    ipArpCoreOpsSet(nullptr);  // no route table: the updates are not queued
    for (auto _ : state)
        churn_f(false);
    ipArpIpgInstall();
}

}  // namespace

BENCHMARK(BM_ArpFindHit);
BENCHMARK(BM_MapFindHit);
BENCHMARK(BM_ArpFindMiss);
BENCHMARK(BM_MapFindMiss);
BENCHMARK(BM_ArpChurnWithRouteUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArpChurnCacheOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return 1;
    sysUtilitiesInitialise();
    ifTableInit();
    if (!interfaceMake_f())
        return 1;
    BenchPairRatioReporter reporter("ARP cache",
                                    {{"ipArpFind hit / unordered_map hit", "BM_ArpFindHit", "BM_MapFindHit"},
                                     {"ipArpFind miss / unordered_map miss", "BM_ArpFindMiss", "BM_MapFindMiss"},
                                     {"1,000 adds + removals with route updates / cache alone",
                                      "BM_ArpChurnWithRouteUpdates", "BM_ArpChurnCacheOnly"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
