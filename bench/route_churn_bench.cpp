// The IPv4 route table's changes: adding and deleting a route and re-ranking
// one in a table of 100k prefixes against rte_lpm_add/rte_lpm_delete; the
// main-loop passes until the deferred queue drains after an interface with
// 100k routes goes down; and adding a default route over 100k routes, which
// re-checks the whole table for the switch.
#include <benchmark/benchmark.h>

#include <rte_eal.h>
#include <rte_lpm.h>

#include <cstdio>

#include "bench_support.h"
#include "ipgipint.h"
#include "route_table_bench.h"

namespace {

constexpr uint32_t TABLE_SIZE = 100000;
constexpr uint32_t IP_WORK_DEFERRED = 0x8;

std::vector<benchPrefixT> prefixes_f;
std::vector<benchPrefixT> extra_f;  // not in the table
rte_lpm *lpm_f = nullptr;
ipIntT *eth_f = nullptr;

// An Ethernet IP interface with link, made directly in the interface table.
ipIntT *interfaceMake_f()
{
    auto *ipInt = new ipIntT{};
    ipInt->index = 1;
    ipInt->ifId = ipIfIdEth(0);
    ipInt->origin = IP_INT_ORIGIN_CONFIG;
    ipInt->linkUp = 1;
    ipInt->attached = 1;
    ipInt->logIntMax = IP_LOG_INT_MAX;
    ipInt->hwHandle = IP_INT_HW_NONE;
    auto *logInt = new ipLogIntT{};
    logInt->ipInt = ipInt;
    logInt->enabled = 1;
    logInt->origin = IP_INT_ORIGIN_CONFIG;
    logInt->address = 0xC612FF01;
    logInt->mask = 0xFFFFFF00;
    ipInt->logInts[0] = logInt;
    ipInt->logIntCount = 1;
    ipgIp_g.table[1] = ipInt;
    ++ipgIp_g.count;
    return ipInt;
}

ipRouteT *routeOnEth_f(const benchPrefixT &prefix, uint32_t preference = 60)
{
    return ipRouteAdd(prefix.dest, BenchMask(prefix.length), prefix.nextHop, 1, IP_METRIC_NONE, 1, 0, IP_PROTO_STATIC,
                      0, 0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, preference, 0, 0);
}

bool setUp_f()
{
    BenchIpStart();
    std::vector<benchPrefixT> all = BenchPrefixes(TABLE_SIZE + 4096);
    prefixes_f.assign(all.begin(), all.begin() + TABLE_SIZE);
    extra_f.assign(all.begin() + TABLE_SIZE, all.end());
    eth_f = interfaceMake_f();
    rte_lpm_config config{};
    config.max_rules = TABLE_SIZE * 2;
    config.number_tbl8s = 256;
    lpm_f = rte_lpm_create("churn_lpm", 0, &config);
    if (lpm_f == nullptr)
        return false;
    for (const benchPrefixT &prefix : prefixes_f) {
        if (routeOnEth_f(prefix) == nullptr ||
            rte_lpm_add(lpm_f, prefix.dest, static_cast<uint8_t>(prefix.length), prefix.nextHop) != 0)
            return false;
    }
    return true;
}

void BM_IpgAddDelete(benchmark::State &state)
{
    uint32_t at = 0;
    for (auto _ : state) {
        ipRouteT *route = routeOnEth_f(extra_f[at]);
        ipRouteDelete(route);
        at = (at + 1) % extra_f.size();
    }
}

void BM_LpmAddDelete(benchmark::State &state)
{
    uint32_t at = 0;
    for (auto _ : state) {
        const benchPrefixT &prefix = extra_f[at];
        rte_lpm_add(lpm_f, prefix.dest, static_cast<uint8_t>(prefix.length), prefix.nextHop);
        rte_lpm_delete(lpm_f, prefix.dest, static_cast<uint8_t>(prefix.length));
        at = (at + 1) % extra_f.size();
    }
}

void BM_IpgRerank(benchmark::State &state)
{
    uint32_t at = 0;
    uint32_t preference = 70;
    for (auto _ : state) {
        const benchPrefixT &prefix = prefixes_f[at];
        ipRouteT *route = ipRouteFind(prefix.dest, BenchMask(prefix.length), 0, 1, 0, IP_PROTO_STATIC, IP_TOS_ANY);
        ipRoutePreferenceSet(route, preference);
        at = (at + 7919) % prefixes_f.size();
        if (at < 7919)
            preference = preference == 70 ? 60 : 70;
    }
}

// One pass of the main loop's IP service while the deferred bit is set.
void BM_IpgInterfaceDownDrain(benchmark::State &state)
{
    ipEnabledSet(1);
    uint32_t passes = 0;
    for (auto _ : state) {
        ipIntStateChange(eth_f, IP_INT_EVENT_DOWN, 0);
        passes = 0;
        while ((ipWork_g & IP_WORK_DEFERRED) != 0) {
            ipService();
            ++passes;
        }
        state.PauseTiming();
        ipIntStateChange(eth_f, IP_INT_EVENT_UP, 0);
        while ((ipWork_g & IP_WORK_DEFERRED) != 0)
            ipService();
        state.ResumeTiming();
    }
    state.counters["passes"] = passes;
    ipEnabledSet(0);
}

void BM_IpgDefaultRouteOverTable(benchmark::State &state)
{
    ipEnabledSet(1);
    const benchPrefixT defaultRoute{0, 0, 1};
    for (auto _ : state) {
        ipRouteT *route = routeOnEth_f(defaultRoute, 60);
        state.PauseTiming();
        ipRouteDelete(route);
        state.ResumeTiming();
    }
    ipEnabledSet(0);
}

}  // namespace

BENCHMARK(BM_IpgAddDelete);
BENCHMARK(BM_LpmAddDelete);
BENCHMARK(BM_IpgRerank);
BENCHMARK(BM_IpgInterfaceDownDrain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IpgDefaultRouteOverTable)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char *eal[] = {"route_churn_bench", "--no-huge", "--no-pci", "--no-shconf", "-m", "512", "-l", "0", "--log-level", "1"};
    if (rte_eal_init(static_cast<int>(std::size(eal)), const_cast<char **>(eal)) < 0) {
        std::fprintf(stderr, "EAL did not start\n");
        return 1;
    }
    if (!setUp_f()) {
        std::fprintf(stderr, "the tables were not built\n");
        return 1;
    }
    BenchPairRatioReporter reporter("route changes", {{"add+delete / rte_lpm add+delete", "BM_IpgAddDelete",
                                                       "BM_LpmAddDelete"},
                                                      {"re-rank / rte_lpm add+delete", "BM_IpgRerank",
                                                       "BM_LpmAddDelete"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    rte_lpm_free(lpm_f);
    benchmark::Shutdown();
    rte_eal_cleanup();
    return 0;
}
