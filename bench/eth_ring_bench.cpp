// The TSEC driver's transmit ring in-process: per frame `tsecTransmit`
// (descriptors filled, made ready, the transmitter told through TSTAT, the
// controller model sending at once) and `tsecTxReclaim` (the sent frame's
// descriptors back, its counters), against a memcpy of the frame's bytes.
// The ETH module and the driver run over the controller model of board 255
// with the wire attached to nothing, as in the component tests.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "eth_unit.h"
#include "ethint.h"
#include "mono.h"

namespace {

// The component tests' unit, driven by the benchmark instead of a test.
class ethRingUnitT : public ethUnitTest {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        Boot();
        // What the controller sends goes to the wire only, not kept.
        EthModelWireTap(ethModelControllerT::Tsec1, nullptr, nullptr);
        return Eth() != nullptr && !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }
    static switchPktT *FramePacket(uint32_t length)
    {
        static const uint8_t peer[6] = {0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
        return Packet(Frame(peer, 0x88B5, length), ETH_SLOT_TEST);
    }
};

void BM_EthRingTransmitReclaim(benchmark::State &state)
{
    ethRingUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the ETH unit did not start");
        return;
    }
    ethInstanceT *eth = ethInstanceGet(0);
    switchPktT *packet = ethRingUnitT::FramePacket(static_cast<uint32_t>(state.range(0)));
    ethPktInfo(packet)->pieceCount = 1 | ETH_PIECES_APPEND_FCS;
    for (auto _ : state) {
        if (eth->ops.transmit(eth, packet) != 0) {
            state.SkipWithError("the ring refused the frame");
            break;
        }
        switchPktT *sent = eth->ops.txReclaim(eth);
        if (sent != packet) {
            state.SkipWithError("the frame was not reclaimed");
            break;
        }
        benchmark::DoNotOptimize(sent);
    }
    state.SetItemsProcessed(state.iterations());
    monoAppBufferChainFree(packet);
    unit.Stop();
}
BENCHMARK(BM_EthRingTransmitReclaim)->Arg(64)->Arg(1514);

// The reference: the frame's bytes copied once.
void BM_EthRingMemcpy(benchmark::State &state)
{
    const auto length = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(length, 0x5A);
    std::vector<uint8_t> to(length);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), length);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EthRingMemcpy)->Arg(64)->Arg(1514);

}  // namespace

BENCHMARK_MAIN();
