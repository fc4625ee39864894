// ARP receive: the checks of a received packet, the answers and the learning.
#include "eth.h"
#include "ip.h"
#include "ipgarppkt.h"
#include "ipgfwd.h"
#include "ipgutl.h"
#include "log.h"
#include "mono.h"

namespace {

constexpr uint32_t PROTOCOL_STATIC = 2;
constexpr uint32_t LOGINT_MAX = 16;

// What the checks found out about a packet.
struct arpRxT {
    switchPktT *packet;
    arpPacketT arp;
    const uint8_t *bytes;
    uint32_t ifIndex;
    absPortNumT port;
    ipIntT *ipInt;
    ipLogIntT *sender;     // the logical interface whose subnet holds spa
    ipLogIntT *target;     // a logical interface whose address is tpa
    bool answered;         // by a local interface
    bool requestCounted;
    bool gratuitous;
    bool debugClosed;      // the debug line of the packet has its end
};

void Drop(arpRxT &rx)
{
    if (!rx.debugClosed)
        arpDebug("\r\n");
    monoAppBufferChainFree(rx.packet);
}

void Discard(arpRxT &rx, const char *format, uint32_t a = 0, uint32_t b = 0)
{
    ++ipArpCounters_g.arpRxDiscPkts;
    arpDebug(format, a, b);
    rx.debugClosed = true;
    monoAppBufferChainFree(rx.packet);
}

void SpoofLog(const arpRxT &rx)
{
    logTextGenerate(1,
                    rx.arp.operation == IP_ARP_OP_REQUEST ? "IP, ARP [request] ignoring spoofed address %I from %E\r\n"
                                                          : "IP, ARP [reply] ignoring spoofed address %I from %E\r\n",
                    rx.arp.spa, 0u, rx.arp.sha);
}

// The sender's subnet among the interface's logical interfaces; false when
// the packet was discarded.
bool SubnetCheck(arpRxT &rx)
{
    for (uint32_t n = 0; n < LOGINT_MAX; ++n) {
        ipLogIntT *logInt = arpLogIntGet(rx.ifIndex, n);
        if (logInt == nullptr)
            continue;
        const uint32_t address = logInt->address;
        const uint32_t mask = logInt->mask;
        const uint32_t network = address & mask;
        const uint32_t broadcast = address | ~mask;
        if (rx.arp.spa == network) {
            Discard(rx, "discarded, network source IP address\r\n");
            return false;
        }
        if (rx.arp.spa == broadcast) {
            Discard(rx, "discarded, broadcast source IP address\r\n");
            return false;
        }
        if (rx.arp.spa == address) {
            // Someone claims the router's address: the log hears of it whatever the debug setting.
            SpoofLog(rx);
            Discard(rx, "discarded, spoofed source IP address\r\n");
            return false;
        }
        if (rx.arp.spa > network && rx.arp.spa < broadcast) {
            rx.sender = logInt;
            break;
        }
        if (rx.arp.tpa == address)
            rx.target = logInt;
    }
    return true;
}

void AnswerLocal(arpRxT &rx)
{
    for (uint32_t n = 1; n <= IP_ARP_LOCAL_LOGINT_MAX; ++n) {
        const ipLogIntT *local = arpLogIntGet(IP_ARP_LOCAL_INT, n);
        if (local != nullptr && local->address == rx.arp.tpa) {
            ipArpSendReply(rx.bytes, rx.ifIndex, rx.port);
            rx.answered = true;
        }
    }
}

bool TpaOnSubnet(const arpRxT &rx)
{
    for (uint32_t n = 0; n < LOGINT_MAX; ++n) {
        const ipLogIntT *logInt = arpLogIntGet(rx.ifIndex, n);
        if (logInt != nullptr &&
            (rx.arp.tpa & logInt->mask) == (logInt->address & logInt->mask))
            return true;
    }
    return false;
}

// Learning from a request or a gratuitous reply, and the entry.
void Learn(arpRxT &rx, bool fromRequest)
{
    if (fromRequest) {
        if (rx.arp.spa == rx.sender->address) {
            SpoofLog(rx);
            Drop(rx);
            return;
        }
        if (arpSenderLearnable(rx.arp.spa) == 0 || arpStackRepresentativeElsewhere(rx.ipInt, rx.port)) {
            if (rx.arp.spa == 0) {
                arpDebug("ARP DEBUG: Src Address = 0.0.0.0. ARP cache not updated.\r\n");
                rx.debugClosed = true;
            }
            Drop(rx);
            return;
        }
    }
    const uint32_t number = rx.sender->number;
    if (arpIdIsEth(arpIntId(rx.ipInt))) {
        ipArpAdd(rx.arp.sha, rx.arp.spa, rx.ifIndex, number, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_DYNAMIC,
                 IP_ARP_NO_PORT, IP_ARP_ADD_NO_HW);
    } else {
        ipArpEntryT *entry = ipArpAdd(rx.arp.sha, rx.arp.spa, rx.ifIndex, number, IP_ARP_HW_SWITCH_PORT,
                                      IP_ARP_TYPE_DYNAMIC, rx.port, IP_ARP_ADD_NO_REPROGRAM);
        ipArpPendingResolved(rx.arp.spa, rx.arp.sha, rx.ifIndex, rx.port, entry, 0, rx.sender);
        ipArpWaitNeighbourResolved(rx.arp.spa, rx.arp.sha, rx.ifIndex, rx.sender, rx.port);
    }
    Drop(rx);
}

void Request(arpRxT &rx)
{
    if (rx.sender->enabled == 0) {
        Discard(rx, "ignored, interface is disabled.\r\n");
        return;
    }
    if (!rx.requestCounted)
        ++ipArpCounters_g.arpRxReqPkts;
    if (vrrpArpReceive(rx.packet, rx.ipInt, rx.sender, rx.port, rx.gratuitous ? 1 : 0) != 0) {
        Discard(rx, "ignored, handled by VRRP\r\n");
        return;
    }
    if (!rx.answered) {
        for (uint32_t n = 0; n < LOGINT_MAX; ++n) {
            const ipLogIntT *logInt = arpLogIntGet(rx.ifIndex, n);
            if (logInt == nullptr || logInt->address != rx.arp.tpa)
                continue;
            if (logInt->enabled == 0) {
                Discard(rx, "ignored, interface is disabled.\r\n");
                return;
            }
            ipArpSendReply(rx.bytes, rx.ifIndex, rx.port);
            Learn(rx, true);
            return;
        }
    }
    const uint32_t proxy = rx.ipInt->proxyArp;
    if (proxy != 0) {
        ipArpRouteViewT route{};
        if (arpRouteView(arpRouteLookup(rx.arp.tpa), &route) && route.ifIndex != rx.ifIndex &&
            (route.destination != 0 || proxy == 2)) {
            const uint32_t id = arpIntId(rx.ipInt);
            const uint32_t router = vrrpIsEnabled() != 0 ? vrrpMasterFind(0, arpIdNumber(id), ipIfIdType(id) << 8) : 0;
            if (router != 0) {
                ++ipArpCounters_g.arpRxDiscPkts;
                vrrpArpProxyReply(rx.bytes, rx.ipInt, router, rx.port);
                arpDebug("ignored, Proxy ARP handled by VRRP\r\n");
                rx.debugClosed = true;
                Drop(rx);
                return;
            }
            ipArpSendReply(rx.bytes, rx.ifIndex, rx.port);
        }
    }
    if (rx.gratuitous || TpaOnSubnet(rx)) {
        Learn(rx, true);
        return;
    }
    Drop(rx);
}

void Reply(arpRxT &rx)
{
    ++ipArpCounters_g.arpRxRespPkts;
    if (rx.arp.spa == rx.sender->address) {
        SpoofLog(rx);
        Drop(rx);
        return;
    }
    if (!rx.gratuitous) {
        // Only what waits for the sender is completed: an unsolicited reply makes no entry.
        ipArpPendingResolved(rx.arp.spa, rx.arp.sha, rx.ifIndex, rx.port, nullptr, 1, rx.sender);
        ipArpWaitNeighbourResolved(rx.arp.spa, rx.arp.sha, rx.ifIndex, rx.sender, rx.port);
        Drop(rx);
        return;
    }
    if (vrrpArpReceive(rx.packet, rx.ipInt, rx.sender, rx.port, 1) != 0) {
        Discard(rx, "ignored, handled by VRRP\r\n");
        return;
    }
    Learn(rx, false);
}

}  // namespace

uint32_t arpSenderLearnable(uint32_t spa)
{
    return spa != 0 && ipAddressIsOwn(spa) == 0 ? 1 : 0;
}

void ipArpReceive(switchPktT *packet, uint32_t ifIndex, absPortNumT port)
{
    ++ipArpCounters_g.arpRxPkts;
    arpRxT rx{};
    rx.packet = packet;
    rx.ifIndex = ifIndex;
    rx.port = port;
    rx.debugClosed = true;
    rx.ipInt = arpIntGet(ifIndex);
    if (packet->length < IP_ARP_PACKET_SIZE || rx.ipInt == nullptr) {
        Discard(rx, "<< arp: discarded, (length=%u)\r\n", packet->length);
        return;
    }
    rx.bytes = packet->data;
    rx.arp = arpDecode(packet->data);
    const arpPacketT &arp = rx.arp;
    if (arp.protocolType != IP_ARP_PTYPE_IPV4 || arp.hardwareType != IP_ARP_HTYPE_ETHERNET) {
        Discard(rx, "<< arp: discarded, (prot=%u hwtype=%u)\r\n", arp.protocolType, arp.hardwareType);
        return;
    }
    if (arp.hardwareLength != IP_ARP_HLEN || arp.protocolLength != IP_ARP_PLEN) {
        Discard(rx, "<< arp: discarded, (hdwrLen=%u protLen=%u)\r\n", arp.hardwareLength, arp.protocolLength);
        return;
    }
    if (arp.operation != IP_ARP_OP_REQUEST && arp.operation != IP_ARP_OP_REPLY) {
        Discard(rx, "<< arp: discarded, (opcode=%u)\r\n", arp.operation);
        return;
    }
    arpDebug("<< %s: %E(%I) <- %E(%I) : \r\n", arp.operation == IP_ARP_OP_REQUEST ? "Req" : "Rep", arp.tha,
             arp.tpa, 0u, arp.sha, arp.spa, 0u);
    if (arp.spa == IP_ADDRESS_BROADCAST) {
        Discard(rx, "discarded, illegal source IP address\r\n");
        return;
    }
    // No host has a broadcast, group or zero address; an entry made from
    // one would cut the real owner of spa off.
    const bool groupSender = (arp.sha[0] & 1) != 0;
    if (std::memcmp(arp.sha, IP_ARP_BROADCAST_MAC, 6) == 0 || std::memcmp(arp.sha, IP_ARP_ZERO_MAC, 6) == 0 ||
        (groupSender && ipMacDisparityEnabled() == 0)) {
        Discard(rx, "discarded, illegal source MAC address\r\n");
        return;
    }
    const bool vlan = arpIdIsVlan(arpIntId(rx.ipInt));
    if (vlan && (switchPortIsEnabled(port) == 0 || switchPortIsLinkUp(port) == 0)) {
        Discard(rx, "discarded, illegal ingress port\r\n");
        return;
    }
    if (!SubnetCheck(rx))
        return;
    AnswerLocal(rx);
    rx.debugClosed = false;
    if (rx.sender == nullptr && arp.operation == IP_ARP_OP_REQUEST) {
        ipArpRouteViewT route{};
        const bool onLink = arpRouteView(arpRouteLookup(arp.spa), &route) && route.ifIndex == ifIndex &&
                            route.destination != 0 && route.nextHop == 0 && route.protocol == PROTOCOL_STATIC;
        if (!onLink) {
            ++ipArpCounters_g.arpRxReqPkts;
            rx.requestCounted = true;
            if (rx.target != nullptr) {
                ipArpSendReply(rx.bytes, ifIndex, port);
                Drop(rx);
                return;
            }
            if (rx.ipInt->proxyArp == 0) {
                Discard(rx, "ignored, indirect request w/ no matching int.\r\n");
                return;
            }
        }
    }
    if (rx.ipInt->gratuitousArp != 0 && (arp.tpa == IP_ADDRESS_BROADCAST || arp.tpa == 0 || arp.tpa == arp.spa)) {
        if (rx.sender == nullptr) {
            Discard(rx, "ignored, gratuitous ARP received on wrong interface.\r\n");
            return;
        }
        arpDebug("<< gratuitous ARP received\r\n");
        rx.gratuitous = true;
    } else if (rx.sender == nullptr) {
        rx.sender = ipLogIntPrimaryGet(rx.ipInt);
    }
    if (rx.sender == nullptr) {
        Drop(rx);
        return;
    }
    if (arp.operation == IP_ARP_OP_REQUEST)
        Request(rx);
    else
        Reply(rx);
}

void ipArpVlanReceive(switchPktT *chain, absPortNumT port)
{
    while (chain != nullptr) {
        switchPktT *packet = chain;
        chain = chain->next;
        packet->next = nullptr;
        if (monoAppBufferFreeCountGet() < monoAppBufferLevel2Get()) {
            monoAppBufferChainFree(packet);
            continue;
        }
        // The VLAN layer delivers frames without their link header.
        ipArpReceive(packet, packet->ifWord, port);
    }
}

void ipArpEthReceive(switchPktT *packet)
{
    const ethPktInfoT *info = ethPktInfo(packet);
    const ethInstanceT *eth = ethInstanceGet(info->unit);
    const ethProtocolSlotT *slot = eth != nullptr && info->slot < ETH_SLOT_COUNT ? eth->slots[info->slot] : nullptr;
    if (slot != nullptr && slot->buildHeader == 0)
        arpLinkHeaderStrip(packet);
    ipArpReceive(packet, info->userWord, 0);
}
