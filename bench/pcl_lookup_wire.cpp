// The wire half of the PCL lookup benchmark: the namespaces of
// switchkit_bridge_bench (h1 and h2, the veths' switch-side ends in a
// namespace of their own), the model on its threads with the rules
// published for port 0.1, and a Linux bridge with nftables or tc u32 on
// h1's veth. This kernel has no tc flower classifier: u32 is Linux's
// general tc match, its port ranges expanded into blocks as the model's.
#include "pcl_lookup_wire.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "switchkit_blast.h"
#include "switchkit_model.h"
#include "switchkit_path.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

constexpr char H2_ADDRESS[] = "198.18.4.2";
constexpr switchKitPeersPortT H1_PORT = {0, 1};
constexpr switchKitPeersPortT H2_PORT = {1, 2};
constexpr char H1_END[] = "swp1";
constexpr char H2_END[] = "swp2";
constexpr char NFT_TABLE[] = "pclbench";
constexpr uint32_t SENDERS = 1;

struct wireNetT {
    TestNetns switchSide{"ps"};
    TestNetns h1{"p1"};
    TestNetns h2{"p2"};
    std::optional<TestVeth> veth1;
    std::optional<TestVeth> veth2;
};

std::unique_ptr<wireNetT> net_f;
std::vector<pclBenchRuleT> rules_f;
double modelRate_f = 0;
double nftRate_f = 0;
double u32Rate_f = 0;

std::string netMake()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        return missing;
    net_f = std::make_unique<wireNetT>();
    wireNetT &net = *net_f;
    for (const TestNetns *netns : {&net.switchSide, &net.h1, &net.h2})
        if (const ::testing::AssertionResult made = netns->Made(); !made)
            return made.message();
    net.veth1.emplace(net.h1, "eth0", net.switchSide, H1_END);
    net.veth2.emplace(net.h2, "eth0", net.switchSide, H2_END);
    for (const TestVeth *veth : {&*net.veth1, &*net.veth2})
        if (const ::testing::AssertionResult made = veth->Made(); !made)
            return made.message();
    const std::array<std::pair<const TestNetns *, const char *>, 2> hosts = {
        {{&net.h1, "198.18.4.1/24"}, {&net.h2, "198.18.4.2/24"}}};
    for (const auto &[netns, address] : hosts) {
        ::testing::AssertionResult done = netns->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
        if (done)
            done = netns->AddressAdd("eth0", address);
        if (!done)
            return done.message();
    }
    return "";
}

bool reachable()
{
    return bool(net_f->h1.Run({"ping", "-c", "1", "-W", "2", H2_ADDRESS}));
}

// A script for a program run in the switch-side namespace, in a file of
// this process's own.
::testing::AssertionResult scriptRun(const std::vector<std::string> &program, const std::string &script)
{
    const std::string path = "/tmp/pcl_lookup_bench." + std::to_string(getpid());
    std::ofstream(path) << script;
    std::vector<std::string> argv = program;
    argv.push_back(path);
    std::string said;
    ::testing::AssertionResult done = net_f->switchSide.Run(argv, &said, std::chrono::seconds(60));
    std::remove(path.c_str());
    if (!done)
        return ::testing::AssertionFailure() << program[0] << ": " << said;
    return done;
}

::testing::AssertionResult bridgeMake()
{
    const TestNetns &side = net_f->switchSide;
    ::testing::AssertionResult made = side.Run({"ip", "link", "add", "br0", "type", "bridge"});
    for (const char *end : {H1_END, H2_END})
        if (made)
            made = side.Run({"ip", "link", "set", end, "master", "br0"});
    if (made)
        made = side.Run({"ip", "link", "set", "br0", "up"});
    return made;
}

// One blast through the bridge with a classifier the script installs.
double linuxRun(benchmark::State &state, const std::vector<std::string> &program, const std::string &script,
                const std::vector<std::string> &undo)
{
    double rate = 0;
    ::testing::AssertionResult made = bridgeMake();
    if (made)
        made = scriptRun(program, script);
    if (!made)
        state.SkipWithError(made.message());
    else if (!reachable())
        state.SkipWithError("h1 does not reach h2 through the bridge");
    else
        rate = SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, H2_ADDRESS, SENDERS);
    net_f->switchSide.Run(undo);
    net_f->switchSide.Run({"ip", "link", "del", "br0"});
    return rate;
}

void BM_LinuxNftablesIngress(benchmark::State &state)
{
    nftRate_f = linuxRun(state, {"nft", "-f"}, PclBenchNftScript(rules_f, NFT_TABLE, H1_END),
                         {"nft", "delete", "table", "netdev", NFT_TABLE});
}

void BM_LinuxTcU32(benchmark::State &state)
{
    u32Rate_f = linuxRun(state, {"tc", "-batch"}, PclBenchU32Batch(rules_f, H1_END),
                         {"tc", "qdisc", "del", "dev", H1_END, "ingress"});
}

void BM_SwitchKitModelPcl(benchmark::State &state)
{
    std::string reason;
    bool made = SwitchKitModelCreate(255) == GT_OK && SwitchKitPeersPostInitialisation();
    {
        TestNetnsEnter enter(net_f->switchSide);
        made = made && enter.Entered() &&
               SwitchKitModelPortAttach(H1_PORT.device, H1_PORT.port, std::string("if:") + H1_END, &reason) ==
                   GT_OK &&
               SwitchKitModelPortAttach(H2_PORT.device, H2_PORT.port, std::string("if:") + H2_END, &reason) == GT_OK;
    }
    if (made) {
        PceUdfsLoad();
        skPcePublish(PclBenchView(rules_f, H1_PORT.port));
    }
    made = made && SwitchKitModelThreadsStart() == GT_OK && SwitchKitPeersLinkBecomes(H1_PORT, 1) &&
           SwitchKitPeersLinkBecomes(H2_PORT, 1);
    if (!made)
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!reachable())
        state.SkipWithError("h1 does not reach h2 through the model");
    else
        modelRate_f = SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, H2_ADDRESS, SENDERS);
    SwitchKitModelCreate(255);
}

}  // namespace

bool PclWireRegister(const std::vector<pclBenchRuleT> &rules)
{
    const std::string missing = netMake();
    if (!missing.empty()) {
        std::fprintf(stderr, "pcl_lookup_bench --wire: %s\n", missing.c_str());
        net_f.reset();
        return false;
    }
    rules_f = rules;
    for (auto [name, run] : {std::pair{"BM_SwitchKitModelPcl", &BM_SwitchKitModelPcl},
                             {"BM_LinuxNftablesIngress", &BM_LinuxNftablesIngress}, {"BM_LinuxTcU32", &BM_LinuxTcU32}})
        benchmark::RegisterBenchmark(name, run)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}

void PclWireReport()
{
    const size_t pces = PclBenchEntries(rules_f).size();
    if (modelRate_f > 0 && nftRate_f > 0)
        std::printf("model / nftables netdev ingress, %zu rules, 64-byte frames/s: %.2f\n", pces,
                    modelRate_f / nftRate_f);
    if (modelRate_f > 0 && u32Rate_f > 0)
        std::printf("model / tc u32 (this kernel has no tc flower), %zu rules, 64-byte frames/s: %.2f\n", pces,
                    modelRate_f / u32Rate_f);
    net_f.reset();
}
