// 64-byte UDP frames per second from h1 to h2 through the switch-chip model
// (on its threads, veth ports 0.1 and 1.2, so across the fabric) against a
// Linux bridge on the same veths: each host in its own namespace, the
// veths' other ends in a switch-side namespace, either enslaved to a bridge
// there or opened by the model's packet-socket attachments. One and then
// two senders in h1's namespace send a bounded count for a bounded time (the
// bridge forwards in each sender's own context, the model on its threads);
// a UDP socket in h2 counts what arrives. Needs root; not a test.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "switchkit_blast.h"
#include "switchkit_host_pair.h"
#include "switchkit_model.h"
#include "switchkit_path.h"

namespace {

// The namespaces and veths, made once for both runs.
std::unique_ptr<switchKitHostPairT> net_f;
// Frames/s at h2 by the number of sending threads.
constexpr uint32_t SENDERS_MAX = 2;
std::array<double, SENDERS_MAX + 1> bridgeRate_f{};
std::array<double, SENDERS_MAX + 1> modelRate_f{};

void BM_LinuxBridge(benchmark::State &state)
{
    const ::testing::AssertionResult made = SwitchKitHostPairBridgeMake(*net_f);
    if (!made || !SwitchKitHostPairReachable(*net_f))
        state.SkipWithError(made ? "h1 does not reach h2 through the bridge" : made.message());
    else
        bridgeRate_f[state.range(0)] =
            SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, SWITCHKIT_PAIR_H2_ADDRESS, uint32_t(state.range(0)));
    SwitchKitHostPairBridgeRemove(*net_f);
}
BENCHMARK(BM_LinuxBridge)->Arg(1)->Arg(SENDERS_MAX)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SwitchKitModel(benchmark::State &state)
{
    std::string reason;
    const bool made = SwitchKitHostPairModelStart(*net_f, &reason);
    if (!made)
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!SwitchKitHostPairReachable(*net_f))
        state.SkipWithError("h1 does not reach h2 through the model");
    else
    {
        modelRate_f[state.range(0)] =
            SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, SWITCHKIT_PAIR_H2_ADDRESS, uint32_t(state.range(0)));
        // Where the model counted what it could not forward.
        double overruns = 0;
        double queueFull = 0;
        for (uint8_t device = 0; device < 2; device++) {
            switchKitPathCountersT counters{};
            if (SwitchKitPathCountersGet(device, &counters) == GT_OK) {
                overruns += double(counters.wireOverruns);
                queueFull += double(counters.queueFull);
            }
        }
        state.counters["overruns"] = overruns;
        state.counters["queue_full"] = queueFull;
    }
    SwitchKitModelCreate(255);
}
BENCHMARK(BM_SwitchKitModel)->Arg(1)->Arg(SENDERS_MAX)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string missing = SwitchKitHostPairMake(&net_f);
    if (!missing.empty()) {
        std::fprintf(stderr, "switchkit_bridge_bench: %s\n", missing.c_str());
        net_f.reset();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (uint32_t senders = 1; senders <= SENDERS_MAX; senders++)
        if (bridgeRate_f[senders] > 0 && modelRate_f[senders] > 0)
            std::printf("model / Linux bridge, 64-byte frames/s, %u sender(s): %.2f\n", senders,
                        modelRate_f[senders] / bridgeRate_f[senders]);
    net_f.reset();
    return 0;
}
