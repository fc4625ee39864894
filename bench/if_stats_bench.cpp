// One statistics sweep of the interface table (ifStatsUpdate) over 4,500
// live records, set against a plain loop that reads the same fields of
// the same records and sums them: the cost of the rates, peaks and
// smoothed averages over merely touching the data.
//
//   if_stats_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_support.h"
#include "if_table.h"
#include "mono.h"
#include "sys.h"

namespace {

// Buffers for 4,500 records (one a block) and the rest of the application.
constexpr uint32_t POOL_BUFFERS = 9000;

// Every record gets traffic between sweeps, so that each sweep computes
// non-zero rates.
void trafficAdd_f(uint32_t step)
{
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        ifRecordT *record = ifTable[ifIndex];
        record->ifInOctets += 1000 + step + ifIndex;
        record->ifOutOctets += 500 + step;
        record->ifInUcastPkts += 10;
        record->ifOutUcastPkts += 5;
    }
}

void BM_StatsSweep(benchmark::State &state)
{
    uint32_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        trafficAdd_f(++step);
        state.ResumeTiming();
        ifStatsUpdate();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * IF_INDEX_MAX);
}

// The same fields read and combined, without any rate arithmetic.
void BM_PlainRead(benchmark::State &state)
{
    uint32_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        trafficAdd_f(++step);
        state.ResumeTiming();
        uint64_t sum = 0;
        for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
            const ifRecordT *record = ifTable[ifIndex];
            if (record == nullptr)
                continue;
            sum += record->ifInOctets + record->ifOutOctets + record->ifInUcastPkts +
                record->ifInNUcastPkts + record->ifOutUcastPkts + record->ifOutNUcastPkts +
                record->ifHCInOctets.low + record->ifHCOutOctets.low + record->ifType +
                record->ifSpeed;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * IF_INDEX_MAX);
}

}  // namespace

BENCHMARK(BM_StatsSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return 1;
    sysUtilitiesInitialise();
    for (uint32_t i = 0; i < IF_INDEX_MAX; ++i) {
        if (ifCreate()->ifIndex == 0)
            return 1;
    }
    BenchRatioReporter reporter("if_stats: 4,500 records", "BM_StatsSweep",
                                {{"sweep / plain read", "BM_PlainRead"}}, 24);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
