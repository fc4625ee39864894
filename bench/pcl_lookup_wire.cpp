// The wire half of the PCL lookup benchmark: the two hosts of
// switchkit_host_pair.h, the model on its threads with the rules
// published for port 0.1, and a Linux bridge with nftables or tc u32 on
// h1's veth. This kernel has no tc flower classifier: u32 is Linux's
// general tc match, its port ranges expanded into blocks as the model's.
#include "pcl_lookup_wire.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "switchkit_blast.h"
#include "switchkit_host_pair.h"
#include "switchkit_model.h"
#include "switchkit_path.h"

namespace {

constexpr char NFT_TABLE[] = "pclbench";
constexpr uint32_t SENDERS = 1;

std::unique_ptr<switchKitHostPairT> net_f;
std::vector<pclBenchRuleT> rules_f;
double modelRate_f = 0;
double modelBareRate_f = 0;
double nftRate_f = 0;
double u32Rate_f = 0;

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

// One blast through the bridge with a classifier the script installs.
double linuxRun(benchmark::State &state, const std::vector<std::string> &program, const std::string &script,
                const std::vector<std::string> &undo)
{
    double rate = 0;
    ::testing::AssertionResult made = SwitchKitHostPairBridgeMake(*net_f);
    if (made)
        made = scriptRun(program, script);
    if (!made)
        state.SkipWithError(made.message());
    else if (!SwitchKitHostPairReachable(*net_f))
        state.SkipWithError("h1 does not reach h2 through the bridge");
    else
        rate = SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, SWITCHKIT_PAIR_H2_ADDRESS, SENDERS);
    net_f->switchSide.Run(undo);
    SwitchKitHostPairBridgeRemove(*net_f);
    return rate;
}

void BM_LinuxNftablesIngress(benchmark::State &state)
{
    nftRate_f = linuxRun(state, {"nft", "-f"}, PclBenchNftScript(rules_f, NFT_TABLE, SWITCHKIT_PAIR_H1_END),
                         {"nft", "delete", "table", "netdev", NFT_TABLE});
}

void BM_LinuxTcU32(benchmark::State &state)
{
    u32Rate_f = linuxRun(state, {"tc", "-batch"}, PclBenchU32Batch(rules_f, SWITCHKIT_PAIR_H1_END),
                         {"tc", "qdisc", "del", "dev", SWITCHKIT_PAIR_H1_END, "ingress"});
}

// The model with the rules on h1's port, or with no PCL (range(0) 0).
void BM_SwitchKitModel(benchmark::State &state)
{
    const bool rules = state.range(0) != 0;
    std::string reason;
    const bool made = SwitchKitHostPairModelStart(*net_f, &reason);
    if (made && rules) {
        PceUdfsLoad();
        skPcePublish(PclBenchView(rules_f, SWITCHKIT_PAIR_H1_PORT));
    }
    if (!made)
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!SwitchKitHostPairReachable(*net_f))
        state.SkipWithError("h1 does not reach h2 through the model");
    else
        (rules ? modelRate_f : modelBareRate_f) =
            SwitchKitBlastMeasure(state, net_f->h1, net_f->h2, SWITCHKIT_PAIR_H2_ADDRESS, SENDERS);
    SwitchKitModelCreate(255);
}

}  // namespace

bool PclWireRegister(const std::vector<pclBenchRuleT> &rules)
{
    const std::string missing = SwitchKitHostPairMake(&net_f);
    if (!missing.empty()) {
        std::fprintf(stderr, "pcl_lookup_bench --wire: %s\n", missing.c_str());
        net_f.reset();
        return false;
    }
    rules_f = rules;
    benchmark::RegisterBenchmark("BM_SwitchKitModel", BM_SwitchKitModel)
        ->ArgName("rules")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (auto [name, run] :
         {std::pair{"BM_LinuxNftablesIngress", &BM_LinuxNftablesIngress}, {"BM_LinuxTcU32", &BM_LinuxTcU32}})
        benchmark::RegisterBenchmark(name, run)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}

void PclWireReport()
{
    const size_t pces = PclBenchEntries(rules_f).size();
    if (modelRate_f > 0 && modelBareRate_f > 0)
        std::printf("model with %zu rules / model without a PCL, 64-byte frames/s: %.2f\n", pces,
                    modelRate_f / modelBareRate_f);
    if (modelRate_f > 0 && nftRate_f > 0)
        std::printf("model / nftables netdev ingress, %zu rules, 64-byte frames/s: %.2f\n", pces,
                    modelRate_f / nftRate_f);
    if (modelRate_f > 0 && u32Rate_f > 0)
        std::printf("model / tc u32 (this kernel has no tc flower), %zu rules, 64-byte frames/s: %.2f\n", pces,
                    modelRate_f / u32Rate_f);
    net_f.reset();
}
