// The VLAN receive demultiplexer: chains of 1, 32 and 320 tagged IPv4
// frames from one port handed to vlanRxPkt, into a counting attachment that
// takes a chain per call, against the same attachment taking one frame per
// call. The reference board's ports over the switch-chip model are VLAN 1's
// members; the frames are put back whole after each delivery and reused.
//
//   vlan_rx_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "if_table.h"
#include "mono.h"
#include "switch_bench_unit.h"
#include "sys.h"
#include "vlan.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 2048;
constexpr uint32_t CHAIN_MAX = 320;
constexpr uint32_t FRAME_LENGTH = 64;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t STRIPPED = 18 + 4;

std::vector<switchPktT *> frames_f;
uint32_t delivered_f = 0;
uint32_t slot_f = 0;

void receive_f(switchPktT *chain, absPortNumT)
{
    for (switchPktT *packet = chain; packet != nullptr; packet = packet->next) {
        packet->data -= 18;
        packet->length = static_cast<uint16_t>(packet->length + STRIPPED);
        packet->totalLength += STRIPPED;
        ++delivered_f;
    }
}

switchPktT *chain_f(uint32_t count, absPortNumT port)
{
    for (uint32_t i = 0; i < count; ++i) {
        switchPktT *packet = frames_f[i];
        packet->next = i + 1 < count ? frames_f[i + 1] : nullptr;
        switchPktInfo(packet)->port = port;
    }
    return frames_f[0];
}

void run_f(benchmark::State &state, uint8_t chained)
{
    vlanGetVlanPt(1)->protocolSlots[slot_f]->chainDelivery = chained;
    const auto count = static_cast<uint32_t>(state.range(0));
    absPortNumT port = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port);
    delivered_f = 0;
    for (auto _ : state)
        vlanRxPkt(0, chain_f(count, port));
    if (delivered_f != count * state.iterations())
        state.SkipWithError("frames were not all delivered");
    state.SetItemsProcessed(static_cast<int64_t>(delivered_f));
}

void BM_Chained(benchmark::State &state)
{
    run_f(state, 1);
}

void BM_PerPacket(benchmark::State &state)
{
    run_f(state, 0);
}

bool start_f()
{
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return false;
    sysUtilitiesInitialise();
    ifTableInit();
    if (!SwitchBenchUnitStart())
        return false;
    // Receive reaches no chip: the VLANs are the VLAN module's alone.
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            instance->rtn = switchDriverFuncsT{};
    }
    vlanInit();
    if (vlanGetVlanPt(1) == nullptr)
        return false;
    const uint16_t ip = 0x0800;
    vlanProtocolAttachT request{};
    request.vid = 1;
    request.typeValue = &ip;
    request.receive = receive_f;
    vlanProtocolAttach(&request);
    if (request.result != VLAN_ATTACH_DONE)
        return false;
    slot_f = request.slot;
    for (uint32_t i = 0; i < CHAIN_MAX; ++i) {
        auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(packet, 0, FRAME_OFFSET + FRAME_LENGTH);
        packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
        const uint8_t head[] = {0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0x01, 0x81, 0x00, 0x00, 0x01, 0x08, 0x00, 0x45};
        std::memcpy(packet->data, head, sizeof(head));
        std::memcpy(packet->data, request.macAddress, 6);
        packet->length = FRAME_LENGTH;
        packet->totalLength = FRAME_LENGTH;
        frames_f.push_back(packet);
    }
    return true;
}

}  // namespace

BENCHMARK(BM_Chained)->Arg(1)->Arg(32)->Arg(320);
BENCHMARK(BM_PerPacket)->Arg(1)->Arg(32)->Arg(320);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!start_f())
        return 1;
    BenchPairRatioReporter reporter("VLAN receive", {{"chain of 1: chained / per packet", "BM_Chained/1", "BM_PerPacket/1"},
                                                     {"chain of 32: chained / per packet", "BM_Chained/32", "BM_PerPacket/32"},
                                                     {"chain of 320: chained / per packet", "BM_Chained/320",
                                                      "BM_PerPacket/320"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
