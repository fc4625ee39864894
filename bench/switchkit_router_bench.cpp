// Routed 64-byte UDP frames per second from h1 (198.18.10.2, VLAN 10) to
// h2 (198.18.20.2, VLAN 20) through the switch-chip model's router (on its
// threads, veth ports 0.1 and 1.2, so across the fabric) against Linux IP
// forwarding on the same veths: the veths' other ends in a router-side
// namespace, either given the gateways' addresses with forwarding on, or
// opened by the model's packet-socket attachments. One sender in h1's
// namespace sends a bounded count for a bounded time; a UDP socket in h2
// counts what arrives. Needs root; not a test.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "switchkit_blast.h"
#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

constexpr char H2_ADDRESS[] = "198.18.20.2";

struct hostT {
    const char *address;
    const char *gateway;
    const char *gatewayCidr;
    const char *end;  // the veth end on the router side
    const char *mac;
    switchKitPeersRoutedHostT routed;
};
const std::array<hostT, 2> HOSTS = {{
    {"198.18.10.2/24", "198.18.10.1", "198.18.10.1/24", "swq1", "02:00:00:00:0a:02",
     {0xC6120A02, {2, 0, 0, 0, 0x0A, 2}, 10, {0, 1}}},
    {"198.18.20.2/24", "198.18.20.1", "198.18.20.1/24", "swq2", "02:00:00:00:14:02",
     {0xC6121402, {2, 0, 0, 0, 0x14, 2}, 20, {1, 2}}},
}};

// The namespaces and veths, made once for both runs.
struct benchNetT {
    TestNetns routerSide{"qs"};
    std::array<TestNetns, 2> hosts{TestNetns{"q1"}, TestNetns{"q2"}};
    std::array<std::optional<TestVeth>, 2> veths;
};

std::unique_ptr<benchNetT> net_f;
double linuxRate_f = 0;
double modelRate_f = 0;

std::string netMake()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        return missing;
    net_f = std::make_unique<benchNetT>();
    benchNetT &net = *net_f;
    if (const ::testing::AssertionResult made = net.routerSide.Made(); !made)
        return made.message();
    for (size_t i = 0; i < HOSTS.size(); i++) {
        const TestNetns &h = net.hosts[i];
        if (const ::testing::AssertionResult made = h.Made(); !made)
            return made.message();
        net.veths[i].emplace(h, "eth0", net.routerSide, HOSTS[i].end);
        ::testing::AssertionResult done = net.veths[i]->Made();
        if (done)
            done = h.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
        if (done)
            done = h.Run({"ip", "link", "set", "eth0", "address", HOSTS[i].mac});
        if (done)
            done = h.AddressAdd("eth0", HOSTS[i].address);
        if (done)
            done = h.Run({"ip", "route", "add", "default", "via", HOSTS[i].gateway});
        if (!done)
            return done.message();
    }
    return "";
}

// The hosts' gateway: learnt by ARP (Linux answers it), or the model's
// router MAC put in by hand (nothing answers ARP for it).
::testing::AssertionResult gatewaysSet(bool model)
{
    for (size_t i = 0; i < HOSTS.size(); i++) {
        const TestNetns &h = net_f->hosts[i];
        ::testing::AssertionResult done =
            model ? h.Run({"ip", "neigh", "replace", HOSTS[i].gateway, "lladdr", SWITCHKIT_PEERS_ROUTER_TEXT, "dev",
                           "eth0"})
                  : h.Run({"ip", "neigh", "flush", "dev", "eth0"});
        if (!done)
            return done;
    }
    return ::testing::AssertionSuccess();
}

bool reachable()
{
    return bool(net_f->hosts[0].Run({"ping", "-c", "1", "-W", "2", H2_ADDRESS}));
}

void BM_LinuxForwarding(benchmark::State &state)
{
    const TestNetns &side = net_f->routerSide;
    ::testing::AssertionResult made = side.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"});
    for (const hostT &host : HOSTS)
        if (made)
            made = side.AddressAdd(host.end, host.gatewayCidr);
    if (made)
        made = gatewaysSet(false);
    if (!made || !reachable())
        state.SkipWithError(made ? "h1 does not reach h2 through Linux" : made.message());
    else
        linuxRate_f = SwitchKitBlastMeasure(state, net_f->hosts[0], net_f->hosts[1], H2_ADDRESS, 1);
    side.Run({"sysctl", "-qw", "net.ipv4.ip_forward=0"});
    for (const hostT &host : HOSTS)
        side.Run({"ip", "address", "flush", "dev", host.end});
}
BENCHMARK(BM_LinuxForwarding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SwitchKitRouter(benchmark::State &state)
{
    std::string reason;
    const std::array<switchKitPeersRoutedHostT, 2> routed = {HOSTS[0].routed, HOSTS[1].routed};
    bool made = SwitchKitModelCreate(255) == GT_OK && SwitchKitPeersPostInitialisation() &&
                SwitchKitPeersVlanMake(10, {HOSTS[0].routed.at}) && SwitchKitPeersVlanMake(20, {HOSTS[1].routed.at}) &&
                SwitchKitPeersRouterMake(routed) && gatewaysSet(true);
    {
        TestNetnsEnter enter(net_f->routerSide);
        made = made && enter.Entered();
        for (const hostT &host : HOSTS)
            made = made && SwitchKitModelPortAttach(host.routed.at.device, host.routed.at.port,
                                                    std::string("if:") + host.end, &reason) == GT_OK;
    }
    made = made && SwitchKitModelThreadsStart() == GT_OK && SwitchKitPeersLinkBecomes(HOSTS[0].routed.at, 1) &&
           SwitchKitPeersLinkBecomes(HOSTS[1].routed.at, 1);
    if (!made)
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!reachable())
        state.SkipWithError("h1 does not reach h2 through the model");
    else
        modelRate_f = SwitchKitBlastMeasure(state, net_f->hosts[0], net_f->hosts[1], H2_ADDRESS, 1);
    SwitchKitModelCreate(255);
}
BENCHMARK(BM_SwitchKitRouter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string missing = netMake();
    if (!missing.empty()) {
        std::fprintf(stderr, "switchkit_router_bench: %s\n", missing.c_str());
        net_f.reset();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (linuxRate_f > 0 && modelRate_f > 0)
        std::printf("model / Linux IP forwarding, routed 64-byte frames/s: %.2f\n", modelRate_f / linuxRate_f);
    net_f.reset();
    return 0;
}
