// The complete configuration output (shellConfigDynamicWrite) with a writer
// in every module slot, each printing 50 lines of a usual configuration
// line's length through the print engine to the discard handle: the cost
// of walking the configuration order, the pass counters, the yields and
// the print engine's formatting, without any output device.
//
//   config_output_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "mono.h"
#include "shell_cmd_config.h"
#include "sys.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr uint32_t linesPerWriter_c = 50;

uint64_t lines_f = 0;

void writer_f(uint16_t handle, uint8_t pass)
{
    for (uint32_t line = 1; line <= linesPerWriter_c; ++line) {
        utlPrint(handle, "set interface=port1.0.%u description=\"uplink %u of pass %u\" mtu=1500\r\n",
                 line, line, static_cast<uint32_t>(pass));
        ++lines_f;
    }
}

BOOL yield_f()
{
    return FALSE;
}

const std::array<moduleEntryT, MODULE_COUNT> writerTable_f = [] {
    std::array<moduleEntryT, MODULE_COUNT> table{};
    for (moduleEntryT &entry : table)
        entry.configWriter = writer_f;
    return table;
}();
const shellConfigWriteOpsT writeOps_f{writerTable_f.data(), yield_f};

void BM_ConfigDynamicWrite(benchmark::State &state)
{
    std::array<uint8_t, SHELL_CONFIG_PASS_COUNTERS> counters{};
    shellConfigWriteOpsSet(&writeOps_f);
    lines_f = 0;
    for (auto _ : state) {
        shellConfigDynamicWrite(UTL_PRINT_HANDLE_DISCARD, counters);
        utlPrintFlush();
    }
    shellConfigWriteOpsSet(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(lines_f));
    state.counters["lines_per_output"] =
        state.iterations() == 0 ? 0.0
                                : static_cast<double>(lines_f) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ConfigDynamicWrite)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return 1;
    sysUtilitiesInitialise();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
