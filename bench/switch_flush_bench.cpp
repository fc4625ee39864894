// Address flush requests through the pending flush (queued per port, then
// one slot 90 call per instance and map kind when the idle entry serves
// them) against one slot 90 call per request, over the switch-chip model
// in step mode. Each round asks 32 times for the learnt addresses of four
// ports of instance 0, as spanning tree does during a topology change, on
// a forwarding table holding 4096 addresses of another port.
//
//   switch_flush_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <array>

#include "bench_support.h"
#include "mono.h"
#include "switch_bench_unit.h"
#include "swiprimflush.h"
#include "swmxmain.h"
#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 2048;
constexpr uint32_t ADDRESSES = 4096;
constexpr uint32_t REQUESTS = 32;
constexpr uint32_t PORTS = 4;
constexpr uint32_t HOLDING_PORT = 10;
constexpr uint16_t VID = 1;

switchInstanceT *instance_f()
{
    return switchInstTable_g[0];
}

absPortNumT requested_f(uint32_t n)
{
    return instance_f()->absPort[1 + n % PORTS];
}

// Addresses that stay: they are on a port no request names.
void tableFill_f()
{
    for (uint32_t n = 0; n < ADDRESSES; ++n) {
        gtMacEntryT entry{};
        const std::array<uint8_t, 6> mac = {0x02, 0x20, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        std::copy(mac.begin(), mac.end(), entry.macAddr);
        entry.vid = VID;
        entry.destination = swmxPortWord(&SwitchBenchDyn()[0], HOLDING_PORT);
        gfdbAddMacEntry(&entry, 0);
    }
    SwitchKitCallLogClear();
}

void BM_PendingFlush(benchmark::State &state)
{
    for (auto _ : state) {
        for (uint32_t n = 0; n < REQUESTS; ++n)
            switchStpDeleteFDBPerPort(requested_f(n));
        switchDeleteFDBFromDeferredPortmap();
        SwitchKitCallLogClear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * REQUESTS);
}

void BM_CallPerRequest(benchmark::State &state)
{
    switchInstanceT *instance = instance_f();
    for (auto _ : state) {
        for (uint32_t n = 0; n < REQUESTS; ++n) {
            switchPortMapT map{};
            switchPortMapAddPort(&map, requested_f(n));
            instance->rtn.macDeleteAllByPortMapSwitch(instance, &map.word[0], 0);
        }
        SwitchKitCallLogClear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * REQUESTS);
}

}  // namespace

BENCHMARK(BM_PendingFlush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallPerRequest)->Unit(benchmark::kMicrosecond);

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
    BenchPairRatioReporter reporter("pending address flush",
                                    {{"32 requests pending / 32 slot 90 calls", "BM_PendingFlush", "BM_CallPerRequest"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
