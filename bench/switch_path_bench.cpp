// The switch layer's packet paths on the reference board's two instances:
// transmit of a tagged 64-byte frame to one port and to all 24 (the frame
// taken from the pool, its per-port copies queued, the queue emptied again)
// set against copying the same bytes with memcpy; the classification of a
// 320-packet receive chain; one walk of the port iterator over the 24 ports
// and one port-map membership test.
//
//   switch_path_bench [--benchmark_min_time=0.2]
//
// Instruction counts of the same operations: run it under
//   valgrind --tool=callgrind --toggle-collect=<operation> switch_path_bench
//     --benchmark_filter=<its benchmark> --benchmark_min_time=1x
// and divide the collected instructions by the calls callgrind reports.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "mono.h"
#include "shim_board_info.h"
#include "swiidle.h"
#include "switch_bench_unit.h"
#include "swiint.h"
#include "switch.h"
#include "sys.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 8192;
constexpr uint32_t FRAME_BYTES = 64;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t CHAIN_PACKETS = 320;
constexpr uint32_t FRONT_PORTS = 24;
constexpr uint8_t FRAME_HEAD[] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x09, 0x02, 0x00, 0x00,
                                  0x00, 0x00, 0x01, 0x81, 0x00, 0x00, 0x01, 0x08, 0x00};

switchPktT *frame_f(absPortNumT port)
{
    auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    std::memset(packet->data, 0, FRAME_BYTES);
    std::memcpy(packet->data, FRAME_HEAD, sizeof(FRAME_HEAD));
    packet->length = FRAME_BYTES;
    switchPktInfo(packet)->port = port;
    return packet;
}

// Gives back what transmit queued, as reaping after the chip sent it would.
void queuesEmpty_f()
{
    for (uint32_t index = 0; index < 2; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        utlQueueT *head = &instance->txQueue;
        while (head->next != head) {
            utlQueueT *link = head->next;
            utlQueueRemove(link);
            monoAppBufferChainFree(link);
        }
        instance->cpuPortMib->counter[SWITCH_MIB_TX_QUEUE_LENGTH] = 0;
        for (switchPktT *&tail : instance->prioTail)
            tail = nullptr;
    }
    switchWork_g = 0;
}

switchPortMapT frontPorts_f(uint32_t count)
{
    switchPortMapT map{};
    for (uint32_t display = 1; display <= count; ++display)
        switchPortMapAddPort(&map, switchPortGetAbsPortNum(display));
    return map;
}

void BM_TxOnePort(benchmark::State &state)
{
    const switchPortMapT map = frontPorts_f(1);
    for (auto _ : state) {
        switchTxPkt(frame_f(0), &map, &switchPortMapEmpty_g);
        queuesEmpty_f();
    }
}

void BM_TxAllPorts(benchmark::State &state)
{
    const switchPortMapT map = frontPorts_f(FRONT_PORTS);
    for (auto _ : state) {
        switchTxPkt(frame_f(0), &map, &switchPortMapEmpty_g);
        queuesEmpty_f();
    }
}

void BM_MemcpyOnce(benchmark::State &state)
{
    uint8_t source[FRAME_BYTES] = {};
    uint8_t target[FRAME_BYTES];
    for (auto _ : state) {
        benchmark::DoNotOptimize(source);
        std::memcpy(target, source, sizeof(target));
        benchmark::DoNotOptimize(target);
    }
}

void BM_MemcpyAllPorts(benchmark::State &state)
{
    uint8_t source[FRAME_BYTES] = {};
    uint8_t target[FRONT_PORTS][FRAME_BYTES];
    for (auto _ : state) {
        benchmark::DoNotOptimize(source);
        for (auto &copy : target)
            std::memcpy(copy, source, sizeof(copy));
        benchmark::DoNotOptimize(target);
    }
}

void BM_ClassifyChain(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        switchPktT *first = nullptr;
        for (uint32_t i = CHAIN_PACKETS; i-- > 0;) {
            switchPktT *packet = frame_f(i % FRONT_PORTS);
            packet->next = first;
            first = packet;
        }
        state.ResumeTiming();
        switchRxChainClassify(switchInstTable_g[0], first);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CHAIN_PACKETS);
}

void BM_PortWalk(benchmark::State &state)
{
    for (auto _ : state) {
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        uint32_t count = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
            ++count;
        benchmark::DoNotOptimize(count);
    }
}

void BM_MapIsMember(benchmark::State &state)
{
    const switchPortMapT map = frontPorts_f(12);
    absPortNumT port = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(switchPortMapIsMember(&map, port));
        port = (port + 7) % FRONT_PORTS;
    }
}

// The reference board's two instances, every port up and active.
bool unitStart_f()
{
    SwitchBenchLayerPrepare();
    for (uint32_t index = 0; index < 2; ++index) {
        switchCreateInstance(index);
        switchStartInstance(index, 0);
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr)
            return false;
        instance->activeMask[1] = 0xFFF;
        for (uint32_t k = 0; k < 12; ++k)
            instance->dev->ports[k]->siModeAct |= 0x40;
    }
    switchWork_g = 0;
    return true;
}

}  // namespace

BENCHMARK(BM_TxOnePort);
BENCHMARK(BM_TxAllPorts);
BENCHMARK(BM_MemcpyOnce);
BENCHMARK(BM_MemcpyAllPorts);
BENCHMARK(BM_ClassifyChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortWalk);
BENCHMARK(BM_MapIsMember);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return 1;
    sysUtilitiesInitialise();
    if (!unitStart_f())
        return 1;
    BenchPairRatioReporter reporter("switch paths", {{"tx 1 port / memcpy 64 bytes", "BM_TxOnePort", "BM_MemcpyOnce"},
                                                     {"tx 24 ports / memcpy 24 x 64 bytes", "BM_TxAllPorts",
                                                      "BM_MemcpyAllPorts"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
