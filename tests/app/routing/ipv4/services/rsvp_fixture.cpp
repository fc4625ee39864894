// The RSVP fixture: the interfaces, the link capture, the virtual clock and
// the ways a datagram reaches the module.
#include "rsvp_fixture.h"

#include "if_table.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "mono.h"
#include "sys.h"
#include "utltimerint.h"

std::vector<rsvpSentT> rsvpTest::sent_;

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t UDP_HEADER_f = 8;
constexpr uint8_t OPTION_ROUTER_ALERT_f = 148;
constexpr uint32_t HOST_f = 2;
constexpr uint32_t RANDOM_SEED_f = 0x5253;

// The link output's capture: the sink owns the packet.
void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t nextHop)
{
    rsvpSentT sent;
    for (const switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer)
        sent.ip.insert(sent.ip.end(), segment->data, segment->data + segment->length);
    const ipPktInfoT *info = ipPktInfo(packet);
    if (logInt != nullptr && logInt->ipInt != nullptr) {
        sent.ipIntIndex = logInt->ipInt->index;
        sent.logInt = logInt->number;
        if (ipIfIdType(logInt->ipInt->ifId) == IP_IF_TYPE_VLAN)
            sent.vid = ipIfIdNumber(logInt->ipInt->ifId);
    }
    sent.nextHop = nextHop;
    sent.priority = info->priority;
    sent.txClass = packet->txClass;
    sent.flags = info->flags;
    rsvpTest::sent_.push_back(std::move(sent));
    monoAppBufferChainFree(packet);
}

// A packet of the datagram as it arrived on the interface.
switchPktT *arrival_f(const rsvpBytesT &datagram, uint32_t index)
{
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    if (packet == nullptr)
        return nullptr;
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxIpIndex = index;
    info->rxLogInt = 0;
    info->flags = 0;
    const uint32_t destination = datagram.size() >= IP_HEADER_f ? ipGet32(datagram.data() + 16) : 0;
    info->l2Class = ipIsMulticast(destination) ? IP_L2_MULTICAST : IP_L2_UNICAST;
    return packet;
}

}  // namespace

// ---------------------------------------------------------------- a sent datagram

uint32_t rsvpSentT::Source() const
{
    return ip.size() >= IP_HEADER_f ? ipGet32(ip.data() + 12) : 0;
}

uint32_t rsvpSentT::Destination() const
{
    return ip.size() >= IP_HEADER_f ? ipGet32(ip.data() + 16) : 0;
}

bool rsvpSentT::RouterAlert() const
{
    return HeaderLength() >= IP_HEADER_f + 4 && ip.size() >= IP_HEADER_f + 4 && ip[20] == OPTION_ROUTER_ALERT_f &&
           ip[21] == 4;
}

uint32_t rsvpSentT::UdpSourcePort() const
{
    return Protocol() == 17 && ip.size() >= HeaderLength() + UDP_HEADER_f ? ipGet16(ip.data() + HeaderLength()) : 0;
}

uint32_t rsvpSentT::UdpDestinationPort() const
{
    return Protocol() == 17 && ip.size() >= HeaderLength() + UDP_HEADER_f ? ipGet16(ip.data() + HeaderLength() + 2)
                                                                          : 0;
}

bool rsvpSentT::IsRsvp() const
{
    if (Protocol() == RSVP_PROTOCOL)
        return true;
    const uint32_t port = UdpDestinationPort();
    return port == RSVP_UDP_PORT || port == RSVP_UDP_PORT_SEND;
}

rsvpTestDecodedT rsvpSentT::Message() const
{
    if (!IsRsvp())
        return {};
    const uint32_t at = HeaderLength() + (Protocol() == 17 ? UDP_HEADER_f : 0);
    return at < ip.size() ? rsvpTestDecode(ip.data() + at, static_cast<uint32_t>(ip.size() - at))
                          : rsvpTestDecodedT{};
}

// ---------------------------------------------------------------- the fixture

void rsvpTest::SetUp()
{
    ipgTest::SetUp();
    sent_.clear();
    mibIndexes_.clear();
    utlPrintCaptureSet(true);
    ipgRxInit();
    ipLinkSinkSet(linkSink_f);
    // The refresh timers' spread is drawn at random: the same draws each run.
    sysRandomSeedSet(RANDOM_SEED_f);
    rsvpInit();
    for (auto [vid, address] : {std::pair{VID10, OWN10}, std::pair{VID20, OWN20}, std::pair{VID30, OWN30}})
        ASSERT_NE(AddInterface(vid, address), nullptr) << "vlan" << vid;
    ASSERT_EQ(rsvpEnable(), 0u);
    Sent();
    Debug();
    logRecordedTake();
    cmdDriverCollect();
}

void rsvpTest::TearDown()
{
    // A fresh start gives back every session and state and the UDP port.
    rsvpInit();
    ipRxQueueProcess();
    ipLinkSinkSet(nullptr);
    for (uint32_t mibIndex : mibIndexes_) {
        if (ifRecordT *record = ifRecordGet(mibIndex); record != nullptr)
            ifDestroy(record);
    }
    sent_.clear();
    utlPrintCaptureTake(DEBUG_HANDLE);
    ipgTest::TearDown();
}

ipIntT *rsvpTest::IpInt(uint32_t vid)
{
    const uint32_t index = ipIntGetIndexByIfId(ipIfIdVlan(vid));
    return index != 0 ? ipIntGet(index) : nullptr;
}

uint32_t rsvpTest::Index(uint32_t vid)
{
    const ipIntT *ipInt = IpInt(vid);
    return ipInt != nullptr ? ipInt->index : 0;
}

ipIntT *rsvpTest::AddInterface(uint32_t vid, uint32_t address, bool dynamic, uint32_t speed)
{
    ifRecordT *mib = ifCreate();
    if (mib == nullptr || mib->ifIndex == 0)
        return nullptr;
    mibIndexes_.push_back(mib->ifIndex);
    mib->ifSpeed = speed;
    ipLogIntT *logInt = VlanNetwork(vid, address, MASK24);
    if (logInt == nullptr)
        return nullptr;
    ipIntT *ipInt = logInt->ipInt;
    ipInt->mibIfIndex = mib->ifIndex;
    ipInt->origin = dynamic ? IP_INT_ORIGIN_DYNAMIC : IP_INT_ORIGIN_CONFIG;
    ipgArpHopT hop{{0x02, 0x00, 0x00, 0x00, static_cast<uint8_t>(vid), HOST_f}, static_cast<int32_t>(vid)};
    arp_[(address & MASK24) | HOST_f] = hop;
    rsvpInterfaceAdd(ipInt->index, ipInt->ifId, ipInt->mibIfIndex);
    return ipInt;
}

void rsvpTest::SpeedSet(uint32_t vid, uint32_t bps)
{
    const ipIntT *ipInt = IpInt(vid);
    ifRecordT *mib = ipInt != nullptr ? ifRecordGet(ipInt->mibIfIndex) : nullptr;
    ASSERT_NE(mib, nullptr) << "vlan" << vid;
    mib->ifSpeed = bps;
}

void rsvpTest::MulticastSet(uint32_t vid, bool on)
{
    constexpr uint32_t FORWARDING = 0x2;
    ipIntT *ipInt = IpInt(vid);
    ASSERT_NE(ipInt, nullptr) << "vlan" << vid;
    ipInt->multicastMode = on ? ipInt->multicastMode | FORWARDING : ipInt->multicastMode & ~FORWARDING;
}

void rsvpTest::Receive(const rsvpBytesT &datagram, uint32_t vid)
{
    switchPktT *packet = arrival_f(datagram, Index(vid));
    ASSERT_NE(packet, nullptr);
    rsvpPacketReceive(packet, Index(vid), 0, 0);
    ipRxQueueProcess();
}

void rsvpTest::Arrive(const rsvpBytesT &datagram, uint32_t vid)
{
    switchPktT *packet = arrival_f(datagram, Index(vid));
    ASSERT_NE(packet, nullptr);
    ipRxEnqueue(packet, Index(vid), 0, ipPktInfo(packet)->l2Class);
    ipRxQueueProcess();
}

uint32_t rsvpTest::DeliverUdp(const rsvpBytesT &datagram, uint32_t vid)
{
    switchPktT *packet = arrival_f(datagram, Index(vid));
    EXPECT_NE(packet, nullptr);
    if (packet == nullptr)
        return 0;
    uint32_t result = 0;
    // As local delivery does: the packet itself is the receivers' context.
    ipUdpReceive(packet, Index(vid), 0, packet, 1, &result);
    ipRxQueueProcess();
    return result;
}

void rsvpTest::Tenths(uint32_t tenths)
{
    for (uint32_t t = 0; t < tenths; ++t) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
        ipRxQueueProcess();
    }
}

std::vector<rsvpSentT> rsvpTest::Sent()
{
    std::vector<rsvpSentT> taken;
    taken.swap(sent_);
    return taken;
}

std::vector<rsvpSentT> rsvpTest::SentRsvp()
{
    std::vector<rsvpSentT> kept;
    for (rsvpSentT &sent : Sent()) {
        if (sent.IsRsvp())
            kept.push_back(std::move(sent));
    }
    return kept;
}

std::vector<rsvpTestDecodedT> rsvpTest::SentMessages(uint8_t type)
{
    std::vector<rsvpTestDecodedT> messages;
    for (const rsvpSentT &sent : SentRsvp()) {
        rsvpTestDecodedT message = sent.Message();
        if (message.type == type)
            messages.push_back(std::move(message));
    }
    return messages;
}

std::string rsvpTest::LogTexts()
{
    std::string texts;
    for (const logRecordedT &record : logRecordedTake())
        texts += record.text + "\n";
    return texts;
}

void rsvpTest::DebugOn(uint32_t bits, const std::vector<uint32_t> &vids)
{
    rsvpDebugFlags_g |= bits;
    rsvpDebugHandle_g = DEBUG_HANDLE;
    for (uint32_t vid : vids) {
        if (rsvpInterfaceT *record = Interface(vid); record != nullptr)
            record->debug |= bits;
    }
}

uint32_t rsvpTest::RecordsInUse()
{
    uint32_t inUse = 0;
    for (uint32_t kind = 0; kind < RSVP_RECORD_KINDS; ++kind)
        inUse += rsvpRecordsInUse(kind);
    return inUse;
}
