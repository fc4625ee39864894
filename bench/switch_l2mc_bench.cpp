// The layer-2 multicast group display over a forwarding table holding 16K
// entries (64 of them groups), which walks the table twice, against one
// plain walk of the same table through the kit's register read.
//
//   switch_l2mc_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <array>

#include "bench_support.h"
#include "mono.h"
#include "switch_bench_unit.h"
#include "swmxshow.h"
#include "switchkit_fdb.h"
#include "switchkit_mcgroup.h"
#include "switchkit_reg.h"
#include "switchkit_tables.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 2048;
constexpr uint32_t ADDRESSES = 16384;
constexpr uint32_t GROUPS = 64;
constexpr uint16_t VID = 1;

void tableFill_f()
{
    const uint32_t ports[] = {swmxPortWord(&SwitchBenchDyn()[0], 1), swmxPortWord(&SwitchBenchDyn()[0], 2)};
    for (uint32_t n = 0; n < GROUPS; ++n) {
        const switchKitMcMacT group = {0x01, 0x00, 0x5E, 0x00, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        gmcAddMcGroupEntry(group, VID, ports, 2, 0);
    }
    for (uint32_t n = GROUPS; n < ADDRESSES; ++n) {
        gtMacEntryT entry{};
        const std::array<uint8_t, 6> mac = {0x02, 0x10, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        std::copy(mac.begin(), mac.end(), entry.macAddr);
        entry.vid = VID;
        entry.destination = ports[0];
        gfdbAddMacEntry(&entry, 0);
    }
}

void BM_GroupDisplay(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(swmxShowL2McGroupTable(&SwitchBenchDyn()[0], UTL_PRINT_HANDLE_DISCARD, 0, 0));
}

void BM_PlainWalk(benchmark::State &state)
{
    kitTablesInfoT info{};
    coreTablesInfoGet(0, &info);
    for (auto _ : state) {
        uint32_t valid = 0;
        for (uint32_t index = 0; index < info.fdbEntries; ++index) {
            uint32_t word = 0;
            hwPpReadRegister(0, info.fdbBase + index * 16, &word);
            valid += word & 1;
        }
        benchmark::DoNotOptimize(valid);
    }
}

}  // namespace

BENCHMARK(BM_GroupDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return 1;
    sysUtilitiesInitialise();
    if (!SwitchBenchUnitStart())
        return 1;
    tableFill_f();
    BenchPairRatioReporter reporter("layer-2 multicast display",
                                    {{"group display / one plain walk", "BM_GroupDisplay", "BM_PlainWalk"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
