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

#include "ip.h"
#include "ipg.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t OWN1_f = 0xC6120101;     // 198.18.1.1/24 on VLAN 1
constexpr uint32_t OWN2_f = 0xC6120201;     // 198.18.2.1/24 on VLAN 2
constexpr uint32_t NEXT_HOP_f = 0xC612020A; // 198.18.2.10
constexpr uint32_t FAR_f = 0xC6130000;      // 198.19.0.0/16 through it
constexpr uint32_t MASK24_f = 0xFFFFFF00;
constexpr uint8_t UNICAST_MAC_f[6] = {0x02, 0, 0, 0, 0, 1};

double plainNs_f = 0;
uint64_t sent_f = 0;

void sink_f(switchPktT *packet, const ipLogIntT *, uint32_t)
{
    ++sent_f;
    monoAppBufferChainFree(packet);
}

double nsPer_f(std::chrono::steady_clock::time_point start, int64_t operations)
{
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return operations > 0 ? ns / static_cast<double>(operations) : 0;
}

// A VLAN IP interface with one logical interface, link up, made directly
// in the interface table (no VLAN layer in this process).
ipLogIntT *vlanLogInt_f(uint32_t vid, uint32_t address)
{
    const interfaceIdT ifId = ipIfIdVlan(vid);
    const uint32_t index = ipIntIndexFind(ifId);
    auto *ipInt = new ipIntT{};
    ipInt->index = index;
    ipInt->ifId = ifId;
    ipInt->origin = IP_INT_ORIGIN_CONFIG;
    ipInt->linkUp = 1;
    ipInt->attached = 1;
    ipInt->logIntMax = IP_LOG_INT_MAX;
    ipgIp_g.table[index] = ipInt;
    ipgIntListAppend(ipInt);
    ++ipgIp_g.count;
    auto *logInt = new ipLogIntT{};
    logInt->ipInt = ipInt;
    logInt->enabled = 1;
    logInt->origin = IP_INT_ORIGIN_CONFIG;
    logInt->address = address;
    logInt->mask = MASK24_f;
    logInt->broadcastOnes = 1;
    logInt->filter = logInt->policyFilter = logInt->priorityFilter = IP_FILTER_NONE;
    ipInt->logInts[0] = logInt;
    ++ipInt->logIntCount;
    ipgLogListAppend(logInt);
    ipLogIntBroadcastRecompute(logInt);
    ipLogIntAddressTablesEnter(logInt);
    ipLogIntPrimaryUpdate(index);
    ipRouteAdd(address & MASK24_f, MASK24_f, 0, 1, IP_METRIC_NONE, index, 0, IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0,
               IP_ROUTE_DIRECT, 0, 0, 0);
    return logInt;
}

ipLogIntT *arrival_f = nullptr;

// A 64-byte UDP datagram from 198.18.1.x to the far network.
std::vector<uint8_t> frame_f(uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> bytes(64);
    ipHeaderBuild(bytes.data(), 64, 17, source, destination, 0, 0);
    ipPut16(&bytes[20], 4000);
    ipPut16(&bytes[22], 5000);
    ipPut16(&bytes[24], 44);
    return bytes;
}

void receive_f(const std::vector<uint8_t> &bytes)
{
    switchPktT *packet = ipPktNew(100);
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->length = static_cast<uint16_t>(bytes.size());
    packet->totalLength = static_cast<uint32_t>(bytes.size());
    ipRxLinkInput(packet, arrival_f->ipInt->index, 3, UNICAST_MAC_f);
    ipService();
}

void BM_PlainCopyAndFree(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = frame_f(0xC612010A, FAR_f | 1);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        switchPktT *packet = ipPktNew(100);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        benchmark::DoNotOptimize(packet->data);
        monoAppBufferChainFree(packet);
    }
    plainNs_f = nsPer_f(start, state.iterations());
}

// Runs the frames round and round; every frame is expected to leave.
void run_f(benchmark::State &state, const std::vector<std::vector<uint8_t>> &frames)
{
    for (const std::vector<uint8_t> &frame : frames)
        receive_f(frame);  // the flows set up before the clock starts
    sent_f = 0;
    size_t at = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        receive_f(frames[at]);
        at = at + 1 == frames.size() ? 0 : at + 1;
    }
    const double ns = nsPer_f(start, state.iterations());
    if (plainNs_f > 0)
        state.counters["vs_plain"] = ns / plainNs_f;
    if (sent_f != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a frame did not leave");
    ipFlowFlushAll();
}

// `count` flows from distinct sources to distinct far hosts.
std::vector<std::vector<uint8_t>> spread_f(uint32_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(frame_f(0xC6120100 | (2 + i % 250), FAR_f | (1 + i)));
    return frames;
}

// `count` flows whose source + destination is one sum: one bucket chain.
std::vector<std::vector<uint8_t>> colliding_f(uint32_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < count; ++i)
        frames.push_back(frame_f(0xC6138001 + i, FAR_f + 0x1000 + count - i));
    return frames;
}

void BM_EstablishedFlow(benchmark::State &state) { run_f(state, spread_f(1)); }
void BM_FirstPacketOfAFlow(benchmark::State &state) { run_f(state, spread_f(65000)); }
void BM_EightThousandFlowsOverFourThousandSlots(benchmark::State &state) { run_f(state, spread_f(8000)); }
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
    monoAppBufferPoolCreate(4000);
    sysUtilitiesInitialise();
    ipgModuleInit();
    ipEnabledSet(1);
    arrival_f = vlanLogInt_f(1, OWN1_f);
    const ipLogIntT *out = vlanLogInt_f(2, OWN2_f);
    ipRouteAdd(FAR_f, 0xFFFF0000, NEXT_HOP_f, 1, IP_METRIC_NONE, out->ipInt->index, 0, IP_PROTO_STATIC, 0,
               0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
    ipLinkSinkSet(sink_f);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
