// Policy lookups of the switch-chip model with 1,000 PCEs of mixed kinds
// in one PCL (pcl_lookup_rules.h): in process, lookups/s of the compiled
// PCL against the plain first-match walk over the same PCEs and the same
// frames (half of them hitting rules spread over the list, half missing
// all), each lookup making the frame's key; the ratio printed once.
//
// With --wire (as root) it measures instead 64-byte frames/s from h1 to h2
// through the model with the rules on h1's port against a Linux bridge
// with the same rules in nftables (netdev ingress) and tc u32
// (pcl_lookup_wire.cpp).
//
//   pcl_lookup_bench [benchmark options] | --wire [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "pcl_lookup_rules.h"
#include "pcl_lookup_wire.h"
#include "switchkit_pcepathint.h"

namespace {

constexpr uint32_t PCES = 1000;
constexpr uint32_t FRAMES = 4096;
constexpr uint16_t LOGICAL_IF = 0x0001;

std::vector<skPceEntryT> entries_f;
skPceCompiledPtrT compiled_f;
std::vector<pclBenchFrameT> frames_f;
double compiledRate_f = 0;
double plainRate_f = 0;

template <bool Compiled>
void BM_Lookup(benchmark::State &state)
{
    size_t next = 0;
    uint64_t hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const pclBenchFrameT &frame = frames_f[next++ % frames_f.size()];
        skPceKeyT key;
        skPceKeyMakeBare(frame.data.data(), uint32_t(frame.data.size()), LOGICAL_IF, frame.vid, &key);
        uint32_t found = Compiled ? skPceCompiledLookup(*compiled_f, key) : skPcePlainLookup(entries_f, key);
        hits += found != SK_PCE_NO_ENTRY;
        benchmark::DoNotOptimize(found);
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    state.counters["lookups_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit_share"] = double(hits) / double(state.iterations());
    if (Compiled)
        state.counters["groups"] = skPceCompiledGroups(*compiled_f);
    // The last run is the one reported.
    if (seconds.count() > 0)
        (Compiled ? compiledRate_f : plainRate_f) = double(state.iterations()) / seconds.count();
}

// Both lookups agree on every frame; false (printed) otherwise.
bool lookupsAgree()
{
    for (const pclBenchFrameT &frame : frames_f) {
        skPceKeyT plain;
        skPceKeyT compiled;
        skPceKeyMakeBare(frame.data.data(), uint32_t(frame.data.size()), LOGICAL_IF, frame.vid, &plain);
        skPceKeyMakeBare(frame.data.data(), uint32_t(frame.data.size()), LOGICAL_IF, frame.vid, &compiled);
        if (skPcePlainLookup(entries_f, plain) != skPceCompiledLookup(*compiled_f, compiled)) {
            std::fprintf(stderr, "pcl_lookup_bench: the compiled PCL and the plain walk disagree\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    const bool wire = argc > 1 && std::string(argv[1]) == "--wire";
    if (wire) {
        argv[1] = argv[0];
        argc--;
        argv++;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::vector<pclBenchRuleT> rules = PclBenchRules(PCES);
    if (wire) {
        if (!PclWireRegister(rules))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PclWireReport();
        return 0;
    }
    PceUdfsLoad();
    entries_f = PclBenchEntries(rules);
    compiled_f = skPceCompile(entries_f);
    frames_f = PclBenchFrames(rules, FRAMES);
    if (!lookupsAgree())
        return 1;
    benchmark::RegisterBenchmark("BM_CompiledPcl", BM_Lookup<true>);
    benchmark::RegisterBenchmark("BM_PlainFirstMatch", BM_Lookup<false>);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (compiledRate_f > 0 && plainRate_f > 0)
        std::printf("compiled / plain first-match, %zu PCEs in %u groups, lookups/s: %.1f\n", entries_f.size(),
                    skPceCompiledGroups(*compiled_f), compiledRate_f / plainRate_f);
    return 0;
}
