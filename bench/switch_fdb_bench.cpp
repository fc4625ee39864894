// The chip layer's forwarding-database slots over the switch-chip model in
// step mode, against the same kit calls made directly: an entry added
// (slot 86) and deleted again (slot 87), and the flush of a port holding
// 16K addresses (slot 89) against deleting each of them with the kit.
//
//   switch_fdb_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_support.h"
#include "mono.h"
#include "switch_bench_unit.h"
#include "swmxmain.h"
#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 2048;
constexpr uint32_t FLUSH_ADDRESSES = 16384;
constexpr uint16_t VID = 1;
constexpr uint8_t STATION[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

std::vector<std::array<uint8_t, 6>> stations_f;

std::array<uint8_t, 6> station_f(uint32_t n)
{
    return {0x02, 0x10, static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n)};
}

switchInstanceT *instance_f()
{
    return switchInstTable_g[0];
}

absPortNumT port_f()
{
    return instance_f()->absPort[1];
}

gtMacEntryT entry_f(const uint8_t *mac)
{
    gtMacEntryT entry{};
    std::copy(mac, mac + 6, entry.macAddr);
    entry.vid = VID;
    entry.destination = swmxPortWord(&SwitchBenchDyn()[0], 1);
    entry.srcTc = switchSettings_g.priorityQueue[0];
    entry.dstTc = entry.srcTc;
    return entry;
}

// The port's 16K addresses, as many as the table's buckets take; the
// same set each time.
void portFill_f()
{
    stations_f.clear();
    for (uint32_t n = 0; n < FLUSH_ADDRESSES; ++n) {
        const std::array<uint8_t, 6> mac = station_f(n);
        gtMacEntryT entry = entry_f(mac.data());
        if (gfdbAddMacEntry(&entry, 0) == GT_OK)
            stations_f.push_back(mac);
    }
    SwitchKitCallLogClear();
}

void BM_LayerAddDelete(benchmark::State &state)
{
    for (auto _ : state) {
        swmxMacAdd(instance_f(), STATION, VID, port_f(), 0, 0, 0);
        swmxMacDelete(instance_f(), STATION, VID);
        SwitchKitCallLogClear();
    }
}

void BM_KitAddDelete(benchmark::State &state)
{
    for (auto _ : state) {
        gtMacEntryT entry = entry_f(STATION);
        gfdbAddMacEntry(&entry, 0);
        uint32_t wasStatic = 0;
        gtFdbDelMacEntry(VID, STATION, &wasStatic, 1);
        SwitchKitCallLogClear();
    }
}

void BM_LayerFlushPort(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        portFill_f();
        state.ResumeTiming();
        swmxMacDeleteAllByPort(instance_f(), port_f(), 0);
    }
    state.counters["addresses"] = static_cast<double>(stations_f.size());
}

void BM_KitDeletes(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        portFill_f();
        state.ResumeTiming();
        for (const auto &mac : stations_f) {
            uint32_t wasStatic = 0;
            gtFdbDelMacEntry(VID, mac.data(), &wasStatic, 1);
        }
    }
    state.counters["addresses"] = static_cast<double>(stations_f.size());
}

}  // namespace

BENCHMARK(BM_LayerAddDelete);
BENCHMARK(BM_KitAddDelete);
BENCHMARK(BM_LayerFlushPort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitDeletes)->Unit(benchmark::kMillisecond);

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
    BenchPairRatioReporter reporter("switch forwarding database",
                                    {{"slot 86 + 87 / kit add + delete", "BM_LayerAddDelete", "BM_KitAddDelete"},
                                     {"slot 89 flush / kit deletes", "BM_LayerFlushPort", "BM_KitDeletes"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
