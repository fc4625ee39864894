// EGP receive: the first input byte chooses the neighbour's state (bits
// 0-2: idle, acquisition, down, up, cease), whether the IP header length
// comes from the input (bit 3: the low nibble of byte 1, else 20), how long
// the clock runs afterwards (bits 4-5: 0, 1, 30 or 400 seconds, so hellos,
// polls, aborts and route lifetimes run), whether the message keeps its own
// checksum (bit 6, else it is made right so the state machine is reached)
// and passive mode (bit 7). Byte 1's bit 4 gives the message the
// neighbour's send sequence and bit 5 turns EXPORTRIP on. The rest is the
// EGP message, handed to ipEgpReceive in a datagram of exactly its size.
// Every pool buffer taken must be back and no learned route left at the
// end of each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgbytes.h"
#include "ipgegpint.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "mono.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 2, 1);
constexpr uint32_t PEER = ipgAddr(198, 18, 2, 10);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t SECONDS_f[] = {0, 1, 30, 400};

class RouterT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        vlan20_ = VlanNetwork(20, OWN, MASK24);
        const ipLogIntT *vlan10 = VlanNetwork(10, ipgAddr(198, 18, 1, 1), MASK24);
        Route(ipgAddr(198, 18, 30, 0), MASK24, ipgAddr(198, 18, 1, 9), vlan10, IP_PROTO_RIP, 2);
        ipOutputSinkSet([](switchPktT *packet) { monoAppBufferChainFree(packet); });
    }
    const ipLogIntT *vlan20_ = nullptr;
};

RouterT *router_f = nullptr;

uint32_t egpRoutes_f()
{
    return ipRouteTraverse([](ipRouteT *r, uintptr_t, uintptr_t) { return r->protocol == IP_PROTO_EGP ? 1u : 0u; },
                           0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Start();
    }
    if (size < 2 || size - 2 > IP_EGP_MESSAGE_MAX)
        return 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint8_t choice = data[0];
    const uint8_t more = data[1];
    ipGlobal_g.egpEnabled = 1;
    ipGlobal_g.exportRip = (more & 0x20) != 0 ? 1 : 0;
    ipEgpStart();
    ipEgpNeighbourT &n = ipEgpTable_g[3];
    n.address = PEER;
    n.state = (choice & 7) % 5;
    n.mode = (choice & 0x80) != 0 ? IP_EGP_MODE_PASSIVE : IP_EGP_MODE_ACTIVE;
    n.startMark = 1;
    n.helloInterval = 30;
    n.pollInterval = 120;
    n.t1 = 1;
    n.t2 = n.state == IP_EGP_STATE_UP ? 2 : 0;
    n.t3 = 30;
    n.j = 3;
    n.k = 1;
    n.history = more & 0xF;
    n.sendSequence = 5;
    n.ipIntIndex = router_f->vlan20_->ipInt->index;

    std::vector<uint8_t> egp(data + 2, data + size);
    if ((more & 0x10) != 0 && egp.size() >= 10)
        ipPut16(egp.data() + 8, n.sendSequence);
    if ((choice & 0x40) == 0 && egp.size() >= 6) {
        ipPut16(egp.data() + 4, 0);
        ipPut16(egp.data() + 4, ipChecksum(egp.data(), static_cast<uint32_t>(egp.size())));
    }
    const uint32_t header = (choice & 0x08) != 0 ? (more & 0xF) * 4u : 20u;
    const uint32_t room = std::max(header, 20u);
    std::vector<uint8_t> datagram(room, 0);
    datagram.insert(datagram.end(), egp.begin(), egp.end());
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), IP_EGP_PROTOCOL, PEER, OWN, 0, 0);
    datagram[0] = static_cast<uint8_t>(0x40 | header / 4);
    // An exact-size copy, so any read past the datagram is seen.
    auto *exact = static_cast<uint8_t *>(std::malloc(datagram.size()));
    std::memcpy(exact, datagram.data(), datagram.size());
    ipEgpReceive(exact, static_cast<uint32_t>(datagram.size()), router_f->vlan20_->ipInt->index, 0, 0);
    std::free(exact);
    for (uint32_t s = 0; s < SECONDS_f[(choice >> 4) & 3]; ++s)
        ipEgpTick();

    ipEgpPurge();
    cmdDriverCollect();
    // The fixture records every route the switch chips were given and
    // every next hop ARP was asked for; this target reads none of them.
    ipgTest::calls_.clear();
    ipgTest::arpResolves_.clear();
    if (monoAppBufferFreeCountGet() != free || egpRoutes_f() != 0)
        std::abort();
    return 0;
}
