// Frames/s from host hm into a counting attachment of the ETH module: hm's
// packet socket blasts 60-byte broadcasts of type 0x88B5 into the veth
// pair; the other end is TSEC1's "if:" wire, so each frame goes through
// the packet backend, the controller model's address filter and receive
// DMA, the interrupt, the TSEC driver and ETH's demultiplexing. The
// reference is a bare packet-socket read loop on the same veth end. Needs
// root; not a test.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "eth_wire_rig.h"
#include "eth_wire_unit.h"
#include "mono.h"

namespace {

std::atomic<uint64_t> counted_f{0};
ethWireClockT::time_point lastAt_f;

void countReceive_f(switchPktT *packet)
{
    counted_f.fetch_add(1, std::memory_order_relaxed);
    lastAt_f = ethWireClockT::now();
    monoAppBufferChainFree(packet);
}

void BM_EthRxThroughEth(benchmark::State &state)
{
    ethWireBenchT bench;
    if (!bench.Start(state, true, countReceive_f, nullptr))
        return;
    const int sender = bench.socket;
    ethWireRunT run;
    for (auto _ : state) {
        counted_f = 0;
        std::atomic<bool> senderDone{false};
        const auto start = ethWireClockT::now();
        lastAt_f = start;
        std::thread blast([&] {
            run.sent = EthWireSend(sender, ETH_WIRE_LIMIT);
            senderDone.store(true, std::memory_order_release);
        });
        const auto deadline = start + ETH_WIRE_TIME + std::chrono::seconds(5);
        uint64_t seen = 0;
        auto quietSince = ethWireClockT::now();
        while (ethWireClockT::now() < deadline) {
            ethWireUnitT::Serve();
            const uint64_t now = counted_f.load(std::memory_order_relaxed);
            if (now != seen || !senderDone.load(std::memory_order_acquire)) {
                seen = now;
                quietSince = ethWireClockT::now();
            } else if (ethWireClockT::now() - quietSince >= ETH_WIRE_DRAIN) {
                break;
            }
        }
        blast.join();
        run.received = counted_f.load();
        run.seconds = std::chrono::duration<double>(lastAt_f - start).count();
        state.SetIterationTime(run.seconds);
    }
    EthWireReport(state, run);
    bench.Stop();
}
BENCHMARK(BM_EthRxThroughEth)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: a packet socket reading the same frames off the same end.
void BM_EthRxPacketSocket(benchmark::State &state)
{
    EthWireSocketBench(state, true);
}
BENCHMARK(BM_EthRxPacketSocket)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
