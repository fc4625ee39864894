// Ring protection's receive entry per frame on the in-process switch of the
// component tests (board 255; zolt_unit.h): an enabled transit domain on
// ports 1 and 2 of control VLAN 100 takes a master's Health frame through
// every receive check and the transit machine's dispatch; against it, a
// frame on a VID that is no control VLAN (dropped at the first checks) and
// one whose 802.3 length lies (refused and counted after the header checks).
//
//   zolt_rx_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "zolt_unit.h"

namespace {

// The component tests' unit, driven by the benchmark.
class rxUnitT : public zoltUnitTest {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        zoltDomainT *domain = Domain(ZOLT_MODE_TRANSIT);
        if (domain == nullptr || zoltDomainEnable(domain, 0) != 1)
            return false;
        return !::testing::Test::HasFailure();
    }
    void Stop()
    {
        TearDown();
        TearDownTestSuite();
    }
    using zoltUnitTest::Receive;
    using zoltUnitTest::RingFrame;
    using zoltUnitTest::Sent;
};

void Run(benchmark::State &state, const std::vector<uint8_t> &frame)
{
    uint64_t frames = 0;
    for (auto _ : state) {
        rxUnitT::Receive(frame, 1);
        if (++frames % 1024 == 0) {
            state.PauseTiming();
            rxUnitT::Sent();
            state.ResumeTiming();
        }
    }
    rxUnitT::Sent();
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}

void HealthFrameToTheTransitMachine(benchmark::State &state)
{
    Run(state, rxUnitT::RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE));
}
BENCHMARK(HealthFrameToTheTransitMachine);

void FrameOnAVidThatIsNoControlVlan(benchmark::State &state)
{
    Run(state, rxUnitT::RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE, 200));
}
BENCHMARK(FrameOnAVidThatIsNoControlVlan);

void FrameWithALyingLengthRefusedAndCounted(benchmark::State &state)
{
    std::vector<uint8_t> frame = rxUnitT::RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE);
    frame[ZOLT_OFF_LENGTH] = 0x00;
    frame[ZOLT_OFF_LENGTH + 1] = 0x40;  // the 802.3 length: 64, not 92
    Run(state, frame);
}
BENCHMARK(FrameWithALyingLengthRefusedAndCounted);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    rxUnitT unit;
    if (!unit.Start()) {
        std::fprintf(stderr, "zolt_rx_bench: the unit or its transit domain did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    unit.Stop();
    benchmark::Shutdown();
    return 0;
}
