// Transmission of the messages RSVP builds: a message is put together in a
// pool buffer behind room for its IPv4 (and UDP) header, completed with its
// length, Send_TTL and checksum, and sent raw (protocol 46) and, on an
// interface that asks for it, also as a UDP-encapsulated copy. A message to
// one of the router's own addresses goes through the IP receive queue so
// that the router's own RSVP receives it.
#include <cstring>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "rsvpint.h"

namespace {

// Room in front of the IPv4 header for the link layer's header.
constexpr uint32_t LINK_ROOM_f = 100;
constexpr uint32_t IP_PROTOCOL_UDP_f = 17;
constexpr uint32_t UDP_ALERT_TTL_f = 1;
constexpr uint32_t RSVP_LENGTH_MAX_f = 0xFFFF;

uint32_t *outCounter_f(uint8_t type)
{
    rsvpCountersT &c = rsvpCounters_g;
    switch (type) {
    case RSVP_MSG_PATH: return &c.outPath;
    case RSVP_MSG_RESV: return &c.outResv;
    case RSVP_MSG_PATH_ERR: return &c.outPathErr;
    case RSVP_MSG_RESV_ERR: return &c.outResvErr;
    case RSVP_MSG_PATH_TEAR: return &c.outPathTear;
    case RSVP_MSG_RESV_TEAR: return &c.outResvTear;
    case RSVP_MSG_RESV_CONF: return &c.outResvConf;
    default: return nullptr;
    }
}

uint32_t sourceFor_f(uint32_t destination, uint32_t source)
{
    if (source == 0 && ipSourceAddressGet(destination, 0, &source) == 0)
        return 0;
    return source;
}

// Steps 4 and 5: marked, stamped with the outgoing interface and priority,
// debug-printed, then in through the receive queue or out through IP
// output. The message header (for the debug line and the counter) lies
// `offset` bytes behind the IPv4 header. Consumes the packet.
uint32_t deliver_f(switchPktT *packet, uint32_t destination, rsvpIfCodeT outIfCode, uint32_t offset, uint32_t udp)
{
    const uint8_t *ip = packet->data;
    const uint8_t *rsvp = ip + offset;
    ipPktInfoT *info = ipPktInfo(packet);
    info->flags |= RSVP_PKT_ORIGINATED | IP_PKT_OWN;
    info->rxIpIndex = IP_INT_LOCAL_INDEX;
    if (outIfCode != 0 && !rsvpIfCodeIsLocal(outIfCode)) {
        info->txIpIndex = rsvpIfCodeIndex(outIfCode);
        info->txLogInt = outIfCode >> 8 & 0xFF;
    }
    info->priority = RSVP_PRIORITY_MESSAGE;
    packet->totalLength = packet->length;
    rsvpDebugPacket("Tx", ip, rsvp, udp, outIfCode);
    uint32_t *counter = udp == 0 ? outCounter_f(rsvp[1]) : nullptr;
    if (ipAddressIsOwn(destination) != 0) {
        info->flags &= ~RSVP_PKT_ORIGINATED;
        info->rxLogInt = 0;
        ipRxEnqueue(packet, IP_INT_LOCAL_INDEX, 0, IP_L2_UNICAST);
    } else {
        const bool routed = ipIsMulticast(destination) ? ipLogIntGet(info->txIpIndex, info->txLogInt) != nullptr
                                                       : ipRouteLookup(destination, IP_TOS_ANY, 0) != nullptr;
        if (!routed) {
            monoAppBufferChainFree(packet);
            rsvpNoRoute(destination);
            return 0;
        }
        ipPacketOutput(packet, destination);
    }
    if (counter != nullptr)
        ++*counter;
    return 1;
}

// Step 3: the IPv4 header in front of the finished message, with the
// Router Alert option when asked; returns its length.
uint32_t ipHeaderPrepend_f(switchPktT *message, uint32_t destination, uint32_t source, uint32_t routerAlert,
                           uint32_t ttl)
{
    const uint32_t headerLength = routerAlert != 0 ? RSVP_IP_HEADER_ALERT_SIZE : RSVP_IP_HEADER_SIZE;
    message->data -= headerLength;
    message->length = static_cast<uint16_t>(message->length + headerLength);
    if (routerAlert != 0)
        ipHeaderBuildRouterAlert(message->data, message->length, RSVP_PROTOCOL, source, destination, 0, ttl);
    else
        ipHeaderBuild(message->data, message->length, RSVP_PROTOCOL, source, destination, 0, ttl);
    message->totalLength = message->length;
    return headerLength;
}

}  // namespace

switchPktT *rsvpMessageStart(uint8_t type)
{
    switchPktT *message = ipPktNew(LINK_ROOM_f + RSVP_IP_HEADER_ALERT_SIZE + RSVP_UDP_HEADER_SIZE);
    if (message == nullptr)
        return nullptr;
    uint8_t *header = message->data;
    std::memset(header, 0, RSVP_HEADER_SIZE);
    header[0] = RSVP_VERSION << 4;
    header[1] = type;
    message->length = RSVP_HEADER_SIZE;
    return message;
}

uint8_t *rsvpMessageTail(switchPktT *message, uint32_t length)
{
    if (message->length + length > RSVP_LENGTH_MAX_f || ipPktRoomFor(message, message->length + length) == 0)
        return nullptr;
    uint8_t *tail = message->data + message->length;
    message->length = static_cast<uint16_t>(message->length + length);
    return tail;
}

uint32_t rsvpObjAppend(switchPktT *message, uint8_t objectClass, uint8_t cType, const uint8_t *body,
                       uint32_t length)
{
    uint8_t *to = rsvpMessageTail(message, RSVP_OBJ_HEADER_SIZE + length);
    if (to == nullptr)
        return 0;
    rsvpObjHeaderPut(to, RSVP_OBJ_HEADER_SIZE + length, objectClass, cType);
    if (length != 0)
        std::memcpy(to + RSVP_OBJ_HEADER_SIZE, body, length);
    return 1;
}

void rsvpMessageFinish(switchPktT *message, uint32_t ttl)
{
    uint8_t *header = message->data;
    header[4] = static_cast<uint8_t>(ttl);
    header[5] = 0;
    ipPut16(header + 6, message->length);
    ipPut16(header + 2, 0);
    ipPut16(header + 2, static_cast<uint16_t>(~ipChecksumAdd(0, header, message->length)));
}

void rsvpMessageIpWrap(switchPktT *message, uint32_t destination, uint32_t source, uint32_t routerAlert,
                       uint32_t ttl)
{
    rsvpMessageFinish(message, ttl);
    ipHeaderPrepend_f(message, destination, source, routerAlert, ttl);
}

uint32_t rsvpPacketSend(switchPktT *packet, uint32_t destination, uint32_t source, rsvpIfCodeT outIfCode,
                        uint32_t routerAlert, uint32_t ttl)
{
    source = sourceFor_f(destination, source);
    rsvpMessageFinish(packet, ttl);
    if ((rsvpInterfaceEncapGet(outIfCode) & 1) != 0)
        rsvpPacketSendUdp(packet, destination, source, outIfCode, routerAlert, ttl);
    const uint32_t headerLength = ipHeaderPrepend_f(packet, destination, source, routerAlert, ttl);
    return deliver_f(packet, destination, outIfCode, headerLength, 0);
}

uint32_t rsvpPacketSendUdp(switchPktT *packet, uint32_t destination, uint32_t source, rsvpIfCodeT outIfCode,
                           uint32_t routerAlert, uint32_t ttl)
{
    const uint32_t rsvpLength = ipGet16(packet->data + 6);
    const uint32_t headerLength = routerAlert != 0 ? RSVP_IP_HEADER_ALERT_SIZE : RSVP_IP_HEADER_SIZE;
    const uint32_t total = headerLength + RSVP_UDP_HEADER_SIZE + rsvpLength;
    switchPktT *copy = ipPktNew(LINK_ROOM_f);
    if (copy == nullptr || ipPktRoomFor(copy, total) == 0 || rsvpLength > packet->length) {
        if (copy != nullptr)
            monoAppBufferChainFree(copy);
        return 0;
    }
    if (ipIsMulticast(destination))
        destination = RSVP_UDP_GROUP;
    uint8_t *ip = copy->data;
    uint8_t *udp = ip + headerLength;
    ipPut16(udp, RSVP_UDP_PORT_SOURCE);
    ipPut16(udp + 2, RSVP_UDP_PORT_SEND);
    ipPut16(udp + 4, rsvpLength + RSVP_UDP_HEADER_SIZE);
    ipPut16(udp + 6, 0);
    std::memcpy(udp + RSVP_UDP_HEADER_SIZE, packet->data, rsvpLength);
    source = sourceFor_f(destination, source);
    if (routerAlert != 0)
        ipHeaderBuildRouterAlert(ip, total, IP_PROTOCOL_UDP_f, source, destination, 0, UDP_ALERT_TTL_f);
    else
        ipHeaderBuild(ip, total, IP_PROTOCOL_UDP_f, source, destination, 0, ttl);
    copy->length = static_cast<uint16_t>(total);
    return deliver_f(copy, destination, outIfCode, headerLength + RSVP_UDP_HEADER_SIZE, 1);
}

rsvpIfCodeT rsvpRouteIfCode(uint32_t address, uint32_t *source)
{
    const ipRouteT *route = ipRouteLookup(address, IP_TOS_ANY, 0);
    if (route == nullptr) {
        if (source != nullptr)
            *source = 0;
        return 0;
    }
    if (source != nullptr) {
        *source = ipLogIntGetAddress(route->ipIntIndex, route->logIntNumber);
        if (*source == IP_ADDRESS_NONE)
            *source = sourceFor_f(address, 0);
    }
    // The switch's interfaces have no circuits: the low byte is 0, as in
    // every code the IP core hands RSVP.
    return rsvpIfCode(route->ipIntIndex, route->logIntNumber, 0);
}

rsvpIfCodeT rsvpHopRoute(uint32_t destination, uint32_t *source)
{
    if (source != nullptr)
        *source = 0;
    if (destination == 0)
        return 0;
    const rsvpIfCodeT outIfCode = rsvpRouteIfCode(destination, source);
    if (outIfCode == 0)
        rsvpNoRoute(destination);
    return outIfCode;
}

void rsvpNoRoute(uint32_t destination)
{
    ++rsvpCounters_g.errNoRoute;
    rsvpDebugPrint(RSVP_DEBUG_EVENT, "Pkt Tx Error, No Route to %I\r\n", destination, 0u);
}
