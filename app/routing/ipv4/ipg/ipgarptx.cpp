// ARP send: replies, requests, and the frames they leave in.
#include "eth.h"
#include "ip.h"
#include "ipgarppkt.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"
#include "rsvp.h"
#include "sysmod.h"
#include "vlan.h"

namespace {

// The sender hardware address: the VRRP master's virtual MAC address when
// one on the interface owns `owned`, else the interface's own.
const uint8_t *SenderMac(const ipIntT *ipInt, uint32_t owned)
{
    if (vrrpIsEnabled() != 0) {
        const uint32_t id = arpIntId(ipInt);
        const uint32_t router = vrrpMasterFind(owned, arpIdNumber(id), ipIfIdType(id) << 8);
        if (router != 0)
            return vrrpVirtualMacGet(router);
    }
    return arpIntMac(ipInt);
}

// The traffic class of a datagram's frame. A datagram that came in on an
// interface and is forwarded takes its transmit priority (the default, a
// priority filter's, or the RSVP classifier's for a reserved flow), as do
// RSVP's own messages; the router's other datagrams keep the top class.
uint32_t TxClassOf(const switchPktT *packet)
{
    const ipPktInfoT *info = ipPktInfo(packet);
    const bool forwarded = (info->flags & IP_PKT_OWN) == 0 && info->rxIpIndex != 0 &&
                           info->rxIpIndex != IP_INT_LOCAL_INDEX;
    if (!forwarded && (info->flags & RSVP_PKT_ORIGINATED) == 0)
        return IP_ARP_TX_PRIORITY;
    return info->priority <= IP_PRIORITY_MAX ? info->priority : IP_PRIORITY_DEFAULT;
}

// The frame, or null when the pool is empty (the request or answer is then
// not sent, as a frame lost on the wire).
switchPktT *FrameBuild(const arpPacketT &arp)
{
    auto *packet = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (packet == nullptr)
        return nullptr;
    std::memset(packet, 0, sizeof *packet + sizeof(ethPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + ETH_PKT_DATA_OFFSET;
    arpEncode(arp, packet->data);
    packet->length = IP_ARP_PACKET_SIZE;
    packet->totalLength = IP_ARP_PACKET_SIZE;
    return packet;
}

void EthTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t slot, const uint8_t *dstMac,
                 const uint8_t *srcMac, uint16_t type)
{
    const uint32_t unit = arpIdNumber(arpIntId(ipInt));
    const ethInstanceT *eth = ethInstanceGet(unit);
    const ethProtocolSlotT *attachment = eth != nullptr && slot < ETH_SLOT_COUNT ? eth->slots[slot] : nullptr;
    if (attachment != nullptr && attachment->buildHeader == 0)
        arpLinkHeaderBuild(packet, dstMac, srcMac, 0, type);
    ethPktInfoT *info = ethPktInfo(packet);
    info->unit = unit;
    info->slot = slot;
    info->moduleId = IP_ARP_MODULE_ID;
    info->release = 1;
    info->priority = IP_ARP_TX_PRIORITY;
    info->encapsulation = ETH_ENCAP_ETHII;
    info->typeLength = type;
    std::memcpy(info->destination, dstMac, 6);
    std::memcpy(info->source, srcMac, 6);
    ethTxPkt(packet);
}

}  // namespace

void arpEthTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t slot, const uint8_t *dstMac,
                    const uint8_t *srcMac, uint16_t type)
{
    EthTransmit(ipInt, packet, slot, dstMac, srcMac, type);
}

void arpLinkHeaderStrip(switchPktT *packet)
{
    uint32_t header = IP_ARP_LINK_HEADER;
    if (packet->length >= IP_ARP_LINK_HEADER && ipGet16(packet->data + 12) == 0x8100)
        header += IP_ARP_TAG_SIZE;
    header = header < packet->length ? header : packet->length;
    packet->data += header;
    packet->length = static_cast<uint16_t>(packet->length - header);
    packet->totalLength = packet->totalLength > header ? packet->totalLength - header : 0;
}

void arpLinkHeaderBuild(switchPktT *packet, const uint8_t *dstMac, const uint8_t *srcMac, uint32_t vid,
                        uint16_t type)
{
    const uint32_t header = IP_ARP_LINK_HEADER + (vid != 0 ? IP_ARP_TAG_SIZE : 0);
    packet->data -= header;
    std::memcpy(packet->data, dstMac, 6);
    std::memcpy(packet->data + 6, srcMac, 6);
    uint8_t *at = packet->data + 12;
    if (vid != 0) {
        ipPut16(at, 0x8100);
        ipPut16(at + 2, static_cast<uint16_t>(vid));
        at += IP_ARP_TAG_SIZE;
    }
    ipPut16(at, type);
    packet->length = static_cast<uint16_t>(packet->length + header);
    packet->totalLength += header;
}

bool arpStackRepresentativeElsewhere(const ipIntT *ipInt, absPortNumT port)
{
    if (!arpIdIsVlan(arpIntId(ipInt)) || !stkApiIsEnabled())
        return false;
    const uint32_t stackVlan = stkApiStackVlanGet();
    return stackVlan != 0 && vlanIsPortTagged(stackVlan, port) != 0;
}

void arpTransmit(const ipIntT *ipInt, const arpPacketT &arp, const uint8_t *dstMac, const uint8_t *srcMac,
                 absPortNumT port)
{
    switchPktT *packet = FrameBuild(arp);
    if (packet == nullptr)
        return;
    if (arpIdIsEth(arpIntId(ipInt)))
        EthTransmit(ipInt, packet, arpIntArpSlot(ipInt), dstMac, srcMac, IP_ARP_ETHERTYPE);
    else
        arpVlanTransmit(ipInt, packet, arpIntArpSlot(ipInt), dstMac, srcMac, port, IP_ARP_ETHERTYPE);
}

void arpPendingTransmit(const ipIntT *ipInt, switchPktT *packet, uint32_t, const uint8_t *dstMac, absPortNumT port)
{
    // A datagram from an address a Master virtual router owns leaves from
    // that router's virtual MAC.
    constexpr uint32_t SOURCE_END = 16;  // the IPv4 source address ends at byte 16
    const uint32_t source = packet->length >= SOURCE_END ? ipGet32(packet->data + 12) : 0;
    const uint8_t *srcMac = source != 0 ? SenderMac(ipInt, source) : arpIntMac(ipInt);
    if (arpIdIsEth(arpIntId(ipInt)))
        EthTransmit(ipInt, packet, arpIntIpSlot(ipInt), dstMac, srcMac, IP_ARP_PTYPE_IPV4);
    else
        arpVlanTransmit(ipInt, packet, arpIntIpSlot(ipInt), dstMac, srcMac, port, IP_ARP_PTYPE_IPV4,
                        TxClassOf(packet));
}

void ipArpSendReply(const uint8_t *request, uint32_t ifIndex, absPortNumT port)
{
    ++ipArpCounters_g.arpTxPkts;
    const ipIntT *ipInt = arpIntGet(ifIndex);
    if (ipInt == nullptr) {
        arpDebug("ARP reply discarded, invalid interface\r\n");
        ++ipArpCounters_g.arpTxDiscPkts;
        return;
    }
    const arpPacketT received = arpDecode(request);
    if (arpStackRepresentativeElsewhere(ipInt, port)) {
        // Another unit answers for the stack: the sender is learned there.
        ipArpDeleteByIpAddress(received.spa);
        arpDebug("ARP reply discarded, not stack representative\r\n");
        ++ipArpCounters_g.arpTxDiscPkts;
        return;
    }
    ++ipArpCounters_g.arpTxRespPkts;
    arpPacketT reply = received;
    reply.operation = IP_ARP_OP_REPLY;
    const uint8_t *sender = SenderMac(ipInt, received.tpa);
    std::memcpy(reply.sha, sender, 6);
    reply.spa = received.tpa;
    std::memcpy(reply.tha, received.sha, 6);
    reply.tpa = received.spa;
    arpDebug(">> Rep: %E(%I) -> %E(%I)\r\n", reply.sha, reply.spa, 0u, reply.tha, reply.tpa, 0u);
    // The frame's source is always set, to the address the reply names.
    arpTransmit(ipInt, reply, received.sha, sender, port);
}

uint32_t ipArpSendRequest(uint32_t ifIndex, uint32_t logIntNumber, uint32_t address)
{
    ++ipArpCounters_g.arpTxPkts;
    const ipLogIntT *logInt = arpLogIntGet(ifIndex, logIntNumber);
    const ipIntT *ipInt = logInt != nullptr ? logInt->ipInt : nullptr;
    bool refused = logInt == nullptr || ipInt == nullptr || logInt->enabled == 0 ||
                   monoAppBufferFreeCountGet() < monoAppBufferLevel3Get();
    if (!refused) {
        const uint32_t id = arpIntId(ipInt);
        if (arpIdIsVlan(id)) {
            vlanKeyT key{};
            key.vid = arpIdNumber(id);
            refused = logInt->ipInt->attached == 0 || vlanHasModuleAttached(&key, IP_ARP_MODULE_ID) == 0;
        } else {
            refused = !arpIdIsEth(id);
        }
    }
    if (refused) {
        ++ipArpCounters_g.arpTxDiscPkts;
        return 0;
    }
    ++ipArpCounters_g.arpTxReqPkts;
    arpPacketT request{};
    request.hardwareType = IP_ARP_HTYPE_ETHERNET;
    request.protocolType = IP_ARP_PTYPE_IPV4;
    request.hardwareLength = IP_ARP_HLEN;
    request.protocolLength = IP_ARP_PLEN;
    request.operation = IP_ARP_OP_REQUEST;
    const uint8_t *sender = SenderMac(ipInt, logInt->address);
    std::memcpy(request.sha, sender, 6);
    request.spa = logInt->address;
    std::memcpy(request.tha, IP_ARP_BROADCAST_MAC, 6);
    request.tpa = address;
    arpDebug(">> Req: %E(%I) -> %E(%I)\r\n", request.sha, request.spa, 0u, request.tha, request.tpa, 0u);
    arpTransmit(ipInt, request, IP_ARP_BROADCAST_MAC, sender, IP_ARP_NO_PORT);
    return 1;
}
