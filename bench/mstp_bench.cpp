// MSTP in two figures. On the in-process switch of the component tests
// (board 255, 24 ports; mstp_unit.h) with 64 MSTIs, every port a member of
// every tree: Google Benchmarks of one forced role selection in every tree
// (a change request of the all-trees level) and of the digest recomputed
// after one VLAN moves to another MSTI. Then, as root, the region of two
// booted units cabled twice (mstp_region_bench.h): the time from the cut of
// the cable VLAN 10 uses to a restored ping in VLAN 10, against the same two
// cables between two Open vSwitch bridges running RSTP; medians of a few
// cuts each and their ratio. One run, reported, never checked.
//
//   mstp_bench [--benchmark_min_time=0.2] [--no-region]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "mstp_region_bench.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpsvcint.h"

namespace {

inline constexpr uint32_t PORTS = 24;
inline constexpr uint32_t MSTIS = 64;
inline constexpr uint32_t MOVED_VID = 100;

// The component tests' unit with MSTP enabled over 64 MSTIs, VLAN 100 in
// MSTI 1.
class treesUnitT : public mstpUnit {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        if (::testing::Test::HasFailure())
            return false;
        for (uint32_t id = 1; id <= MSTIS; ++id)
            if (mstpMstiCreate(id, 0x8000) != MSTP_CREATE_OK)
                return false;
        if (mstpMstiVlanAdd(1, MOVED_VID) != 1 || mstpEnable() != 1)
            return false;
        Sent();
        return mstpMstiCount() == MSTIS && !::testing::Test::HasFailure();
    }
    void Stop()
    {
        mstpDisable();
        TearDown();
        TearDownTestSuite();
    }
    // The BPDUs role selection sent, taken and freed.
    static size_t Drain() { return Sent().size(); }
};

treesUnitT *unit_f = nullptr;

void RoleSelectionIn64MstisOn24Ports(benchmark::State &state)
{
    uint64_t selections = 0;
    for (auto _ : state) {
        if (mstpChangeRequest(MSTP_CHANGE_ALL_TREES, MSTP_TREE_ALL) != 1) {
            state.SkipWithError("the change request was refused");
            break;
        }
        ++selections;
        state.PauseTiming();
        treesUnitT::Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(selections * (MSTIS + 1)));
    state.counters["trees"] = MSTIS + 1;
    state.counters["ports"] = PORTS;
}
BENCHMARK(RoleSelectionIn64MstisOn24Ports)->Unit(benchmark::kMicrosecond);

// VLAN 100 moves between MSTI 1 and MSTI 2 and the digest follows.
void DigestAfterOneVlanMove(benchmark::State &state)
{
    uint32_t to = 2;
    for (auto _ : state) {
        if (mstpVlanMapSet(MOVED_VID, to) != 1 || mstpDigestUpdate() != MSTP_DIGEST_SIZE) {
            state.SkipWithError("the map change or the digest failed");
            break;
        }
        to = to == 2 ? 1 : 2;
    }
    mstpVlanMapSet(MOVED_VID, 1);
    mstpDigestUpdate();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DigestAfterOneVlanMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const bool region = !(argc > 1 && std::string(argv[1]) == "--no-region");
    {
        treesUnitT unit;
        unit_f = &unit;
        if (!unit.Start()) {
            std::fprintf(stderr, "mstp_bench: the unit or its 64 MSTIs did not start\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        unit.Stop();
        unit_f = nullptr;
    }
    benchmark::Shutdown();
    return region ? MstpRegionBench() : 0;
}
