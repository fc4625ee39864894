// Frames/s from an attachment of the ETH module to host hm: 60-byte
// broadcasts of type 0x88B5 handed to `ethTxPkt` go through ETH's transmit
// queue, the TSEC driver's ring, the controller model's transmit DMA and
// the packet backend onto the veth pair, and hm's packet socket counts
// them. The reference is a bare packet-socket write loop on the same veth
// end. Needs root; not a test.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "eth_wire_rig.h"
#include "eth_wire_unit.h"
#include "mono.h"

namespace {

// Frames handed to ETH and not yet given back, at most (the pool holds 8192).
constexpr uint64_t IN_FLIGHT = 512;

uint64_t done_f = 0;

void transmitDone_f(switchPktT *packet)
{
    ++done_f;
    monoAppBufferChainFree(packet);
}

void BM_EthTxThroughEth(benchmark::State &state)
{
    ethWireBenchT bench;
    // The frames carry their own header.
    if (!bench.Start(state, false, [](switchPktT *packet) { monoAppBufferChainFree(packet); }, transmitDone_f))
        return;
    const int counter = bench.socket;
    const uint32_t slot = bench.Slot();
    ethWireRunT run;
    for (auto _ : state) {
        done_f = 0;
        run.sent = 0;
        std::atomic<bool> senderDone{false};
        auto last = ethWireClockT::now();
        std::thread count([&] { run.received = BatchCount(counter, senderDone, ETH_WIRE_SECONDS, &last); });
        const auto start = ethWireClockT::now();
        const auto end = start + ETH_WIRE_TIME;
        while (run.sent < ETH_WIRE_LIMIT && ethWireClockT::now() < end) {
            if (run.sent - done_f < IN_FLIGHT) {
                switchPktT *packet = ethWireUnitT::FramePacket(slot);
                ethPktInfo(packet)->release = 0;  // back through transmitDone
                ethTxPkt(packet);
                ++run.sent;
            }
            ethWireUnitT::Serve();
        }
        // What is still queued leaves before the count ends.
        const auto drain = ethWireClockT::now() + std::chrono::seconds(2);
        while (done_f < run.sent && ethWireClockT::now() < drain)
            ethWireUnitT::Serve();
        senderDone.store(true, std::memory_order_release);
        count.join();
        run.seconds = std::chrono::duration<double>(last - start).count();
        state.SetIterationTime(run.seconds);
    }
    EthWireReport(state, run);
    bench.Stop();
}
BENCHMARK(BM_EthTxThroughEth)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: a packet socket writing the same frames onto the same end.
void BM_EthTxPacketSocket(benchmark::State &state)
{
    EthWireSocketBench(state, false);
}
BENCHMARK(BM_EthTxPacketSocket)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
