// The DHCP interface fixture: vlan70, the whole-datagram capture, arrivals
// through the receive queue and the port 68 receiver.
#include "ipgdhcp_fixture.h"

#include <algorithm>

#include "dhcpint.h"
#include "if_table.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "log.h"
#include "mono.h"

std::vector<ipgDhcpSentT> ipgDhcpTest::taken_;
std::vector<ipgDhcpDeliveredT> ipgDhcpTest::delivered_;

namespace {

constexpr uint16_t CONFIG_HANDLE_f = 40;
constexpr uint8_t PROTO_ICMP_f = 1;

void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t nextHop)
{
    const uint32_t total = packet->length >= 20 ? ipGet16(packet->data + 2) : 0;
    if (total >= 20 && packet->length >= total) {
        ipgDhcpTest::taken_.push_back({logInt != nullptr ? logInt->ipInt->index : 0,
                                       logInt != nullptr ? logInt->number : 0, nextHop,
                                       std::vector<uint8_t>(packet->data, packet->data + total)});
    }
    monoAppBufferChainFree(packet);
}

uint32_t clientReceive_f(const uint8_t *ip, uint32_t ipIntIndex, uint32_t logIntNumber, void *)
{
    ipgDhcpTest::delivered_.push_back({ipIntIndex, logIntNumber, ipGet32(ip + 16)});
    return 0;
}

}  // namespace

uint32_t ipgDhcpSentT::Source() const { return ip.size() >= 20 ? ipGet32(ip.data() + 12) : 0; }
uint32_t ipgDhcpSentT::Destination() const { return ip.size() >= 20 ? ipGet32(ip.data() + 16) : 0; }

uint16_t ipgDhcpSentT::SourcePort() const
{
    const uint32_t header = ip.empty() ? 0 : (ip[0] & 0x0Fu) * 4;
    if (Protocol() == PROTO_ICMP_f)
        return ip.size() > header ? ip[header] : 0;
    return ip.size() >= header + 4 ? ipGet16(ip.data() + header) : 0;
}

uint16_t ipgDhcpSentT::DestinationPort() const
{
    const uint32_t header = ip.empty() ? 0 : (ip[0] & 0x0Fu) * 4;
    return ip.size() >= header + 4 ? ipGet16(ip.data() + header + 2) : 0;
}

void ipgDhcpTest::SetUp()
{
    dhcpTest::SetUp();
    taken_.clear();
    delivered_.clear();
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v%u", VID70);
    key.vid = VID70;
    int32_t status = 1;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
    ASSERT_NE(vlan, nullptr) << status;
    vlanListAdd(vlan);
    vlans_.push_back(vlan);
    ipLinkSinkSet(linkSink_f);
    logRecordedTake();
    cmdDriverCollect();
}

void ipgDhcpTest::TearDown()
{
    if (clientPort_ != nullptr)
        ipUdpClose(clientPort_);
    dhcpTest::TearDown();
}

ipLogIntT *ipgDhcpTest::Vlan70(uint32_t number)
{
    ipLogIntT *logInt = nullptr;
    return ipLogIntGetByIfId(IF70, number, &logInt) != 0 ? logInt : nullptr;
}

uint32_t ipgDhcpTest::Index70()
{
    const ipLogIntT *logInt = Vlan70();
    return logInt != nullptr ? logInt->ipInt->index : ipIntGetIndexByIfId(IF70);
}

bool ipgDhcpTest::ClientRuns(uint32_t number)
{
    return dhcpClientFind(Index70(), number, 0) != nullptr;
}

std::vector<std::string> ipgDhcpTest::Config()
{
    return ipgConfigLines(CONFIG_HANDLE_f, [](const std::string &line) { return !line.empty() && line[0] != '#'; });
}

void ipgDhcpTest::Arrive(uint32_t ipIntIndex, uint32_t source, uint32_t destination, uint16_t destinationPort,
                         uint32_t l2, uint8_t protocol, uint32_t port, const uint8_t *chaddr)
{
    constexpr uint32_t CHADDR_f = 28;  // in the BOOTP message
    std::vector<uint8_t> datagram(20 + 8 + CHADDR_f + 16, 0);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), protocol, source, destination, 0, 64);
    uint8_t *payload = datagram.data() + 20;
    if (protocol == PROTO_ICMP_f) {
        payload[0] = 8;  // echo request, identifier and sequence 0
        ipPut16(payload + 2, ipChecksum(payload, static_cast<uint32_t>(datagram.size()) - 20));
    } else {
        ipPut16(payload, DHCP_SERVER_PORT);
        ipPut16(payload + 2, destinationPort);
        ipPut16(payload + 4, static_cast<uint32_t>(datagram.size()) - 20);
        uint32_t ifIndex = 0;
        const ifRecordT *record =
            ipIfIdToIfIndex(ipIntGetIfId(ipIntIndex), &ifIndex) == 0 ? ifRecordGet(ifIndex) : nullptr;
        const uint8_t *mac = chaddr != nullptr ? chaddr : record != nullptr ? record->ifPhysAddress : nullptr;
        if (mac != nullptr)
            std::copy_n(mac, 6, payload + 8 + CHADDR_f);
    }
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->rxIpIndex = ipIntIndex;
    ipPktInfo(packet)->rxPort = port;
    ipPktInfo(packet)->flags = 0;
    ipRxEnqueue(packet, ipIntIndex, port, l2);
    ipRxQueueProcess();
}

void ipgDhcpTest::ArpRequest(uint32_t ipIntIndex, uint32_t address, const dhcpMacT &mac, uint32_t target,
                             uint32_t port)
{
    arpPacketT arp{};
    arp.hardwareType = IP_ARP_HTYPE_ETHERNET;
    arp.protocolType = IP_ARP_PTYPE_IPV4;
    arp.hardwareLength = IP_ARP_HLEN;
    arp.protocolLength = IP_ARP_PLEN;
    arp.operation = IP_ARP_OP_REQUEST;
    std::copy(mac.begin(), mac.end(), arp.sha);
    arp.spa = address;
    arp.tpa = target;
    uint8_t bytes[64] = {};
    arpEncode(arp, bytes);
    switchPktT *packet = ipPktFromData(bytes, IP_ARP_PACKET_SIZE);
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->rxPort = port;
    ipArpReceive(packet, ipIntIndex, port);
}

std::vector<ipgDhcpSentT> ipgDhcpTest::Taken()
{
    std::vector<ipgDhcpSentT> taken;
    taken.swap(taken_);
    return taken;
}

void ipgDhcpTest::ClientPortOpen()
{
    clientPort_ = ipUdpOpen(clientReceive_f, 0, DHCP_CLIENT_PORT, "test");
    ASSERT_NE(clientPort_, nullptr);
    ASSERT_EQ(clientPort_->receive, clientReceive_f) << "port 68 was taken already";
}

std::vector<ipgDhcpDeliveredT> ipgDhcpTest::Delivered()
{
    std::vector<ipgDhcpDeliveredT> taken;
    taken.swap(delivered_);
    return taken;
}

std::string ipgDhcpTest::LogTexts()
{
    std::string texts;
    for (const logRecordedT &record : logRecordedTake())
        texts += record.text + "\n";
    return texts;
}
