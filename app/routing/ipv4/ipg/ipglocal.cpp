// Local delivery: a datagram for the router goes to its protocol by number;
// echo replies and the errors about trace-route probes go to the ping module.
#include "http.h"
#include "ip.h"
#include "ipg.h"
#include "ipgegp.h"
#include "ipghelp.h"
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipglocal.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "ospfpkt.h"
#include "pim.h"
#include "ping.h"
#include "rsvp.h"
#include "ssh.h"
#include "sys.h"
#include "tcp.h"
#include "telnet.h"
#include "trace.h"
#include "vrrp.h"

ipUdpCountersT ipUdpCounters_g{};

namespace {

constexpr uint32_t PROTO_ICMP_f = 1;
constexpr uint32_t PROTO_TCP_f = 6;
constexpr uint32_t PROTO_EGP_f = 8;
constexpr uint32_t PROTO_UDP_f = 17;
constexpr uint32_t PROTO_PIM_f = 103;

void Discard(switchPktT *packet, uint32_t *counter)
{
    ++*counter;
    monoAppBufferChainFree(packet);
}

// A virtual address adopted through VRRP answers only ping, SNMP and DNS,
// and takes TCP only for the management servers.
constexpr uint16_t ADOPTED_UDP_PORTS_f[] = {161, 53};

// The destination port of a UDP or TCP datagram in one buffer; 0 when the
// header is cut short.
uint16_t DestinationPort(const switchPktT *packet)
{
    const uint32_t header = ipHdrLength(packet->data);
    return packet->length >= header + 4 ? ipGet16(packet->data + header + 2) : 0;
}

bool AdoptedTaken(const switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    const uint16_t port = DestinationPort(packet);
    switch (ip[9]) {
    case PROTO_ICMP_f: {
        const uint32_t header = ipHdrLength(ip);
        return packet->length > header && (ip[header] == 0 || ip[header] == 8);
    }
    case PROTO_UDP_f:
        for (const uint16_t allowed : ADOPTED_UDP_PORTS_f)
            if (port == allowed)
                return true;
        return false;
    case PROTO_TCP_f:
        return port != 0 && (port == telnetListenPortGet() || port == sshServerPortGet() ||
                             httpServerPortCheck(port) != 0);
    default:
        return false;
    }
}

bool IsBroadcastOrMulticast(uint32_t address)
{
    return address == 0xFFFFFFFF || address == 0 || ipIsMulticast(address) ||
           ipAddressIsSubnetBroadcast(address) != 0;
}

// The ICMP checksum of the message (IP total length less the header) checks;
// a reassembled message may span several buffers.
bool IcmpChecks(const switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    return ipPktChainChecksum(packet, header, ipHdrTotal(ip) - header) == 0;
}

// An echo reply goes to the ping module: its identifier, the time since the
// send time in its first data word, its sequence number.
void EchoReplyTake(const uint8_t *icmp, uint32_t length)
{
    if (length < 12)
        return;
    pingEchoReplyProcess(ipGet16(icmp + 4), sysMicrosecondsGet() - ipGet32(icmp + 8), ipGet16(icmp + 6));
}

// An error about a datagram the router sent: a quoted UDP probe of a
// trace-route session goes to it, found by its source port. The quoted
// header and ports are read only when the error holds them.
void TraceErrorTake(const uint8_t *ip, const uint8_t *icmp, uint32_t length)
{
    constexpr uint32_t QUOTE_OFFSET = 8;
    constexpr uint32_t SESSION_PORT_BASE = 17050;
    constexpr uint32_t SESSION_PORT_STEP = 100;
    if (length < QUOTE_OFFSET + 20)
        return;
    const uint8_t *quoted = icmp + QUOTE_OFFSET;
    const uint32_t quotedHeader = ipHdrLength(quoted);
    if ((quoted[0] >> 4) != 4 || quotedHeader < 20 || quoted[9] != PROTO_UDP_f ||
        length < QUOTE_OFFSET + quotedHeader + 4)
        return;
    const uint16_t sourcePort = ipGet16(quoted + quotedHeader);
    const int32_t session = (static_cast<int32_t>(sourcePort) - static_cast<int32_t>(SESSION_PORT_BASE)) /
                            static_cast<int32_t>(SESSION_PORT_STEP);
    pingTraceReplyProcess(session, icmp[0], icmp[1], ipHdrSource(ip), sourcePort,
                          ipGet16(quoted + quotedHeader + 2));
}

// Echo and timestamp requests to a broadcast or group address are answered
// only with broadcast echo on: otherwise one request to a subnet's
// broadcast would have every router on it answer the (forged) sender.
bool EchoAnswered(const uint8_t *ip)
{
    return ipGlobal_g.broadcastEcho != 0 || !IsBroadcastOrMulticast(ipHdrDestination(ip));
}

void IcmpDeliver(switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t length = ipHdrTotal(ip) - header;
    ipgIcmpCountersT &icmp = ipIcmpCounters_g;
    ++icmp.inMsgs;
    if (length < 4 || !IcmpChecks(packet)) {
        ++icmp.inErrors;
        Discard(packet, &ipCounters_g.inDiscards);
        return;
    }
    const bool local = ipPktInfo(packet)->rxIpIndex == IP_INT_LOCAL_INDEX;
    uint32_t reply = 0xFF;
    switch (ip[header]) {
    case 0:
        ++icmp.inEchoReps;
        EchoReplyTake(ip + header, length);
        break;
    case 3:
        ++icmp.inDestUnreachs;
        ++ipCounters_g.inDelivers;
        TraceErrorTake(ip, ip + header, length);
        break;
    case 4: ++icmp.inSrcQuenchs; break;
    case 5: ++icmp.inRedirects; break;
    case 8:
        ++icmp.inEchos;
        if (ipGlobal_g.echoReply != 0 && EchoAnswered(ip)) {
            ++ipCounters_g.inDelivers;
            reply = 0;
        }
        break;
    case 11:
        ++icmp.inTimeExcds;
        ++ipCounters_g.inDelivers;
        TraceErrorTake(ip, ip + header, length);
        break;
    case 12: ++icmp.inParamProbs; break;
    case 13:
        ++icmp.inTimestamps;
        if (EchoAnswered(ip)) {
            ++ipCounters_g.inDelivers;
            reply = local ? 0xFF : 14;
        }
        break;
    case 14: ++icmp.inTimestampReps; break;
    case 17:
        ++icmp.inAddrMasks;
        if (ipGlobal_g.maskReply != 0) {
            ++ipCounters_g.inDelivers;
            reply = local ? 0xFF : 18;
        }
        break;
    case 18: ++icmp.inAddrMaskReps; break;
    default: break;
    }
    if (reply != 0xFF && ipgIcmpReplySend(packet, reply) != 0)
        return;
    monoAppBufferChainFree(packet);
}

// RSVP's own: protocol 46 or UDP to its port.
bool RsvpMessage(const switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    return ip[9] == RSVP_PROTOCOL || (ip[9] == PROTO_UDP_f && DestinationPort(packet) == RSVP_UDP_PORT);
}

// The UDP datagram goes to a port of the UDP helper, whose result says
// whether it passed the datagram on.
bool HelperPort(const switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    if (packet->length < header + 4)
        return false;
    const ipUdpPortT *registration = ipUdpPortFind(ipGet16(ip + header + 2));
    return registration != nullptr && registration->receive == ipgHelperForward;
}

}  // namespace

void ipDeliverLocal(switchPktT *packet, uint32_t l2Class, uint32_t *doNotForward)
{
    if (doNotForward != nullptr)
        *doNotForward = 0;
    const uint8_t *ip = packet->data;
    const uint32_t destination = ipHdrDestination(ip);
    // The protocols read the datagram in one buffer.
    if (packet->nextBuffer != nullptr) {
        Discard(packet, &ipCounters_g.inDiscards);
        return;
    }
    if (ipHdrMoreFragments(ip) || ipHdrFragOffset(ip) != 0) {
        packet = ipReasmAdd(packet);
        if (packet == nullptr)
            return;
        ip = packet->data;
    }
    // A unicast datagram in a link broadcast is taken only when it names one
    // of the router's addresses or subnet broadcasts (UDP goes by its port).
    if (l2Class == IP_L2_BROADCAST && destination != 0xFFFFFFFF && !ipIsMulticast(destination) &&
        ip[9] != PROTO_UDP_f && ipAddressIsOwn(destination) == 0 && ipAddressIsSubnetBroadcast(destination) == 0) {
        Discard(packet, &ipCounters_g.inDiscards);
        return;
    }
    if (ipPktInfo(packet)->addrClass == IP_CLASS_VRRP && !AdoptedTaken(packet)) {
        Discard(packet, &ipCounters_g.inDiscards);
        return;
    }
    // A message RSVP sent or passed on itself never goes back to it (one
    // to a group or a broadcast address would otherwise be passed on and
    // come back for ever); RSVP clears the mark of one it sends itself.
    if ((ipPktInfo(packet)->flags & RSVP_PKT_ORIGINATED) != 0 && RsvpMessage(packet)) {
        Discard(packet, &ipCounters_g.inDiscards);
        return;
    }
    switch (ip[9]) {
    case PROTO_ICMP_f:
        IcmpDeliver(packet);
        return;
    case VRRP_PROTOCOL: {
        ++ipCounters_g.inDelivers;
        vrrpReceive(packet, ipPktInfo(packet)->rxIpIndex);
        return;
    }
    case RSVP_PROTOCOL: {
        // RSVP keeps the packet. The switch's interfaces have no circuits:
        // the low byte of an arrival is 0, as it is where RSVP classifies.
        ++ipCounters_g.inDelivers;
        const ipPktInfoT *info = ipPktInfo(packet);
        rsvpPacketReceive(packet, info->rxIpIndex, info->rxLogInt, 0);
        return;
    }
    case PROTO_TCP_f: {
        const uint32_t source = ipHdrSource(ip);
        if (IsBroadcastOrMulticast(destination) || source == 0xFFFFFFFF || source == 0 || ipIsMulticast(source)) {
            Discard(packet, &ipCounters_g.inDiscards);
            return;
        }
        ++ipCounters_g.inDelivers;
        tcpInputEnqueue(packet);
        return;
    }
    case IP_PROTOCOL_IGMP: {
        // IGMP reads the datagram and leaves it to be freed here.
        ++ipCounters_g.inDelivers;
        const ipPktInfoT *info = ipPktInfo(packet);
        const ipIntT *ipInt = ipIntGet(info->rxIpIndex);
        const bool vlan = ipInt != nullptr && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN;
        const int32_t port = vlan ? static_cast<int32_t>(info->rxPort) : IGMP_PORT_NONE;
        igmpReceive(packet, info->rxIpIndex, info->rxLogInt, port);
        monoAppBufferChainFree(packet);
        return;
    }
    case PROTO_PIM_f: {
        // PIM takes the datagram over.
        ++ipCounters_g.inDelivers;
        const ipPktInfoT *info = ipPktInfo(packet);
        pim4RxPacket(packet, info->rxIpIndex, info->rxLogInt, info->rxPort);
        return;
    }
    case PROTO_EGP_f: {
        ++ipCounters_g.inDelivers;
        ++ipEgpCounters_g.inMsgs;
        const ipPktInfoT *info = ipPktInfo(packet);
        ipEgpReceive(ip, packet->length, info->rxIpIndex, info->rxLogInt, info->rxPort);
        monoAppBufferChainFree(packet);
        return;
    }
    case OSPF_IP_PROTOCOL: {
        // OSPF takes a reassembled datagram as the chain of buffers it came in.
        ++ipCounters_g.inDelivers;
        const ipPktInfoT *info = ipPktInfo(packet);
        ospfPktEnqueue(packet, info->rxIpIndex, info->rxLogInt);
        return;
    }
    case PROTO_UDP_f: {
        // Broadcasts and multicasts never draw a port unreachable.
        const ipPktInfoT *info = ipPktInfo(packet);
        const bool broadcast = IsBroadcastOrMulticast(destination);
        const bool helped = broadcast && HelperPort(packet);
        uint32_t forwarded = 0;
        // The receivers read the arrival switch port from the packet's information.
        ipUdpReceive(packet, info->rxIpIndex, info->rxLogInt, packet, broadcast ? 1 : 0, &forwarded);
        if (doNotForward != nullptr && helped && forwarded != 0)
            *doNotForward = 1;
        return;
    }
    default:
        Discard(packet, &ipCounters_g.inUnknownProtos);
        return;
    }
}

uint32_t ipInDeliversGet()
{
    return ipCounters_g.inDelivers;
}

void ipInDeliversAdd()
{
    ++ipCounters_g.inDelivers;
}

uint32_t ipInUnknownProtosGet()
{
    return ipCounters_g.inUnknownProtos;
}
