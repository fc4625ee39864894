// 64-byte multicast UDP frames per second from h1 to three listeners (h2,
// h3, h4) through the switch-chip model (on its threads; h1 and h2 on
// device 0, h3 and h4 on device 1, so across the fabric) with a layer-2
// entry of the group holding the three listeners' ports, against the
// model's unicast bridging from h1 to h2 and against a Linux bridge with
// multicast snooping on the same veths. The layer-2 entry is the chip
// model's own group entry, made directly here as IGMP snooping would have
// the switch make it; the Linux bridge learns the listeners from their
// joins. Each listener counts what reaches its socket; the rates compared
// are frames per second per listener. Needs root; not a test.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "switchkit_blast.h"
#include "switchkit_mcgroup.h"
#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

constexpr char GROUP[] = "239.1.1.1";
constexpr switchKitMcMacT GROUP_MAC = {0x01, 0x00, 0x5E, 0x01, 0x01, 0x01};
constexpr uint32_t LISTENERS = 3;
constexpr uint32_t VIDX_COUNT = 64;

struct hostT {
    const char *address;
    const char *end;  // the veth end on the switch side
    switchKitPeersPortT at;
};
const std::array<hostT, 4> HOSTS = {{
    {"198.18.6.1/24", "swm1", {0, 1}},
    {"198.18.6.2/24", "swm2", {0, 2}},
    {"198.18.6.3/24", "swm3", {1, 2}},
    {"198.18.6.4/24", "swm4", {1, 3}},
}};
constexpr char H2_ADDRESS[] = "198.18.6.2";

// The namespaces and veths, made once for every run.
struct benchNetT {
    TestNetns switchSide{"ms"};
    std::array<TestNetns, 4> hosts{TestNetns{"m1"}, TestNetns{"m2"}, TestNetns{"m3"}, TestNetns{"m4"}};
    std::array<std::optional<TestVeth>, 4> veths;
};

std::unique_ptr<benchNetT> net_f;
double modelUnicast_f = 0;
double modelMulticast_f = 0;
double bridgeMulticast_f = 0;

std::string netMake()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        return missing;
    net_f = std::make_unique<benchNetT>();
    benchNetT &net = *net_f;
    if (const ::testing::AssertionResult made = net.switchSide.Made(); !made)
        return made.message();
    for (size_t i = 0; i < HOSTS.size(); i++) {
        const TestNetns &h = net.hosts[i];
        if (const ::testing::AssertionResult made = h.Made(); !made)
            return made.message();
        net.veths[i].emplace(h, "eth0", net.switchSide, HOSTS[i].end);
        ::testing::AssertionResult done = net.veths[i]->Made();
        if (done)
            done = h.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
        if (done)
            done = h.AddressAdd("eth0", HOSTS[i].address);
        if (!done)
            return done.message();
    }
    return "";
}

std::vector<const TestNetns *> listeners()
{
    return {&net_f->hosts[1], &net_f->hosts[2], &net_f->hosts[3]};
}

bool reachable()
{
    return bool(net_f->hosts[0].Run({"ping", "-c", "1", "-W", "2", H2_ADDRESS}));
}

// A group blast as the benchmark's iteration: frames/s per listener, 0
// after an error.
double groupMeasure(benchmark::State &state, const std::function<bool()> &joined)
{
    switchKitBlastT result;
    for (auto _ : state) {
        if (!SwitchKitBlastGroup(net_f->hosts[0], listeners(), GROUP, joined, &result)) {
            state.SkipWithError("the listeners did not join or no frames arrived");
            return 0;
        }
        state.SetIterationTime(result.seconds);
    }
    const double rate = double(result.received) / LISTENERS / result.seconds;
    state.counters["frames_per_s_per_listener"] = rate;
    state.counters["sent_per_s"] = double(result.sent) / result.seconds;
    state.counters["lost_pct"] =
        100.0 * double(result.sent * LISTENERS - result.received) / double(result.sent * LISTENERS);
    return rate;
}

// Board 255's model on its threads, the four hosts' ports attached and up.
bool modelStart(std::string *reason)
{
    bool made = SwitchKitModelCreate(255) == GT_OK && SwitchKitPeersPostInitialisation();
    {
        TestNetnsEnter enter(net_f->switchSide);
        made = made && enter.Entered();
        for (const hostT &host : HOSTS)
            made = made && SwitchKitModelPortAttach(host.at.device, host.at.port, std::string("if:") + host.end,
                                                    reason) == GT_OK;
    }
    made = made && SwitchKitModelThreadsStart() == GT_OK;
    for (const hostT &host : HOSTS)
        made = made && SwitchKitPeersLinkBecomes(host.at, 1);
    return made;
}

// The group's layer-2 entry in VLAN 1: the three listeners' ports.
bool groupEntryMake()
{
    kitSysLogicalParamsT logical{};
    logical.vidxCount = VIDX_COUNT;
    if (coreSysLogicalInit(logical, nullptr, 0) != GT_OK)
        return false;
    std::array<uint32_t, LISTENERS> ports{};
    for (uint32_t k = 0; k < LISTENERS; k++)
        ports[k] = SwitchKitPeersPortWord(HOSTS[k + 1].at);
    return gmcAddMcGroupEntry(GROUP_MAC, 1, ports.data(), LISTENERS, 0) == GT_OK;
}

void BM_ModelUnicast(benchmark::State &state)
{
    std::string reason;
    if (!modelStart(&reason))
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!reachable())
        state.SkipWithError("h1 does not reach h2 through the model");
    else
        modelUnicast_f = SwitchKitBlastMeasure(state, net_f->hosts[0], net_f->hosts[1], H2_ADDRESS, 1);
    SwitchKitModelCreate(255);
}
BENCHMARK(BM_ModelUnicast)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ModelMulticast(benchmark::State &state)
{
    std::string reason;
    if (!modelStart(&reason))
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!groupEntryMake())
        state.SkipWithError("no layer-2 entry for the group");
    else
        modelMulticast_f = groupMeasure(state, [] { return true; });
    SwitchKitModelCreate(255);
}
BENCHMARK(BM_ModelMulticast)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// True once the bridge's snooping holds the group on the three listeners' ports.
bool bridgeLearnt()
{
    std::string shown;
    if (!net_f->switchSide.Run({"bridge", "mdb", "show", "dev", "br0"}, &shown))
        return false;
    for (uint32_t k = 1; k <= LISTENERS; k++) {
        const std::string line = std::string("port ") + HOSTS[k].end + " grp " + GROUP;
        if (shown.find(line) == std::string::npos)
            return false;
    }
    return true;
}

// The bridge's four ports forwarding (polled, at most 5 s): joins sent
// before that are not learnt.
::testing::AssertionResult bridgeForwarding()
{
    std::string shown;
    for (int tries = 0; tries < 100; tries++) {
        if (net_f->switchSide.Run({"bridge", "link", "show"}, &shown)) {
            size_t forwarding = 0;
            for (size_t at = shown.find("state forwarding"); at != std::string::npos;
                 at = shown.find("state forwarding", at + 1))
                ++forwarding;
            if (forwarding == HOSTS.size())
                return ::testing::AssertionSuccess();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "the bridge's ports are not forwarding: " << shown;
}

void BM_LinuxBridgeSnooping(benchmark::State &state)
{
    const TestNetns &side = net_f->switchSide;
    ::testing::AssertionResult made =
        side.Run({"ip", "link", "add", "br0", "type", "bridge", "mcast_snooping", "1", "mcast_querier", "1"});
    for (const hostT &host : HOSTS)
        if (made)
            made = side.Run({"ip", "link", "set", host.end, "master", "br0"});
    if (made)
        made = side.Run({"ip", "link", "set", "br0", "up"});
    if (made)
        made = bridgeForwarding();
    if (!made)
        state.SkipWithError(made.message());
    else
        bridgeMulticast_f = groupMeasure(state, bridgeLearnt);
    side.Run({"ip", "link", "del", "br0"});
}
BENCHMARK(BM_LinuxBridgeSnooping)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string missing = netMake();
    if (!missing.empty()) {
        std::fprintf(stderr, "mcast_forward_bench: %s\n", missing.c_str());
        net_f.reset();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (modelMulticast_f > 0 && modelUnicast_f > 0)
        std::printf("model multicast 1-to-3 per listener / model unicast bridging, 64-byte frames/s: %.2f\n",
                    modelMulticast_f / modelUnicast_f);
    if (modelMulticast_f > 0 && bridgeMulticast_f > 0)
        std::printf("model multicast 1-to-3 / Linux bridge with snooping, per listener 64-byte frames/s: %.2f\n",
                    modelMulticast_f / bridgeMulticast_f);
    net_f.reset();
    return 0;
}
