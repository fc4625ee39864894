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
#include <optional>
#include <string>

#include "switchkit_blast.h"
#include "switchkit_model.h"
#include "switchkit_path.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

constexpr char H2_ADDRESS[] = "198.18.4.2";
constexpr switchKitPeersPortT H1_PORT = {0, 1};
constexpr switchKitPeersPortT H2_PORT = {1, 2};

// The namespaces and veths, made once for both runs.
struct benchNetT {
    TestNetns switchSide{"bs"};
    TestNetns h1{"b1"};
    TestNetns h2{"b2"};
    std::optional<TestVeth> veth1;
    std::optional<TestVeth> veth2;
    std::string error;
};

std::unique_ptr<benchNetT> net_f;
// Frames/s at h2 by the number of sending threads.
constexpr uint32_t SENDERS_MAX = 2;
std::array<double, SENDERS_MAX + 1> bridgeRate_f{};
std::array<double, SENDERS_MAX + 1> modelRate_f{};

std::string netMake()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        return missing;
    net_f = std::make_unique<benchNetT>();
    benchNetT &net = *net_f;
    for (const TestNetns *netns : {&net.switchSide, &net.h1, &net.h2})
        if (const ::testing::AssertionResult made = netns->Made(); !made)
            return made.message();
    net.veth1.emplace(net.h1, "eth0", net.switchSide, "swb1");
    net.veth2.emplace(net.h2, "eth0", net.switchSide, "swb2");
    for (const TestVeth *veth : {&*net.veth1, &*net.veth2})
        if (const ::testing::AssertionResult made = veth->Made(); !made)
            return made.message();
    const std::array<std::pair<const TestNetns *, const char *>, 2> hosts = {
        {{&net.h1, "198.18.4.1/24"}, {&net.h2, "198.18.4.2/24"}}};
    for (const auto &[netns, address] : hosts) {
        ::testing::AssertionResult done =
            netns->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
        if (done)
            done = netns->AddressAdd("eth0", address);
        if (!done)
            return done.message();
    }
    return "";
}

// h1 reaches h2 (ARP resolved, the switch has learnt both stations).
bool reachable()
{
    return bool(net_f->h1.Run({"ping", "-c", "1", "-W", "2", H2_ADDRESS}));
}

void BM_LinuxBridge(benchmark::State &state)
{
    const TestNetns &side = net_f->switchSide;
    ::testing::AssertionResult made = side.Run({"ip", "link", "add", "br0", "type", "bridge"});
    for (const char *end : {"swb1", "swb2"})
        if (made)
            made = side.Run({"ip", "link", "set", end, "master", "br0"});
    if (made)
        made = side.Run({"ip", "link", "set", "br0", "up"});
    if (!made || !reachable())
        state.SkipWithError(made ? "h1 does not reach h2 through the bridge" : made.message());
    else
        bridgeRate_f[state.range(0)] =
            SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, H2_ADDRESS, uint32_t(state.range(0)));
    side.Run({"ip", "link", "del", "br0"});
}
BENCHMARK(BM_LinuxBridge)->Arg(1)->Arg(SENDERS_MAX)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SwitchKitModel(benchmark::State &state)
{
    std::string reason;
    bool made = SwitchKitModelCreate(255) == GT_OK && SwitchKitPeersPostInitialisation();
    {
        TestNetnsEnter enter(net_f->switchSide);
        made = made && enter.Entered() &&
               SwitchKitModelPortAttach(H1_PORT.device, H1_PORT.port, "if:swb1", &reason) ==
                   GT_OK &&
               SwitchKitModelPortAttach(H2_PORT.device, H2_PORT.port, "if:swb2", &reason) == GT_OK;
    }
    made = made && SwitchKitModelThreadsStart() == GT_OK &&
           SwitchKitPeersLinkBecomes(H1_PORT, 1) && SwitchKitPeersLinkBecomes(H2_PORT, 1);
    if (!made)
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!reachable())
        state.SkipWithError("h1 does not reach h2 through the model");
    else
    {
        modelRate_f[state.range(0)] =
            SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, H2_ADDRESS, uint32_t(state.range(0)));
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
    const std::string missing = netMake();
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
