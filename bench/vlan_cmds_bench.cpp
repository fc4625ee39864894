// The VLAN module's commands over the in-process switch of the VLAN
// component tests, the lines fed to the command processor as a console
// session would: CREATE VLAN and ADD VLAN PORT (port 1 tagged) for 1,000
// VLANs against the same number of empty lines, a line that does nothing.
//
//   vlan_cmds_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include "vlan_bench_unit.h"

namespace {

using namespace vlanBench;

void BM_VlanCmds(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the switch unit did not start");
        return;
    }
    for (auto _ : state) {
        if (!vlansMake_f()) {
            state.SkipWithError("a VLAN command was refused");
            break;
        }
        state.PauseTiming();
        vlansRemove_f();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * VLANS * 2);
    unit.Stop();
}

void BM_VlanCmdsEmptyLines(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the switch unit did not start");
        return;
    }
    for (auto _ : state)
        for (uint32_t i = 0; i < VLANS * 2; ++i)
            benchmark::DoNotOptimize(cmdDriverRun(""));
    state.SetItemsProcessed(state.iterations() * VLANS * 2);
    unit.Stop();
}

}  // namespace

BENCHMARK(BM_VlanCmds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlanCmdsEmptyLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
