// The data classifier on the forwarding path: a datagram about to leave by
// an interface where RSVP is enabled is matched to the traffic control
// reservation of its session on that interface, and is sent with the
// reserved transmit priority while its reservation's bytes in the current
// second stay within r. One session lookup and a walk of that session's
// reservations per datagram; nothing is allocated here.
#include "ipgbytes.h"
#include "ipgpktinfo.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;
constexpr uint8_t PROTOCOL_TCP_f = 6;
constexpr uint8_t PROTOCOL_UDP_f = 17;
constexpr uint32_t FLOW_CONFORMING_f = 0;  // rsvpFlowBytes_g: Flow 1
constexpr uint32_t FLOW_EXCESS_f = 1;      // Flow 2
constexpr uint32_t FLOW_OTHER_f = 2;       // Flow 3

// The fields of the datagram the classifier reads; false when the buffer
// does not hold an IPv4 header.
struct datagramT {
    uint32_t source;
    uint32_t destination;
    uint8_t protocol;
    uint16_t sourcePort;
    uint16_t destPort;
};

bool Decode(const switchPktT *packet, datagramT *datagram)
{
    const uint8_t *ip = packet->data;
    if (ip == nullptr || packet->length < IP_HEADER_MIN_f)
        return false;
    const uint32_t headerLength = (ip[0] & 0x0F) * 4u;
    if (headerLength < IP_HEADER_MIN_f || headerLength > packet->length)
        return false;
    datagram->source = ipGet32(ip + 12);
    datagram->destination = ipGet32(ip + 16);
    datagram->protocol = ip[9];
    datagram->sourcePort = 0;
    datagram->destPort = 0;
    // Only a first fragment carries the ports.
    const bool firstFragment = (ipGet16(ip + 6) & 0x1FFF) == 0;
    if ((datagram->protocol == PROTOCOL_TCP_f || datagram->protocol == PROTOCOL_UDP_f) && firstFragment &&
        headerLength + 4 <= packet->length) {
        datagram->sourcePort = ipGet16(ip + headerLength);
        datagram->destPort = ipGet16(ip + headerLength + 2);
    }
    return true;
}

// A filter holds the sender when the addresses are equal and the ports are
// equal or either is 0, as senders are matched everywhere.
bool FilterHolds(utlListT filters, uint32_t address, uint16_t port)
{
    utlListIterT it{};
    utlListIterInit(&it, filters);
    while (utlListIterValid(&it)) {
        const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterGet(&it));
        if (filter->address == address && (filter->port == port || filter->port == 0 || port == 0))
            return true;
    }
    return false;
}

// The reservation on the interface that covers the sender (on a VLAN
// interface the low byte names a port: the Resv's arrival port need not be
// the one the route gives).
rsvpTcStateT *Reservation(const rsvpSessionT *session, rsvpIfCodeT ifCode, const datagramT &datagram)
{
    utlListIterT it{};
    utlListIterInit(&it, session->tcList);
    while (utlListIterValid(&it)) {
        auto *tc = reinterpret_cast<rsvpTcStateT *>(utlListIterGet(&it));
        if (rsvpIfCodeSame(tc->outIfCode, ifCode) != 0 &&
            (tc->style == RSVP_STYLE_WF || FilterHolds(tc->filterList, datagram.source, datagram.sourcePort)))
            return tc;
    }
    return nullptr;
}

uint32_t Add(uint32_t counter, uint32_t bytes)
{
    return counter > UINT32_MAX - bytes ? UINT32_MAX : counter + bytes;
}

void Count(uint32_t flow, uint32_t bytes)
{
    rsvpFlowBytes_g[flow] = Add(rsvpFlowBytes_g[flow], bytes);
}

// Within r in the current second: counted in the window and prioritised
// (the packet that crosses r still is); else it is excess. Only a
// reservation the interface admitted covers its data: one made while RSVP
// was off there and refused when it was enabled holds no bandwidth.
void Police(switchPktT *packet, rsvpTcStateT *tc)
{
    rsvpTokenBucketT bucket{};
    if (tc->admitted == 0 || tc->flowspec == nullptr ||
        rsvpTokenBucketGet(tc->flowspec->body, tc->flowspec->length, &bucket) == 0) {
        Count(FLOW_OTHER_f, packet->length);
        return;
    }
    if (static_cast<double>(bucket.r) > static_cast<double>(tc->windowBytes)) {
        tc->windowBytes = Add(tc->windowBytes, packet->length);
        Count(FLOW_CONFORMING_f, packet->length);
        ipPktInfo(packet)->priority = RSVP_PRIORITY_RESERVED;
        return;
    }
    Count(FLOW_EXCESS_f, packet->length);
}

}  // namespace

uint32_t rsvpPacketClassify(switchPktT *packet, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t low)
{
    if (rsvpEnabled_g == 0 || ipIntIndex >= RSVP_IF_TABLE_SIZE)
        return 0;
    const rsvpInterfaceT &iface = rsvpIfTable_g[ipIntIndex];
    if (iface.inUse == 0 || iface.enabled == 0)
        return 0;
    datagramT datagram{};
    if (!Decode(packet, &datagram))
        return 0;
    const rsvpSessionT *session = rsvpSessionFind(datagram.destination, datagram.protocol, datagram.destPort);
    rsvpTcStateT *tc =
        session != nullptr ? Reservation(session, rsvpIfCode(ipIntIndex, logIntNumber, low), datagram) : nullptr;
    if (tc != nullptr)
        Police(packet, tc);
    else
        Count(FLOW_OTHER_f, packet->length);
    if (rsvpProxyEnabled_g != 0)
        rsvpProxyPathMatch(packet->data, datagram.destPort, datagram.sourcePort);
    return 1;
}
