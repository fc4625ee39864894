// The IPv4 route table's look-up against DPDK's rte_lpm and rte_fib over the
// same prefixes (1k to 500k, a BGP-like length mix from a fixed seed), all
// static with equal preference so that the selection is the longest-prefix
// match: ipRouteLookup with the route cache off, with 64 hot destinations
// and over 1M random ones; ns per look-up and the ratios; answers
// cross-checked on a sample before measuring.
#include <benchmark/benchmark.h>

#include <rte_eal.h>
#include <rte_fib.h>
#include <rte_lpm.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_support.h"
#include "route_table_bench.h"

namespace {

constexpr uint32_t RANDOM_DESTS = 1 << 20;
constexpr uint32_t HOT_DESTS = 64;
constexpr uint32_t SIZES[] = {1000, 10000, 100000, 500000};

struct tablesT {
    uint32_t size = 0;
    rte_lpm *lpm = nullptr;
    rte_fib *fib = nullptr;
    std::vector<uint32_t> random;
    std::vector<uint32_t> hot;
};
tablesT tables_f;

void referenceFree_f()
{
    if (tables_f.lpm != nullptr)
        rte_lpm_free(tables_f.lpm);
    if (tables_f.fib != nullptr)
        rte_fib_free(tables_f.fib);
    tables_f.lpm = nullptr;
    tables_f.fib = nullptr;
}

// All three tables hold the same prefixes of `size`.
bool tablesBuild_f(uint32_t size)
{
    if (tables_f.size == size)
        return true;
    BenchIpStart();
    referenceFree_f();
    const std::vector<benchPrefixT> prefixes = BenchPrefixes(size);
    rte_lpm_config lpmConfig{};
    lpmConfig.max_rules = size * 2;
    lpmConfig.number_tbl8s = 256;
    tables_f.lpm = rte_lpm_create("bench_lpm", 0, &lpmConfig);
    rte_fib_conf fibConfig{};
    fibConfig.type = RTE_FIB_DIR24_8;
    fibConfig.default_nh = 0;
    fibConfig.max_routes = size * 2;
    fibConfig.dir24_8.nh_sz = RTE_FIB_DIR24_8_4B;
    fibConfig.dir24_8.num_tbl8 = 256;
    tables_f.fib = rte_fib_create("bench_fib", 0, &fibConfig);
    if (tables_f.lpm == nullptr || tables_f.fib == nullptr)
        return false;
    for (const benchPrefixT &prefix : prefixes) {
        if (BenchRouteAdd(prefix) == nullptr ||
            rte_lpm_add(tables_f.lpm, prefix.dest, static_cast<uint8_t>(prefix.length), prefix.nextHop) != 0 ||
            rte_fib_add(tables_f.fib, prefix.dest, static_cast<uint8_t>(prefix.length), prefix.nextHop) != 0)
            return false;
    }
    std::mt19937 random(7);
    tables_f.random.resize(RANDOM_DESTS);
    for (uint32_t &dest : tables_f.random)
        dest = static_cast<uint32_t>(random());
    tables_f.hot.resize(HOT_DESTS);
    for (uint32_t n = 0; n < HOT_DESTS; ++n)
        tables_f.hot[n] = prefixes[n % prefixes.size()].dest | (random() & ~BenchMask(prefixes[n].length));
    // The answers agree on a sample.
    for (uint32_t n = 0; n < 4096; ++n) {
        const uint32_t dest = tables_f.random[n * 97 % RANDOM_DESTS];
        const ipRouteT *route = ipRouteLookupEx(dest, IP_TOS_ANY, 0, 0);
        uint32_t lpmHop = 0;
        uint64_t fibHop = 0;
        const bool lpmHit = rte_lpm_lookup(tables_f.lpm, dest, &lpmHop) == 0;
        rte_fib_lookup_bulk(tables_f.fib, const_cast<uint32_t *>(&dest), &fibHop, 1);
        const uint32_t ours = route != nullptr ? route->nextHop : 0;
        if (ours != (lpmHit ? lpmHop : 0) || ours != fibHop) {
            std::fprintf(stderr, "answers differ for %08x: %u %u %lu\n", dest, ours, lpmHop,
                         static_cast<unsigned long>(fibHop));
            return false;
        }
    }
    tables_f.size = size;
    return true;
}

void lookups_f(benchmark::State &state, const std::vector<uint32_t> &dests, uint32_t cacheMode)
{
    if (!tablesBuild_f(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("tables not built");
        return;
    }
    ipRouteSettings_g.cacheMode = cacheMode;
    ipRouteCacheClear();
    uint32_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ipRouteLookup(dests[at], IP_TOS_ANY, 0));
        at = (at + 1) & (static_cast<uint32_t>(dests.size()) - 1);
    }
    ipRouteSettings_g.cacheMode = IP_ROUTE_CACHE_SIZE;
}

void BM_IpgCacheOff(benchmark::State &state) { lookups_f(state, tables_f.random, 0); }
void BM_IpgHot64(benchmark::State &state) { lookups_f(state, tables_f.hot, IP_ROUTE_CACHE_SIZE); }
void BM_IpgRandom(benchmark::State &state) { lookups_f(state, tables_f.random, IP_ROUTE_CACHE_SIZE); }

void BM_Lpm(benchmark::State &state)
{
    if (!tablesBuild_f(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("tables not built");
        return;
    }
    uint32_t at = 0;
    uint32_t hop = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rte_lpm_lookup(tables_f.lpm, tables_f.random[at], &hop));
        at = (at + 1) & (RANDOM_DESTS - 1);
    }
}

void BM_Fib(benchmark::State &state)
{
    if (!tablesBuild_f(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("tables not built");
        return;
    }
    uint32_t at = 0;
    uint64_t hop = 0;
    for (auto _ : state) {
        rte_fib_lookup_bulk(tables_f.fib, &tables_f.random[at], &hop, 1);
        benchmark::DoNotOptimize(hop);
        at = (at + 1) & (RANDOM_DESTS - 1);
    }
}

}  // namespace


int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char *eal[] = {"route_lookup_bench", "--no-huge", "--no-pci", "--no-shconf", "-m", "1024", "-l", "0", "--log-level", "1"};
    if (rte_eal_init(static_cast<int>(std::size(eal)), const_cast<char **>(eal)) < 0) {
        std::fprintf(stderr, "EAL did not start\n");
        return 1;
    }
    // Grouped by size, so that each table is built once.
    for (const uint32_t size : SIZES) {
        benchmark::RegisterBenchmark("BM_IpgCacheOff", BM_IpgCacheOff)->Arg(size);
        benchmark::RegisterBenchmark("BM_IpgHot64", BM_IpgHot64)->Arg(size);
        benchmark::RegisterBenchmark("BM_IpgRandom", BM_IpgRandom)->Arg(size);
        benchmark::RegisterBenchmark("BM_Lpm", BM_Lpm)->Arg(size);
        benchmark::RegisterBenchmark("BM_Fib", BM_Fib)->Arg(size);
    }
    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (const uint32_t size : SIZES) {
        for (const char *ours : {"BM_IpgCacheOff", "BM_IpgHot64", "BM_IpgRandom"}) {
            for (const char *theirs : {"BM_Lpm", "BM_Fib"}) {
                labels.push_back(std::string(ours + 6) + " / " + (theirs + 3) + " " + std::to_string(size));
                names.push_back(std::string(ours) + "/" + std::to_string(size));
                names.push_back(std::string(theirs) + "/" + std::to_string(size));
            }
        }
    }
    std::vector<BenchPairRatioReporter::ratioT> ratios;
    for (size_t n = 0; n < labels.size(); ++n)
        ratios.push_back({labels[n].c_str(), names[2 * n].c_str(), names[2 * n + 1].c_str()});
    BenchPairRatioReporter reporter("route look-up (ns per look-up)", ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    referenceFree_f();
    benchmark::Shutdown();
    rte_eal_cleanup();
    return 0;
}
