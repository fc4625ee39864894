// The chip layer's VLAN slots over the switch-chip model in step mode,
// against the same kit calls made directly: 4094 VLANs created (slot 64)
// and given members on all 24 ports of both instances (slot 67), ports 0
// to 5 of each device untagged and 6 to 11 tagged.
//
//   switch_vlan_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "bench_support.h"
#include "mono.h"
#include "switch_bench_unit.h"
#include "swmxvlan.h"
#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_vlan.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 2048;
constexpr uint32_t VLANS = 4094;
constexpr uint32_t UNTAGGED_PORTS = 6;
constexpr uint32_t DEVICE_PORTS = 12;

switchPortMapT untagged_f{};
switchPortMapT tagged_f{};

void BM_LayerVlans(benchmark::State &state)
{
    vlanKeyT key{};
    for (auto _ : state) {
        for (uint32_t vid = 1; vid <= VLANS; ++vid) {
            key.vid = vid;
            for (uint32_t index = 0; index < 2; ++index) {
                switchInstanceT *instance = switchInstTable_g[index];
                swmxDriverFuncs_g.vlanCreate(instance, &key, VLAN_TYPE_PORT, 0);
                swmxDriverFuncs_g.vlanSetPortMap(instance, &key, &untagged_f, &tagged_f);
            }
        }
        SwitchKitCallLogClear();
    }
    state.counters["vlans"] = VLANS;
}

void BM_KitVlans(benchmark::State &state)
{
    std::array<uint8_t, SWMX_PORT_CODE_BYTES> codes{};
    for (uint32_t k = 0; k < DEVICE_PORTS; ++k)
        codes[k / 4] |= static_cast<uint8_t>((k < UNTAGGED_PORTS ? 1 : 3) << (2 * (k % 4)));
    const gvlnKitFlagsT flags{0, 0, 1, 1};
    for (auto _ : state) {
        for (uint32_t vid = 1; vid <= VLANS; ++vid) {
            const auto v = static_cast<uint16_t>(vid);
            for (uint32_t index = 0; index < 2; ++index) {
                const swmxDynT &dyn = SwitchBenchDyn()[index];
                gvlnSetVlanPorts(v, nullptr, 0, nullptr, 1);
                gtMacEntryT mac{};
                std::copy_n(switchSettings_g.mac, 6, mac.macAddr);
                mac.destination = swmxPortWord(&dyn, SWMX_CPU_PORT);
                mac.vid = v;
                gfdbAddMacEntry(&mac, 1);
                uint16_t stp = 0;
                coreGetVlanStpId(v, &stp);
                coreVlanEntryWrite(v, static_cast<uint8_t>(dyn.devNum), codes.data(), &flags, 0);
                gvlnSetVlanAttribute(v, 1);
                coreSetVlanStpId(v, stp);
            }
        }
        SwitchKitCallLogClear();
    }
    state.counters["vlans"] = VLANS;
}

}  // namespace

BENCHMARK(BM_LayerVlans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitVlans)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return 1;
    sysUtilitiesInitialise();
    if (!SwitchBenchUnitStart() || gstpSetMode(1, 256) != GT_OK)
        return 1;
    for (uint32_t index = 0; index < 2; ++index)
        for (uint32_t k = 0; k < DEVICE_PORTS; ++k)
            switchPortMapAddPort(k < UNTAGGED_PORTS ? &untagged_f : &tagged_f, switchInstTable_g[index]->absPort[k]);
    BenchPairRatioReporter reporter("switch VLANs", {{"slots 64 + 67 / kit calls", "BM_LayerVlans", "BM_KitVlans"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
