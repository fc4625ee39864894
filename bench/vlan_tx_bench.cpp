// VLAN transmit: vlanTxPkt building the tagged Ethernet II header in front
// of a 46-byte payload and handing the frame to the switch layer (a VLAN
// without members, so the switch layer frees it at once), against a bare
// copy of the same 18-byte header into the same buffer.
//
//   vlan_tx_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "if_table.h"
#include "mono.h"
#include "sys.h"
#include "vlan.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 256;
constexpr uint32_t PAYLOAD_OFFSET = 424;
constexpr uint16_t PAYLOAD = 46;
constexpr uint8_t DESTINATION[6] = {0x02, 0, 0, 0, 0, 0x07};

uint32_t slot_f = 0;

switchPktT *payload_f()
{
    auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(packet, 0, sizeof(*packet) + 64);
    packet->data = reinterpret_cast<uint8_t *>(packet) + PAYLOAD_OFFSET;
    packet->length = PAYLOAD;
    packet->totalLength = PAYLOAD;
    std::memcpy(packet->dstMac, DESTINATION, 6);
    packet->ifWord = 5;
    packet->txSlot = static_cast<uint8_t>(slot_f);
    packet->releaseOnTx = 1;
    return packet;
}

void BM_VlanTx(benchmark::State &state)
{
    for (auto _ : state)
        vlanTxPkt(payload_f(), SWITCH_PORT_NONE_1);
    state.SetItemsProcessed(state.iterations());
}

void BM_HeaderCopy(benchmark::State &state)
{
    const uint8_t header[18] = {0x02, 0, 0, 0, 0, 0x07, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0, 0, 5, 0x08, 0};
    for (auto _ : state) {
        switchPktT *packet = payload_f();
        packet->data -= sizeof(header);
        std::memcpy(packet->data, header, sizeof(header));
        packet->length = static_cast<uint16_t>(packet->length + sizeof(header));
        benchmark::DoNotOptimize(packet->data);
        monoAppBufferChainFree(packet);
    }
    state.SetItemsProcessed(state.iterations());
}

bool start_f()
{
    if (!monoAppBufferPoolCreate(POOL_BUFFERS))
        return false;
    sysUtilitiesInitialise();
    ifTableInit();
    vlanInit();
    vlanKeyT key{"five", 5};
    int32_t status = 0;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    if (vlan == nullptr)
        return false;
    vlanListAdd(vlan);
    const uint16_t ip = 0x0800;
    vlanProtocolAttachT request{};
    request.vid = 5;
    request.typeValue = &ip;
    request.buildHeader = 1;
    request.ownSourceAddress = 1;
    request.receive = [](switchPktT *packet, absPortNumT) { monoAppBufferChainFree(packet); };
    vlanProtocolAttach(&request);
    slot_f = request.slot;
    return request.result == VLAN_ATTACH_DONE;
}

}  // namespace

BENCHMARK(BM_VlanTx);
BENCHMARK(BM_HeaderCopy);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!start_f())
        return 1;
    BenchPairRatioReporter reporter("VLAN transmit", {{"vlanTxPkt / 18-byte header copy", "BM_VlanTx", "BM_HeaderCopy"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
