// IGMP receive: one IPv4 datagram handed to the router side (igmpReceive,
// as IP local delivery does) and to snooping (igmpSnoopReceive, as the
// VLAN layer does) on VLAN 10, which is IP interface vlan10 (198.18.1.1/24)
// with IGMP active, router ports 1 and 4 (a query heard on port 1, a
// router message on port 4) and snooping groups on ports 2 and 3, with
// group records on the router side. The first input byte chooses the
// receiving port (bits 0-1: ports 1 to 4), the destination MAC (bit 2:
// the group MAC of the IP destination, else 01-00-5E-00-00-01), how much
// longer the buffer is than the bytes given (bits 3-4: 0, 1, 4 or 40
// bytes, the extra zero), how long the clock runs afterwards (bits 5-6:
// 3 s and 0 to 3 s more, so last-member queries, port timers and group
// aging run) and whether IGMP debugging is on (bit 7, to a discarding
// handle, so the trace lines are made too). The rest is the datagram from its IP header on, whatever its
// total length and header length say. Each datagram is received twice:
// from an exact-size copy, so that any read past the buffer is seen, and
// from a pool packet, so that what is resent within the VLAN is sent.
// The router side gets the datagrams of protocol 2 only, as from IP.
// Every counter only grows, and every pool buffer taken is back at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cmd_driver.h"
#include "fuzz_clock.h"
#include "ip.h"
#include "ipg_fixture.h"
#include "ipgigmp.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t VID = 10;
constexpr uint32_t EXTRA_f[] = {0, 1, 4, 40};
constexpr uint32_t GROUPS_f[] = {ipgAddr(239, 1, 1, 1), ipgAddr(239, 1, 1, 2), ipgAddr(239, 0, 0, 5)};

class RouterT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        int32_t status = 0;
        vlan_ = ipgVlanFresh(VID, &status);
        ipInt_ = VlanNetwork(VID, OWN, MASK24)->ipInt;
        ipLinkSinkSet([](switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); });
        igmpInit();
        igmpInterfaceCreate(ipInt_);
        igmpStateSet(1);
        igmpInterfaceEnable(ipInt_, 1);
    }
    // The router ports and groups each input meets (refreshed, so none
    // ages out between inputs).
    void Refresh() const
    {
        igmpSnoopAddMembership(vlan_, static_cast<int32_t>(Port(0)), IGMP_TYPE_QUERY, IGMP_ALL_ROUTERS, 0);
        igmpSnoopAddMembership(vlan_, static_cast<int32_t>(Port(3)), IGMP_TYPE_V2_REPORT, IGMP_ALL_ROUTERS, 0);
        for (uint32_t k = 0; k < 3; ++k) {
            igmpSnoopAddMembership(vlan_, static_cast<int32_t>(Port(1 + k % 2)), IGMP_TYPE_V2_REPORT, GROUPS_f[k], 0);
            igmpGroupAdd(ipInt_->index, 0, static_cast<int32_t>(Port(1 + k % 2)), ipgAddr(198, 18, 1, 20 + k),
                         IGMP_TYPE_V2_REPORT, GROUPS_f[k], 0);
        }
    }
    static absPortNumT Port(uint32_t k) { return static_cast<absPortNumT>(k + 1); }

    vlanRecordT *vlan_ = nullptr;
    ipIntT *ipInt_ = nullptr;
};

RouterT *router_f = nullptr;

// Every counter of the interface and of the VLAN, in their order.
struct countersT {
    igmpCountersT router;
    igmpSnoopCountersT snoop;
};

countersT counters_f()
{
    countersT now{};
    const igmpInterfaceT *record = igmpInterfaceGet(router_f->ipInt_);
    if (record == nullptr)
        return now;
    now.router = record->counters;
    if (record->snoop != nullptr)
        now.snoop = record->snoop->counters;
    return now;
}

// Whether no counter went down.
template <typename T>
bool grown_f(const T &before, const T &after)
{
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    uint32_t a[sizeof(T) / sizeof(uint32_t)];
    uint32_t b[sizeof(T) / sizeof(uint32_t)];
    std::memcpy(a, &before, sizeof(T));
    std::memcpy(b, &after, sizeof(T));
    for (size_t k = 0; k < sizeof(T) / sizeof(uint32_t); ++k)
        if (b[k] < a[k])
            return false;
    return true;
}

// Both receivers: IP local delivery hands only protocol 2 to the router
// side, the VLAN layer every multicast frame to snooping.
void receive_f(switchPktT *packet, uint32_t length, absPortNumT port)
{
    constexpr uint32_t PROTOCOL_AT = 9;
    if (length > PROTOCOL_AT && packet->data[PROTOCOL_AT] == 2)
        igmpReceive(packet, router_f->ipInt_->index, 0, static_cast<int32_t>(port));
    igmpSnoopReceive(packet, router_f->vlan_, port);
}

void header_f(switchPktT *packet, const uint8_t *datagram, uint32_t length, uint8_t choice, absPortNumT port)
{
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    packet->port = port;
    packet->flagsWord = VID;
    static constexpr uint8_t ALL_SYSTEMS_MAC[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    std::memcpy(packet->dstMac, ALL_SYSTEMS_MAC, sizeof ALL_SYSTEMS_MAC);
    if ((choice & 0x4) != 0 && length >= 20) {
        packet->dstMac[3] = datagram[17] & 0x7F;
        packet->dstMac[4] = datagram[18];
        packet->dstMac[5] = datagram[19];
    }
    static constexpr uint8_t SOURCE_MAC[6] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x14};
    std::memcpy(packet->srcMac, SOURCE_MAC, sizeof SOURCE_MAC);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (router_f == nullptr) {
        router_f = new RouterT;
        router_f->Start();
    }
    const uint32_t roomy = MONO_APP_BUFFER_USER_SIZE - IP_PKT_DATA_START - 64;
    if (size < 1 || size - 1 > roomy - 40)
        return 0;
    router_f->Refresh();
    cmdDriverCollect();
    const uint32_t free = monoAppBufferFreeCountGet();
    const countersT before = counters_f();
    const uint8_t choice = data[0];
    igmpDebugSet((choice & 0x80) != 0 ? UTL_PRINT_HANDLE_DISCARD : 0);
    const absPortNumT port = RouterT::Port(choice & 3);
    const uint32_t length = static_cast<uint32_t>(size - 1) + EXTRA_f[(choice >> 3) & 3];
    // The datagram and the buffer's extra bytes (zero), in a copy of exactly
    // that size.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[length == 0 ? 1 : length]());
    if (size > 1)
        std::memcpy(exact.get(), data + 1, size - 1);

    // A packet record whose data are the exact copy.
    switchPktT *packet = ipPktNew(0);
    if (packet == nullptr)
        return 0;
    uint8_t *own = packet->data;
    packet->data = exact.get();
    header_f(packet, exact.get(), length, choice, port);
    receive_f(packet, length, port);
    packet->data = own;
    // The same in the pool packet's own data.
    std::memcpy(packet->data, exact.get(), length);
    header_f(packet, packet->data, length, choice, port);
    receive_f(packet, length, port);
    monoAppBufferChainFree(packet);

    // The chosen time, then the 3 s a leave's last-member queries take, so
    // that none is in flight (holding its buffer) when the pool is counted.
    fuzzClockRun(((choice >> 5) & 3) * 10u + 30u);
    cmdDriverCollect();  // the print engine gives back the buffers of the trace lines
    // The fixture's record of switch requests and ARP look-ups only grows.
    ipgTest::calls_.clear();
    ipgTest::arpResolves_.clear();
    const countersT after = counters_f();
    if (!grown_f(before.router, after.router) || !grown_f(before.snoop, after.snoop))
        std::abort();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
