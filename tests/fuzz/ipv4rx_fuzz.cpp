// IPv4 receive with reassembly: the input is a run of datagrams, each as a
// flags byte (bit 0: put a sound header checksum in), a 16-bit length and
// that many bytes, received one after the other on a VLAN interface of the
// router (198.18.1.1/24, a route to 198.18.2.0/24 through another). They go
// through the receive checks, local delivery, reassembly, ICMP's answers and
// the fragmenting link output; every frame the link output sends must be a
// sound datagram within the MTU. At the end the partial datagrams and the
// address cache's entries are dropped, and every pool buffer the run took
// must be back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ipg_fixture.h"
#include "ipgaddrc.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "tcpint.h"

namespace {

constexpr uint32_t OWN1 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t OWN2 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t MTU = 1500;
constexpr uint32_t ROOM = 100;

// The IP module's test fixture, set up once for the whole run.
class RouterT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan1_ = VlanNetwork(1, OWN1, MASK24);
        VlanNetwork(2, OWN2, MASK24);
        ipLinkSinkSet(LinkSink);
    }
    const ipLogIntT *vlan1_ = nullptr;

private:
    static void LinkSink(switchPktT *packet, const ipLogIntT *, uint32_t)
    {
        const uint8_t *ip = packet->data;
        if (packet->nextBuffer != nullptr || packet->length < 20 || ipHdrLength(ip) < 20 ||
            ipHdrTotal(ip) > MTU || ipHdrTotal(ip) > packet->length || ipChecksum(ip, ipHdrLength(ip)) != 0)
            std::abort();
        monoAppBufferChainFree(packet);
    }
};

RouterT *router_f = nullptr;

void Receive(const uint8_t *bytes, uint32_t length, bool checksum)
{
    switchPktT *packet = ipPktNew(ROOM);
    if (packet == nullptr)
        return;
    std::memcpy(packet->data, bytes, length);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    uint8_t *ip = packet->data;
    if (checksum && length >= 20 && ipHdrLength(ip) >= 20 && ipHdrLength(ip) <= length) {
        ip[10] = ip[11] = 0;
        ipPut16(ip + 10, ipChecksum(ip, ipHdrLength(ip)));
    }
    ipRxEnqueue(packet, router_f->vlan1_->ipInt->index, 3, IP_L2_UNICAST);
    ipRxQueueProcess();
    // TCP's segments are another target's.
    while (switchPktT *segment = tcpInputTake())
        monoAppBufferChainFree(segment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Start();
    }
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - ROOM;
    for (size_t at = 0; at + 3 <= size;) {
        const bool checksum = (data[at] & 1) != 0;
        const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(data[at + 1] << 8 | data[at + 2]),
                                                   static_cast<uint32_t>(size - at - 3));
        at += 3;
        Receive(data + at, std::min(length, roomy), checksum);
        at += length;
    }
    ipReasmInit();
    // Each input starts from an empty address cache.
    ipAddressCacheFlush();
    if (ipReasmBuffersHeld() != 0 || ipReasmCount() != 0 || monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
