// RIP receive: the first input byte chooses the neighbour on vlan20 (bits
// 0-1 authentication none, password, MD5; bits 2-3 receive mode BOTH,
// RIP1, RIP2, NONE), the source port (bit 4: 5000, else 520), the
// destination (bit 5: the interface's own address, else 224.0.0.9) and how
// long the clock runs afterwards (bits 6-7: times 4 ticks of 0.1 second, so
// triggered updates are built and sent; times 80 for demand inputs, so the
// retransmission and reassembly timers expire). The rest is the UDP payload
// handed to ipRipReceive in a datagram of exactly its size. A payload with
// a demand-circuit command (6, 7, 8) meets a demand neighbour and is handed
// over twice, the second time as the next fragment, so fragments are
// queued, reassembled and acknowledged. Traces go to a discarding handle so
// their conversions run too. Every pool buffer taken must be back at the
// end of each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmd_driver.h"
#include "fuzz_clock.h"
#include "ip.h"
#include "ip_capture.h"
#include "ipg_fixture.h"
#include "ipg_rip_msg.h"
#include "ipgoutput.h"
#include "ipgripint.h"
#include "mono.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 2, 1);
constexpr uint32_t PEER = ipgAddr(198, 18, 2, 20);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint8_t AUTH_f[] = {IP_RIP_AUTH_NONE, IP_RIP_AUTH_PASSWORD, IP_RIP_AUTH_MD5, IP_RIP_AUTH_MD5};
constexpr uint8_t RECEIVE_f[] = {IP_RIP_RECEIVE_BOTH, IP_RIP_RECEIVE_RIP1, IP_RIP_RECEIVE_RIP2, IP_RIP_RECEIVE_NONE};

class RouterT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan20_ = VlanNetwork(20, OWN, MASK24);
        const ipLogIntT *vlan10 = VlanNetwork(10, ipgAddr(198, 18, 1, 1), MASK24);
        Route(ipgAddr(198, 19, 0, 0), 0xFFFF0000, ipgAddr(198, 18, 1, 9), vlan10, IP_PROTO_STATIC);
        ipLinkSinkSet([](switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); });
        ipRipTraceSet(UTL_PRINT_HANDLE_DISCARD);
        ipRipRawTraceSet(UTL_PRINT_HANDLE_DISCARD);
    }
    const ipLogIntT *vlan20_ = nullptr;
};

RouterT *router_f = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Start();
    }
    if (size < 1 || size - 1 > IP_UDP_DATA_MAX)
        return 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint8_t choice = data[0];
    ipRipNeighbourT *n = ipRipNeighbourCreate(router_f->vlan20_->ipInt->ifId, 0, 0);
    n->sendMode = IP_RIP_SEND_RIP2;
    n->authentication = AUTH_f[choice & 3];
    n->receiveMode = RECEIVE_f[(choice >> 2) & 3];
    std::strcpy(n->password, "secret");
    const uint8_t command = size > 1 ? data[1] : 0;
    n->demand = command == IP_RIP_CMD_TRIG_REQUEST || command == IP_RIP_CMD_TRIG_RESPONSE ||
                        command == IP_RIP_CMD_TRIG_ACK
                    ? 1
                    : 0;
    ipRipNeighbourAdd(n);
    ipRipStateCheck();

    std::vector<uint8_t> payload(data + 1, data + size);
    for (uint32_t pass = 0; pass < (n->demand != 0 ? 2u : 1u); ++pass) {
        if (pass == 1 && payload.size() > IP_RIP_TRIG_FRAGMENT)
            ++payload[IP_RIP_TRIG_FRAGMENT];
        const std::vector<uint8_t> datagram = ripDatagram(payload, PEER, (choice & 0x10) != 0 ? 5000 : 520,
                                                          (choice & 0x20) != 0 ? OWN : IP_RIP_GROUP, IP_RIP_PORT);
        // An exact-size copy, so any read past the datagram is seen.
        auto *exact = static_cast<uint8_t *>(std::malloc(datagram.size()));
        std::memcpy(exact, datagram.data(), datagram.size());
        ipRipReceive(exact, router_f->vlan20_->ipInt->index, 0, nullptr);
        std::free(exact);
    }
    // Demand inputs run long enough for retransmission (5 s) and reassembly
    // (20 s) to expire.
    fuzzClockRun((choice >> 6) * (n->demand != 0 ? 80u : 4u));

    ipRipPurge();
    ipUdpSentTake();
    cmdDriverCollect();  // the print engine gives back the buffers of the trace lines
    if (monoAppBufferFreeCountGet() != free || ipRipNeighbourCountGet() != 0)
        std::abort();
    return 0;
}
