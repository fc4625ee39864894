// ARP for the virtual addresses: the gratuitous replies that announce a
// Master's virtual MAC, the answers to requests for its addresses, and the
// hook through which ARP offers VRRP every request it receives.
#include "ip.h"
#include "ipgarppkt.h"
#include "vrrpint.h"

namespace {

constexpr uint32_t BROADCAST_ADDRESS_f = 0xFFFFFFFF;

arpPacketT ReplyMake(const uint8_t *sha, uint32_t spa, const uint8_t *tha, uint32_t tpa)
{
    arpPacketT reply{};
    reply.hardwareType = IP_ARP_HTYPE_ETHERNET;
    reply.protocolType = IP_ARP_PTYPE_IPV4;
    reply.hardwareLength = IP_ARP_HLEN;
    reply.protocolLength = IP_ARP_PLEN;
    reply.operation = IP_ARP_OP_REPLY;
    std::memcpy(reply.sha, sha, 6);
    reply.spa = spa;
    std::memcpy(reply.tha, tha, 6);
    reply.tpa = tpa;
    return reply;
}

// Counts, prints and sends a reply of the router from its virtual MAC.
void ReplySend(const vrrpVrT *vr, const ipIntT *ipInt, const arpPacketT &reply, const uint8_t *dstMac,
               absPortNumT port)
{
    ++ipArpCounters_g.arpTxPkts;
    ++ipArpCounters_g.arpTxRespPkts;
    vrrpDebugPrint(vr, ">> Rep: %E(%I) -> %E(%I)\r\n", reply.sha, reply.spa, 0u, reply.tha, reply.tpa, 0u);
    arpTransmit(ipInt, reply, dstMac, vr->virtualMac, port);
}

void GratuitousSend(const vrrpVrT *vr, const ipIntT *ipInt, uint32_t address)
{
    ReplySend(vr, ipInt, ReplyMake(vr->virtualMac, address, IP_ARP_BROADCAST_MAC, BROADCAST_ADDRESS_f),
              IP_ARP_BROADCAST_MAC, IP_ARP_NO_PORT);
}

// The requester enters the ARP cache; on a VLAN what waited for it goes out.
// An address probe (sender 0.0.0.0) or a sender with one of the unit's own
// addresses is answered but not learned.
void RequesterLearn(const arpPacketT &request, const ipIntT *ipInt, const ipLogIntT *logInt, absPortNumT port)
{
    if (arpSenderLearnable(request.spa) == 0)
        return;
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH) {
        ipArpAdd(request.sha, request.spa, ipInt->index, logInt->number, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_DYNAMIC,
                 IP_ARP_NO_PORT, IP_ARP_ADD_NO_HW);
        return;
    }
    ipArpEntryT *entry = ipArpAdd(request.sha, request.spa, ipInt->index, logInt->number, IP_ARP_HW_SWITCH_PORT,
                                  IP_ARP_TYPE_DYNAMIC, port, 0);
    ipArpPendingResolved(request.spa, request.sha, ipInt->index, port, entry, 0, logInt);
}

}  // namespace

void vrrpGratuitousArpSend(uint32_t vrid)
{
    const vrrpVrT *vr = vrrpVrGet(vrid);
    const ipIntT *ipInt = vr != nullptr ? vrrpIpIntGet(vr) : nullptr;
    if (ipInt == nullptr)
        return;
    GratuitousSend(vr, ipInt, vr->primaryAddress);
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
        GratuitousSend(vr, ipInt, node->address);
}

void vrrpArpProxyReply(const uint8_t *request, const ipIntT *ipInt, uint32_t router, uint32_t port)
{
    const vrrpVrT *vr = vrrpVrGet(router);
    if (vr == nullptr || ipInt == nullptr)
        return;
    const arpPacketT asked = arpDecode(request);
    ReplySend(vr, ipInt, ReplyMake(vr->virtualMac, asked.tpa, asked.sha, asked.spa), asked.sha, port);
}

uint32_t vrrpArpReceive(switchPktT *packet, const ipIntT *ipInt, const ipLogIntT *logInt, uint32_t port,
                        uint32_t senderCheck)
{
    if (vrrp_g.enabled == 0 || packet == nullptr || ipInt == nullptr || logInt == nullptr ||
        packet->length < IP_ARP_PACKET_SIZE)
        return 0;
    const uint8_t *bytes = packet->data;
    const arpPacketT arp = arpDecode(bytes);
    if (senderCheck != 0) {
        // A packet from a Master's own address is an echo of the router or a
        // claim on its address: ARP drops it.
        const uint32_t virtualSender = vrrpArpSenderIsVirtual(bytes);
        if (arp.operation == IP_ARP_OP_REPLY || virtualSender != 0)
            return virtualSender;
    } else if (arp.operation == IP_ARP_OP_REPLY) {
        return 0;
    }
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        const vrrpVrT *vr = vrrp_g.vrTable[vrid];
        if (vr == nullptr || vr->state != VRRP_STATE_MASTER || vrrpAddressOwned(vr, arp.tpa) == 0 ||
            vrrpVrRunsOver(vr, ipInt->ifId) == 0)
            continue;
        vrrpArpProxyReply(bytes, ipInt, vrid, port);
        RequesterLearn(arp, ipInt, logInt, port);
        return 1;
    }
    return 0;
}
