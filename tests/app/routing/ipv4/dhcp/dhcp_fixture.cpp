// The DHCP fixture: vlan10, crafted requests, the captured sends and the
// probe outcomes through the ARP and IP receive paths.
#include "dhcp_fixture.h"

#include <algorithm>
#include <cstring>

#include "ip.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"
#include "ping.h"
#include "swi.h"
#include "swiint.h"
#include "utltimerint.h"

std::vector<dhcpSentT> dhcpTest::sent_;
std::vector<std::vector<uint8_t>> dhcpTest::echoes_;
std::vector<std::vector<uint8_t>> dhcpTest::echoesAll_;

namespace {

constexpr uint32_t PROTO_ICMP_f = 1;
constexpr uint32_t PROTO_UDP_f = 17;
constexpr uint32_t PORTS_f = 8;
constexpr uint16_t CONSOLE_f = 16;
constexpr utlPrintHandleT QUIET_f = 0x2000;  // prints nothing
constexpr uint32_t LINK_UP_f = 0x40;          // the port status word's link bit

// Every UDP datagram and ICMP echo request the link output would transmit.
void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t nextHop)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = (ip[0] & 0x0F) * 4u;
    const uint32_t total = ipGet16(ip + 2);
    if (packet->length >= total && total >= header + 8) {
        if (ip[9] == PROTO_UDP_f) {
            const uint8_t *udp = ip + header;
            const uint32_t udpLength = std::min<uint32_t>(ipGet16(udp + 4), total - header);
            dhcpSentT sent{};
            sent.ipIntIndex = logInt != nullptr ? logInt->ipInt->index : 0;
            sent.logIntNumber = logInt != nullptr ? logInt->number : 0;
            sent.nextHop = nextHop;
            sent.source = ipGet32(ip + 12);
            sent.destination = ipGet32(ip + 16);
            sent.sourcePort = ipGet16(udp);
            sent.destinationPort = ipGet16(udp + 2);
            if (udpLength > 8)
                sent.message.assign(udp + 8, udp + udpLength);
            dhcpTest::sent_.push_back(std::move(sent));
        } else if (ip[9] == PROTO_ICMP_f && ip[header] == 8) {
            dhcpTest::echoes_.emplace_back(ip, ip + total);
            dhcpTest::echoesAll_.emplace_back(ip, ip + total);
        }
    }
    monoAppBufferChainFree(packet);
}

switchPktT *PacketAt(const std::vector<uint8_t> &datagram, uint32_t ipIntIndex, uint32_t port)
{
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    if (packet != nullptr) {
        ipPktInfo(packet)->rxIpIndex = ipIntIndex;
        ipPktInfo(packet)->rxPort = port;
        ipPktInfo(packet)->flags = 0;
    }
    return packet;
}

}  // namespace

// ---------------------------------------------------------------- the request

dhcpRequestT &dhcpRequestT::Option(uint8_t code, std::vector<uint8_t> value)
{
    options.push_back({code, std::move(value)});
    return *this;
}

dhcpRequestT &dhcpRequestT::Address(uint8_t code, uint32_t address)
{
    return Option(code, {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                         static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)});
}

dhcpRequestT &dhcpRequestT::Mac(const dhcpMacT &mac)
{
    chaddr.fill(0);
    std::copy(mac.begin(), mac.end(), chaddr.begin());
    return *this;
}

std::vector<uint8_t> dhcpRequestT::Bytes() const
{
    std::vector<uint8_t> m(DHCP_OFF_OPTIONS, 0);
    m[DHCP_OFF_OP] = op;
    m[DHCP_OFF_HTYPE] = htype;
    m[DHCP_OFF_HLEN] = hlen;
    m[DHCP_OFF_HOPS] = hops;
    ipPut32(m.data() + DHCP_OFF_XID, xid);
    ipPut16(m.data() + DHCP_OFF_FLAGS, flags);
    ipPut32(m.data() + DHCP_OFF_CIADDR, ciaddr);
    ipPut32(m.data() + DHCP_OFF_YIADDR, yiaddr);
    ipPut32(m.data() + DHCP_OFF_GIADDR, giaddr);
    std::copy(chaddr.begin(), chaddr.end(), m.begin() + DHCP_OFF_CHADDR);
    std::copy_n(sname.begin(), std::min<size_t>(sname.size(), DHCP_SNAME_SIZE), m.begin() + DHCP_OFF_SNAME);
    std::copy_n(file.begin(), std::min<size_t>(file.size(), DHCP_FILE_SIZE), m.begin() + DHCP_OFF_FILE);
    ipPut32(m.data() + DHCP_OFF_COOKIE, cookie);
    for (const dhcpOptionT &option : options) {
        m.push_back(option.code);
        m.push_back(static_cast<uint8_t>(option.value.size()));
        m.insert(m.end(), option.value.begin(), option.value.end());
    }
    if (end)
        m.push_back(DHCP_OPT_END);
    if (m.size() < messageLength)
        m.resize(messageLength, 0);
    return m;
}

std::vector<uint8_t> dhcpDatagram(const dhcpRequestT &request)
{
    const std::vector<uint8_t> message = request.Bytes();
    const uint32_t udpLength =
        request.udpLength != 0 ? request.udpLength : static_cast<uint32_t>(message.size()) + 8;
    std::vector<uint8_t> datagram(20 + std::max<uint32_t>(udpLength, 8), 0);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), PROTO_UDP_f, request.source,
                  request.destination, 0, 64);
    uint8_t *udp = datagram.data() + 20;
    ipPut16(udp, request.sourcePort);
    ipPut16(udp + 2, request.destinationPort);
    ipPut16(udp + 4, udpLength);
    const size_t room = datagram.size() - 28;
    std::copy_n(message.begin(), std::min(room, message.size()), udp + 8);
    return datagram;
}

// ---------------------------------------------------------------- what was sent

uint32_t dhcpSentT::Word(uint32_t offset) const
{
    return offset + 4 <= message.size() ? ipGet32(message.data() + offset) : 0;
}

uint16_t dhcpSentT::Flags() const
{
    return message.size() >= DHCP_OFF_FLAGS + 2 ? ipGet16(message.data() + DHCP_OFF_FLAGS) : 0;
}

dhcpMacT dhcpSentT::Chaddr() const
{
    dhcpMacT mac{};
    if (message.size() >= DHCP_OFF_CHADDR + 6)
        std::copy_n(message.begin() + DHCP_OFF_CHADDR, 6, mac.begin());
    return mac;
}

std::vector<dhcpOptionT> dhcpSentT::Options() const
{
    std::vector<dhcpOptionT> options;
    size_t at = DHCP_OFF_OPTIONS;
    while (at < message.size()) {
        const uint8_t code = message[at];
        if (code == DHCP_OPT_PAD) {
            ++at;
            continue;
        }
        if (code == DHCP_OPT_END) {
            options.push_back({code, {}});
            break;
        }
        if (at + 2 > message.size() || at + 2 + message[at + 1] > message.size())
            break;
        options.push_back({code, {message.begin() + at + 2, message.begin() + at + 2 + message[at + 1]}});
        at += 2 + message[at + 1];
    }
    return options;
}

std::vector<uint8_t> dhcpSentT::Codes() const
{
    std::vector<uint8_t> codes;
    for (const dhcpOptionT &option : Options())
        codes.push_back(option.code);
    return codes;
}

std::vector<uint8_t> dhcpSentT::Value(uint8_t code) const
{
    for (const dhcpOptionT &option : Options()) {
        if (option.code == code)
            return option.value;
    }
    return {};
}

bool dhcpSentT::Has(uint8_t code) const
{
    const std::vector<uint8_t> codes = Codes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

uint32_t dhcpSentT::Value32(uint8_t code) const
{
    const std::vector<uint8_t> value = Value(code);
    return value.size() == 4 ? ipGet32(value.data()) : 0;
}

uint8_t dhcpSentT::Type() const
{
    const std::vector<uint8_t> value = Value(DHCP_OPT_MESSAGE_TYPE);
    return value.size() == 1 ? value[0] : 0;
}

uint32_t dhcpSentT::OptionsLength() const
{
    uint32_t length = 4;  // the cookie
    for (const dhcpOptionT &option : Options())
        length += option.code == DHCP_OPT_END ? 1 : 2 + static_cast<uint32_t>(option.value.size());
    return length;
}

// ---------------------------------------------------------------- the fixture

void dhcpTest::SetUp()
{
    ipgIgmpTest::SetUp();
    sent_.clear();
    echoes_.clear();
    echoesAll_.clear();
    ipLinkSinkSet(linkSink_f);
    for (uint32_t port = 0; port < PORTS_f; ++port) {
        switchPortTable_g.record[port]->enabled = 1;
        switchPortTable_g.record[port]->siModeAct |= LINK_UP_f;
    }
    ipArpInit();
    // ICMP probes run as programmed pings.
    pingInit();
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v%u", VID);
    key.vid = VID;
    int32_t status = 1;
    if (vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status); vlan != nullptr) {
        vlanListAdd(vlan);
        vlans_.push_back(vlan);
    }
    vlan10_ = VlanNetwork(VID, OWN, MASK24);
    dhcpInit();
    cmdDriverCollect();
}

void dhcpTest::TearDown()
{
    dhcpServerDisable();
    dhcpReclaimStop(nullptr);
    while (utlListCountGet(dhcp_g.ranges) != 0) {
        const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListGetFirst(dhcp_g.ranges));
        const std::string name = range->name;
        if (dhcpRangeDestroy(QUIET_f, name.c_str()) == 0)
            break;
    }
    dhcp_g.debugEnabled = 0;
    dhcpInit();  // gives back what the module still holds
    ipArpPendingFlushAll();
    ipArpReset();
    ipgIgmpTest::TearDown();
    vlans_.clear();  // the fuzz target sets the same fixture up again
}

ipLogIntT *dhcpTest::OtherVlan(uint32_t vid)
{
    return VlanNetwork(vid, ipgAddr(198, 18, vid, 1), MASK24);
}

dhcpRequestT dhcpTest::Message(uint8_t type, const dhcpMacT &mac)
{
    dhcpRequestT request;
    request.Mac(mac).Type(type);
    return request;
}

uint32_t dhcpTest::Receive(const dhcpRequestT &request, uint32_t port, uint32_t ipIntIndex, uint32_t logIntNumber)
{
    const uint32_t index = ipIntIndex != 0 ? ipIntIndex : Index();
    const std::vector<uint8_t> datagram = dhcpDatagram(request);
    switchPktT *packet = PacketAt(datagram, index, port);
    if (packet == nullptr) {
        ADD_FAILURE() << "no packet for a datagram of " << datagram.size() << " bytes";
        return 0;
    }
    const uint32_t result = dhcpServerReceive(packet->data, index, logIntNumber, packet);
    monoAppBufferChainFree(packet);
    return result;
}

uint32_t dhcpTest::ClientReceive(const dhcpRequestT &reply, uint32_t ipIntIndex, uint32_t port)
{
    const std::vector<uint8_t> datagram = dhcpDatagram(reply);
    switchPktT *packet = PacketAt(datagram, ipIntIndex, port);
    if (packet == nullptr) {
        ADD_FAILURE() << "no packet for a datagram of " << datagram.size() << " bytes";
        return 0;
    }
    const uint32_t result = dhcpClientReceive(packet->data, ipIntIndex, 0, packet);
    monoAppBufferChainFree(packet);
    return result;
}

void dhcpTest::ReceiveThroughIp(const dhcpRequestT &request, uint32_t port)
{
    std::vector<uint8_t> datagram = dhcpDatagram(request);
    uint8_t *udp = datagram.data() + 20;
    const uint32_t udpLength = ipGet16(udp + 4);
    ipPut16(udp + 6, 0);
    uint16_t checksum = ipUdpChecksum(datagram.data(), udpLength);
    ipPut16(udp + 6, checksum == 0 ? 0xFFFF : checksum);
    switchPktT *packet = PacketAt(datagram, Index(), port);
    ASSERT_NE(packet, nullptr);
    const bool broadcast = request.destination == 0xFFFFFFFF;
    ipRxEnqueue(packet, Index(), port, broadcast ? IP_L2_BROADCAST : IP_L2_UNICAST);
    ipRxQueueProcess();
}

void dhcpTest::Policy(const std::string &name, uint32_t lease)
{
    ASSERT_EQ(dhcpPolicyCreate(QUIET_f, name.c_str(), lease != 0 ? 1 : 0, lease, nullptr), 1u) << name;
}

dhcpRangeT *dhcpTest::Range(const std::string &name, const std::string &policy, uint32_t first, uint32_t count,
                            uint32_t probe, uint32_t gateway)
{
    dhcpRangeGivenT given{};
    given.name = name.c_str();
    given.policyName = policy.c_str();
    given.addressGiven = 1;
    given.address = first;
    given.numberGiven = 1;
    given.number = count;
    given.gatewayGiven = gateway != 0 ? 1 : 0;
    given.gateway = gateway;
    given.probeGiven = 1;
    given.probeType = probe;
    EXPECT_EQ(dhcpRangeCreate(QUIET_f, &given), 1u) << name;
    return dhcpRangeFind(name.c_str());
}

void dhcpTest::FreeAll(dhcpRangeT *range)
{
    while (auto *entry = reinterpret_cast<dhcpEntryT *>(utlListRemoveFirst(range->reclaimEntries))) {
        entry->state = DHCP_STATE_FREE;
        utlListAdd(range->freeEntries, reinterpret_cast<uintptr_t>(entry));
    }
}

void dhcpTest::Enable()
{
    ASSERT_EQ(dhcpServerEnable(QUIET_f), 1u);
}

void dhcpTest::Tenths(uint32_t tenths)
{
    for (uint32_t t = 0; t < tenths; ++t) {
        ipgIgmpTest::Tenths(1);
        if (utlTimerTickCountGet(UTL_TIMER_TICK_100MS) % 10 == 0)
            ipArpPendingTimer();
    }
}

dhcpRangeT *dhcpTest::Lan()
{
    Policy("base", 3600);
    dhcpRangeT *range = Range("lan", "base", Host(100), 8, DHCP_PROBE_ICMP);
    if (range != nullptr)
        FreeAll(range);
    Enable();
    return range;
}

dhcpRequestT dhcpTest::Selecting(const dhcpMacT &mac, uint32_t address)
{
    dhcpRequestT request = Message(DHCP_REQUEST, mac);
    request.Address(DHCP_OPT_SERVER_ID, OWN).Address(DHCP_OPT_REQUESTED_ADDRESS, address);
    return request;
}

uint32_t dhcpTest::Lease(const dhcpMacT &mac, uint32_t port)
{
    Receive(Message(DHCP_DISCOVER, mac), port);
    Seconds(PROBE_SECONDS + 1);
    uint32_t offered = 0;
    for (const dhcpSentT &sent : Sent()) {
        if (sent.Type() == DHCP_OFFER && sent.Chaddr() == mac)
            offered = sent.Yiaddr();
    }
    if (offered == 0)
        return 0;
    Receive(Selecting(mac, offered), port);
    for (const dhcpSentT &sent : Sent()) {
        if (sent.Type() == DHCP_ACK && sent.Chaddr() == mac)
            return sent.Yiaddr();
    }
    return 0;
}

void dhcpTest::ArpAnswer(uint32_t address, const dhcpMacT &mac, uint32_t port)
{
    arpPacketT arp{};
    arp.hardwareType = IP_ARP_HTYPE_ETHERNET;
    arp.protocolType = IP_ARP_PTYPE_IPV4;
    arp.hardwareLength = IP_ARP_HLEN;
    arp.protocolLength = IP_ARP_PLEN;
    arp.operation = IP_ARP_OP_REPLY;
    std::copy(mac.begin(), mac.end(), arp.sha);
    arp.spa = address;
    arp.tpa = OWN;
    uint8_t bytes[64] = {};
    arpEncode(arp, bytes);
    switchPktT *packet = ipPktFromData(bytes, IP_ARP_PACKET_SIZE);
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->rxPort = port;
    ipArpReceive(packet, Index(), port);
}

void dhcpTest::EchoAnswer(uint32_t address)
{
    std::vector<std::vector<uint8_t>> pending;
    pending.swap(echoes_);
    for (std::vector<uint8_t> &request : pending) {
        if (ipGet32(request.data() + 16) != address) {
            echoes_.push_back(std::move(request));
            continue;
        }
        const uint32_t header = (request[0] & 0x0F) * 4u;
        std::vector<uint8_t> reply(request);
        ipHeaderBuild(reply.data(), static_cast<uint32_t>(reply.size()), PROTO_ICMP_f, address,
                      ipGet32(request.data() + 12), 0, 64);
        uint8_t *icmp = reply.data() + 20;
        std::copy(request.begin() + header, request.end(), icmp);
        reply.resize(20 + request.size() - header);
        ipPut16(reply.data() + 2, static_cast<uint32_t>(reply.size()));
        ipPut16(reply.data() + 10, 0);
        ipPut16(reply.data() + 10, ipChecksum(reply.data(), 20));
        icmp[0] = 0;
        ipPut16(icmp + 2, 0);
        ipPut16(icmp + 2, ipChecksum(icmp, static_cast<uint32_t>(reply.size()) - 20));
        switchPktT *packet = PacketAt(reply, Index(), 1);
        ASSERT_NE(packet, nullptr);
        ipRxEnqueue(packet, Index(), 1, IP_L2_UNICAST);
    }
    ipRxQueueProcess();
}

uint32_t dhcpTest::EchoRequests(uint32_t address)
{
    return static_cast<uint32_t>(std::count_if(echoesAll_.begin(), echoesAll_.end(), [address](const auto &ip) {
        return ipGet32(ip.data() + 16) == address;
    }));
}

std::vector<dhcpSentT> dhcpTest::Sent()
{
    std::vector<dhcpSentT> taken;
    taken.swap(sent_);
    return taken;
}

void dhcpTest::DebugOn()
{
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = CONSOLE_f;
    cmdDriverCollect();
}
