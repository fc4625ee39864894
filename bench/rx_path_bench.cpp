// The IPv4 receive path in process, ns per packet: pre-built 64-byte UDP
// frames through ipRxLinkInput and ipService to the link output, whose
// transmit is a sink that frees the packet. Cases: one established flow
// (the fast path), every packet a flow's first (full evaluation and a flow
// taken from the tail), 8000 flows cycled over the 4000 slots, and 400 and
// 4000 established flows whose keys all sum to one hash (one bucket chain).
// Each run carries "vs_plain": its time per packet over a plain loop that
// copies the same frame into a pool buffer and frees it (run first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "ip_rx_rig.h"
#include "ipgflow.h"
#include "mono.h"

namespace {

double plainNs_f = 0;

void BM_PlainCopyAndFree(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = IpRxRigFrame(0xC612010A, IP_RX_RIG_FAR | 1);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        switchPktT *packet = ipPktNew(100);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        benchmark::DoNotOptimize(packet->data);
        monoAppBufferChainFree(packet);
    }
    plainNs_f = IpRxRigNsPer(start, state.iterations());
}

// Runs the frames round and round; every frame is expected to leave.
void run_f(benchmark::State &state, const std::vector<std::vector<uint8_t>> &frames)
{
    const double ns = IpRxRigRun(state, frames);
    if (plainNs_f > 0)
        state.counters["vs_plain"] = ns / plainNs_f;
    if (ipRxRigSent_g != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a frame did not leave");
    ipFlowFlushAll();
}

// `count` flows whose source + destination is one sum: one bucket chain.
std::vector<std::vector<uint8_t>> colliding_f(uint32_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(IpRxRigFrame(0xC6138001 + i, IP_RX_RIG_FAR + 0x1000 + count - i));
    return frames;
}

void BM_EstablishedFlow(benchmark::State &state) { run_f(state, IpRxRigSpread(1)); }
void BM_FirstPacketOfAFlow(benchmark::State &state) { run_f(state, IpRxRigSpread(65000)); }
void BM_EightThousandFlowsOverFourThousandSlots(benchmark::State &state) { run_f(state, IpRxRigSpread(8000)); }
void BM_CollidingFlows(benchmark::State &state)
{
    ipFlowTableResize(static_cast<uint32_t>(state.range(0)));
    run_f(state, colliding_f(static_cast<uint32_t>(state.range(0))));
    ipFlowTableResize(IP_FLOW_DEFAULT_MAX);
}

BENCHMARK(BM_PlainCopyAndFree);
BENCHMARK(BM_EstablishedFlow);
BENCHMARK(BM_FirstPacketOfAFlow);
BENCHMARK(BM_EightThousandFlowsOverFourThousandSlots);
BENCHMARK(BM_CollidingFlows)->Arg(400)->Arg(4000);

}  // namespace

int main(int argc, char **argv)
{
    IpRxRigStart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
