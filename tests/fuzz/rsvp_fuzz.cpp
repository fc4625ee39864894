// RSVP's messages from the wire, in the RSVP component fixture (vlan10,
// vlan20 and vlan30; vlan20 and vlan30 take part in multicast, vlan20
// admits reservations, vlan30 also sends UDP copies). Before each input the
// module starts afresh with state in place: an FF reservation (with a
// confirmation asked for) of a unicast session, a WF one of a second, an SE
// one of two senders, and a multicast session's path state, all built from
// messages the unit received.
//
// The first input byte chooses: bits 0-1 how the message arrives (0 IP
// local delivery to rsvpPacketReceive, 1 inside UDP through the port 1698
// registration, 2 the IP receive queue, so interception and forwarding
// see it, 3 straight to the parser from a buffer of the message's exact
// size, then to every builder and forwarder that takes a received
// message); bits 2-3 the arrival interface (vlan10, vlan20, vlan30, the
// local one); bits 4-5 how long the clock runs afterwards (0, 1, 30 or 400
// tenths, so refreshes, local repair and the flow report run); bit 6 debug
// on for everything; bit 7 the checksum made right. The second byte:
// bits 0-2 the IPv4 destination (the arrival interface's own address,
// HOST20, the group, HOST30, 224.0.0.1, the arrival subnet's broadcast,
// 255.255.255.255, 224.0.0.14), bit 3 the Router Alert option, bits 4-5
// the IP TTL (0, 1, 63, 255). The rest is the RSVP message from its common
// header on: objects of every class with lengths at and past their limits,
// SENDER_TSPEC and ADSPEC bodies longer than 8 and 23 words, messages
// lacking what their handler needs. A message the parser reads from an
// exact-size copy and from one followed by 0xFF bytes must get the same
// reason. After each input every pool buffer is back once the module has
// started afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_bytes.h"
#include "ip.h"
#include "ipgaddrc.h"
#include "ipgbytes.h"
#include "ipgmrout.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"
#include "rsvp_fixture.h"
#include "rsvp_wire.h"

namespace {

constexpr uint32_t VIDS_f[] = {rsvpTest::VID10, rsvpTest::VID20, rsvpTest::VID30};
constexpr uint32_t CLOCK_f[] = {0, 1, 30, 400};
constexpr uint32_t TTL_f[] = {0, 1, 63, 255};
constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);
constexpr uint32_t SENDER2_f = ipgAddr(198, 18, 90, 3);
constexpr uint8_t UDP_f = 17;
constexpr uint8_t TCP_f = 6;
constexpr size_t MESSAGE_MAX_f = 8000;
constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t IP_HEADER_ALERT_f = 24;
constexpr uint32_t UDP_HEADER_f = 8;
constexpr size_t PAD_f = 64;

class UnitT : public rsvpTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        if (::testing::Test::HasFailure())
            std::abort();
        MulticastSet(VID20, true);
        MulticastSet(VID30, true);
        arp_[SENDER2_f] = ipgArpHopT{{0x02, 0, 0, 0, VID10, 3}, static_cast<int32_t>(VID10)};
    }
    // Everything RSVP holds goes, and what IP kept of the datagrams it
    // handled: the placeholder routes of the multicast ones it forwarded
    // and the address cache (an entry left from one input would change the
    // next, and those held at exit are reported as leaks). The pool's
    // count then is the baseline.
    static uint32_t Quiet()
    {
        rsvpInit();
        ipRxQueueProcess();
        ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_ALL);
        ipMRouteDeferredWork(0);
        ipAddressCacheFlush();
        Drain();
        return monoAppBufferFreeCountGet();
    }
    static void Drain()
    {
        arpResolves_.clear();
        Sent();
        Debug();
        LogTexts();
    }
    // A fresh module, enabled, with the interfaces' records and the state
    // the inputs meet.
    static void Fresh()
    {
        for (uint32_t vid : VIDS_f) {
            const ipIntT *ipInt = IpInt(vid);
            rsvpInterfaceAdd(ipInt->index, ipInt->ifId, ipInt->mibIfIndex);
        }
        if (rsvpEnable() != 0)
            std::abort();
        Interface(VID20)->enabled = 1;
        Interface(VID30)->udpSend = 1;
        Interface(VID30)->encapUdp = 1;
        // FF of HOST10:4000 towards HOST20, a confirmation asked for.
        In(rsvpTestPath(HOST20, UDP_f, 5000, HOST10, 4000, HOST10, 11).Adspec().Datagram(HOST10, HOST20), VID10);
        In(rsvpTestResv(HOST20, UDP_f, 5000, HOST20, IfCode(VID20), RSVP_STYLE_FF)
               .ResvConfirm(HOST20)
               .FlowspecCl({125000})
               .FilterSpec(HOST10, 4000)
               .Datagram(HOST20, OWN20, 63, false),
           VID20);
        // WF towards HOST30 (TCP, any port).
        In(rsvpTestPath(HOST30, TCP_f, 0, HOST10, 0, HOST10, 12).Datagram(HOST10, HOST30), VID10);
        In(rsvpTestResv(HOST30, TCP_f, 0, HOST30, IfCode(VID30), RSVP_STYLE_WF)
               .Scope({HOST10})
               .FlowspecCl({50000})
               .Datagram(HOST30, OWN30, 63, false),
           VID30);
        // SE of two senders towards HOST20 port 6000.
        for (uint32_t sender : {HOST10, SENDER2_f})
            In(rsvpTestPath(HOST20, UDP_f, 6000, sender, 7000, HOST10, 13).Datagram(sender, HOST20), VID10);
        In(rsvpTestResv(HOST20, UDP_f, 6000, HOST20, IfCode(VID20), RSVP_STYLE_SE)
               .FlowspecCl({20000})
               .FilterSpec(HOST10, 7000)
               .FilterSpec(SENDER2_f, 7000)
               .Datagram(HOST20, OWN20, 63, false),
           VID20);
        // A multicast session's path state.
        In(rsvpTestPath(GROUP_f, UDP_f, 5000, HOST10, 4000, HOST10, 14).Datagram(HOST10, GROUP_f), VID10);
        Drain();
    }
    // A datagram delivered locally as it arrived on the VLAN's interface.
    static void In(const rsvpBytesT &datagram, uint32_t vid)
    {
        switchPktT *packet = rsvpWirePacket(datagram, Index(vid));
        if (packet == nullptr)
            std::abort();
        rsvpPacketReceive(packet, Index(vid), 0, 0);
        ipRxQueueProcess();
    }
    static uint32_t ArrivalIndex(uint32_t choice) { return choice < 3 ? Index(VIDS_f[choice]) : IP_INT_LOCAL_INDEX; }
    static uint32_t OwnAddress(uint32_t choice)
    {
        const uint32_t own[] = {OWN10, OWN20, OWN30, OWN10};
        return own[choice];
    }
    static uint32_t SubnetBroadcast(uint32_t choice) { return OwnAddress(choice) | ~MASK24; }
    static uint32_t HostAddress(uint32_t choice)
    {
        const uint32_t hosts[] = {HOST10, HOST20, HOST30, OWN10};
        return hosts[choice];
    }
    static void Clock(uint32_t tenths) { Tenths(tenths); }
    static void DebugAll() { DebugOn(RSVP_DEBUG_ALL, {VID10, VID20, VID30}); }
    static uint32_t Udp(const rsvpBytesT &datagram, uint32_t vid) { return DeliverUdp(datagram, vid); }
    static rsvpIfCodeT Code(uint32_t vid) { return IfCode(vid); }
};

UnitT *unit_f = nullptr;

// The message with its checksum made right for the length it states.
void checksumFix_f(rsvpBytesT &message)
{
    if (message.size() < RSVP_HEADER_SIZE)
        return;
    const uint32_t length = ipGet16(message.data() + 6);
    if (length < 4 || length > message.size())
        return;
    message[2] = 0;
    message[3] = 0;
    ipPut16(message.data() + 2, ipChecksum(message.data(), length));
}

rsvpBytesT datagram_f(const rsvpBytesT &message, uint32_t source, uint32_t destination, uint32_t ttl,
                      bool routerAlert, bool udp)
{
    const uint32_t header = routerAlert ? IP_HEADER_ALERT_f : IP_HEADER_f;
    const uint32_t front = header + (udp ? UDP_HEADER_f : 0);
    rsvpBytesT datagram(front + message.size(), 0);
    const auto total = static_cast<uint32_t>(datagram.size());
    const uint32_t protocol = udp ? 17 : RSVP_PROTOCOL;
    if (routerAlert)
        ipHeaderBuildRouterAlert(datagram.data(), total, protocol, source, destination, 0, ttl);
    else
        ipHeaderBuild(datagram.data(), total, protocol, source, destination, 0, ttl);
    // TTL 0 as it is (the header builder would make it the default).
    datagram[8] = static_cast<uint8_t>(ttl);
    ipPut16(datagram.data() + 10, 0);
    ipPut16(datagram.data() + 10, ipChecksum(datagram.data(), header));
    if (udp) {
        uint8_t *u = datagram.data() + header;
        ipPut16(u, RSVP_UDP_PORT_SOURCE);
        ipPut16(u + 2, RSVP_UDP_PORT);
        ipPut16(u + 4, static_cast<uint32_t>(UDP_HEADER_f + message.size()));
    }
    if (!message.empty())
        std::memcpy(datagram.data() + front, message.data(), message.size());
    return datagram;
}

// The parser on an exact-size copy (a read past it is seen) and on one
// followed by 0xFF bytes: the same reason. The parsed message then goes
// to every builder and forwarder that takes a received one, with a path
// state, a reservation state and a traffic control reservation of a
// session of the fuzz's own.
void wire_f(const rsvpBytesT &datagram, rsvpIfCodeT arrival)
{
    const std::unique_ptr<uint8_t[]> exact = fuzzBytesCopy(datagram.data(), datagram.size());
    switchPktT *packet = ipPktNew(0);
    if (packet == nullptr)
        std::abort();
    packet->data = exact.get();
    packet->length = static_cast<uint16_t>(datagram.size());
    rsvpPacketT *parsed = nullptr;
    const uint32_t reason = rsvpPacketParse(packet, &parsed);
    if (parsed == nullptr)
        std::abort();
    parsed->ifCode = arrival;

    rsvpBytesT padded = datagram;
    padded.resize(datagram.size() + PAD_f, 0xFF);
    uint32_t again = 0;
    rsvpParsedT other = rsvpWireParse(padded, &again, arrival);
    if (other == nullptr || again != reason)
        std::abort();

    if (reason == RSVP_PARSE_OK) {
        rsvpSessionT *session = rsvpSessionCreate(ipgAddr(198, 18, 92, 9), UDP_f, 9);
        rsvpPathStateT *path = rsvpPathStateCreate(session, rsvpTest::HOST10, 9, UnitT::Code(rsvpTest::VID10),
                                                   rsvpTest::HOST10, 9);
        if (path == nullptr)
            std::abort();
        rsvpAddressListAdd(path->outIfList, UnitT::Code(rsvpTest::VID30));
        rsvpAddressListAdd(path->outIfList, RSVP_IF_CODE_LOCAL);
        rsvpResvStateT resv{};
        resv.session = session;
        resv.nextHopAddress = rsvpTest::HOST30;
        resv.style = RSVP_STYLE_WF;
        resv.outIfCode = UnitT::Code(rsvpTest::VID30);
        utlListT scope = rsvpAddressListCreate();
        rsvpAddressListAdd(scope, rsvpTest::HOST10);
        rsvpTcStateT tc{};
        tc.session = session;
        tc.filterList = parsed->flowDescCount != 0 ? parsed->flowDesc[0].filterList : nullptr;
        rsvpFlowspecT flowspec{};
        if (parsed->flowDescCount != 0 && parsed->flowDesc[0].flowspec.body != nullptr &&
            parsed->flowDesc[0].flowspec.length <= sizeof flowspec.body) {
            flowspec.length = parsed->flowDesc[0].flowspec.length;
            std::memcpy(flowspec.body, parsed->flowDesc[0].flowspec.body, flowspec.length);
            tc.flowspec = &flowspec;
        }
        rsvpPathErrSend(session, parsed, RSVP_ERR_SENDER_PORT_CONFLICT, 0);
        rsvpPathErrSend(nullptr, parsed, RSVP_ERR_DEST_PORT_CONFLICT, 0);
        rsvpResvErrSend(parsed, RSVP_ERR_ADMISSION, RSVP_ERR_VALUE_BANDWIDTH, RSVP_ERR_FLAG_IN_PLACE);
        rsvpResvConfSend(&tc, rsvpTest::HOST20);
        rsvpPathTearForward(parsed, path);
        rsvpResvTearForward(parsed, path, parsed->flowDesc, parsed->flowDescCount);
        rsvpResvErrForward(parsed, &resv, scope);
        rsvpPathErrForward(parsed, path);
        rsvpAddressListDestroy(scope);
        rsvpSessionDelete(session);
        // Passed on from its pool buffer: the exact copy lies outside one.
        rsvpPacketForward(other.release());
    }
    rsvpPacketFree(parsed);
    ipRxQueueProcess();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (unit_f == nullptr) {
        unit_f = new UnitT;
        unit_f->Start();
    }
    if (size < 2 || size > 2 + MESSAGE_MAX_f)
        return 0;
    const uint32_t choice = data[0];
    const uint32_t addressing = data[1];
    const uint32_t free = UnitT::Quiet();
    UnitT::Fresh();
    if ((choice & 0x40) != 0)
        UnitT::DebugAll();

    rsvpBytesT message(data + 2, data + size);
    if ((choice & 0x80) != 0)
        checksumFix_f(message);
    const uint32_t arrivalChoice = (choice >> 2) & 3;
    const uint32_t arrivalIndex = UnitT::ArrivalIndex(arrivalChoice);
    const uint32_t destinations[] = {UnitT::OwnAddress(arrivalChoice),
                                     rsvpTest::HOST20,
                                     GROUP_f,
                                     rsvpTest::HOST30,
                                     ipgAddr(224, 0, 0, 1),
                                     UnitT::SubnetBroadcast(arrivalChoice),
                                     0xFFFFFFFF,
                                     RSVP_UDP_GROUP};
    const uint32_t destination = destinations[addressing & 7];
    const uint32_t source = UnitT::HostAddress(arrivalChoice);
    const bool routerAlert = (addressing & 8) != 0;
    const uint32_t ttl = TTL_f[(addressing >> 4) & 3];
    const uint32_t mode = choice & 3;
    const rsvpBytesT datagram = datagram_f(message, source, destination, ttl, routerAlert, mode == 1);
    switch (mode) {
    case 0: {
        switchPktT *packet = rsvpWirePacket(datagram, arrivalIndex);
        if (packet == nullptr)
            std::abort();
        rsvpPacketReceive(packet, arrivalIndex, 0, 0);
        ipRxQueueProcess();
        break;
    }
    case 1:
        if (arrivalChoice < 3 && datagram.size() <= 1500)
            UnitT::Udp(datagram, VIDS_f[arrivalChoice]);
        break;
    case 2: {
        switchPktT *packet = rsvpWirePacket(datagram, arrivalIndex);
        if (packet == nullptr)
            std::abort();
        ipPktInfo(packet)->l2Class = ipIsMulticast(destination) ? IP_L2_MULTICAST : IP_L2_UNICAST;
        ipRxEnqueue(packet, arrivalIndex, 0, ipPktInfo(packet)->l2Class);
        ipRxQueueProcess();
        break;
    }
    default:
        wire_f(datagram, rsvpIfCode(arrivalIndex, 0, 0));
        break;
    }
    UnitT::Clock(CLOCK_f[(choice >> 4) & 3]);
    if (UnitT::Quiet() != free)
        std::abort();
    return 0;
}
