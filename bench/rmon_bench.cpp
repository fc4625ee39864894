// RMON's sampling on the reference board's 24 ports with the default rows
// ENABLE SNMP makes (per port one etherStats row and history rows of 30
// and 1800 seconds): one pass that samples every history row (the 17
// counters of its port, the deltas, a bucket kept and the oldest trimmed,
// the timer restarted), set against reading the same counters of the same
// ports straight from the switch layer and keeping the deltas in an array.
// The ratio is the cost of RMON's bookkeeping over touching the counters.
//
//   rmon_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "mono.h"
#include "rmon.h"
#include "rmon_int.h"
#include "swiint.h"
#include "swiportlink.h"
#include "switch.h"
#include "switch_bench_unit.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 8192;
constexpr uint32_t FRONT_PORTS = 24;

std::vector<uint32_t> historyRows_f;

bool unitStart_f()
{
    if (!SwitchBenchUnitStart())
        return false;
    for (uint32_t index = 0; index < 2; ++index)
        switchStartInstance(index, 0);
    switchWork_g = 0;
    rmonInit();
    rmonDefaultEntriesCreate();
    for (const auto &[index, row] : rmon_g.historyControl.rows)
        historyRows_f.push_back(index);
    return rmon_g.etherStats.rows.size() >= FRONT_PORTS && historyRows_f.size() >= 2 * FRONT_PORTS;
}

void BM_RmonSamplePass(benchmark::State &state)
{
    for (auto _ : state)
        for (uint32_t index : historyRows_f)
            rmonHistorySample(index);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * historyRows_f.size());
}

// The same counters of the same ports, read and differenced.
void BM_CounterReads(benchmark::State &state)
{
    std::vector<absPortNumT> ports;
    for (uint32_t index : historyRows_f)
        ports.push_back(static_cast<absPortNumT>(rmonPortFind(&rmon_g.historyControl.rows.at(index).dataSource)));
    std::vector<std::array<uint32_t, RMON_COUNTERS>> last(ports.size());
    std::array<uint32_t, RMON_COUNTERS> deltas{};
    for (auto _ : state) {
        for (size_t row = 0; row < ports.size(); ++row) {
            for (uint32_t n = 1; n <= RMON_COUNTERS; ++n) {
                uint32_t now = 0;
                switchPortCounterGet(ports[row], n, &now);
                deltas[n - 1] = now - last[row][n - 1];
                last[row][n - 1] = now;
            }
            benchmark::DoNotOptimize(deltas);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ports.size());
}

}  // namespace

BENCHMARK(BM_RmonSamplePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CounterReads)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return 1;
    sysUtilitiesInitialise();
    if (!unitStart_f())
        return 1;
    BenchPairRatioReporter reporter("RMON sampling, 24 ports x 3 rows",
                                    {{"sample pass / counter reads", "BM_RmonSamplePass", "BM_CounterReads"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
