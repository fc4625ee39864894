// The VLAN module's configuration write over the in-process switch of the
// VLAN component tests: both passes for 1,000 VLANs (port 1 tagged in each)
// against printing the same number of fixed lines of the same length, both
// to the discard handle.
//
//   vlan_config_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include "utlprint.h"
#include "vlan_bench_unit.h"

namespace {

using namespace vlanBench;

// The configuration's lines for the 1,000 VLANs, as the console would get
// them, for the reference's line count and length.
std::string configText_f()
{
    cmdDriverDiscard();
    vlanConfigWrite(VLAN_CONSOLE, 1);
    vlanConfigWrite(VLAN_CONSOLE, 2);
    return cmdDriverCollect().text(VLAN_CONSOLE);
}

void BM_VlanConfig(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start() || !vlansMake_f()) {
        state.SkipWithError("the VLANs were not made");
        return;
    }
    const std::string text = configText_f();
    for (auto _ : state) {
        vlanConfigWrite(UTL_PRINT_HANDLE_DISCARD, 1);
        vlanConfigWrite(UTL_PRINT_HANDLE_DISCARD, 2);
        utlPrintFlush();
    }
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["bytes"] = static_cast<double>(text.size());
    vlansRemove_f();
    unit.Stop();
}

void BM_VlanConfigFixedLines(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start() || !vlansMake_f()) {
        state.SkipWithError("the VLANs were not made");
        return;
    }
    const std::string text = configText_f();
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    const size_t length = lines == 0 ? 0 : text.size() / lines;
    const std::string line = std::string(length > 2 ? length - 2 : 0, 'x') + "\r\n";
    for (auto _ : state) {
        for (size_t n = 0; n < lines; ++n)
            utlPrint(UTL_PRINT_HANDLE_DISCARD, "%s", line.c_str());
        utlPrintFlush();
    }
    state.counters["lines"] = static_cast<double>(lines);
    vlansRemove_f();
    unit.Stop();
}

}  // namespace

BENCHMARK(BM_VlanConfig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlanConfigFixedLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
