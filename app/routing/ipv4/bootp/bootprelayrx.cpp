// The relay's receive callback of UDP port 67: the datagram's length, op
// and hops checks, then the message copied into a buffer of the relay's
// own, large enough for the longest message one datagram carries, where
// the request or reply half changes it and sends it on.
#include <algorithm>
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "mono.h"

namespace {

// The UDP datagram's bytes that were received: the IP length less the IP
// header, and no more than the packet holds when the header lies in it.
uint32_t receivedUdpBytes_f(const uint8_t *ipHeader, const void *context)
{
    const uint32_t header = (ipHeader[0] & 0x0F) * 4u;
    const uint32_t total = ipGet16(ipHeader + 2);
    if (header < IP_HEADER_SIZE || total < header)
        return 0;
    uint32_t received = total - header;
    if (context != nullptr) {
        const auto *packet = static_cast<const switchPktT *>(context);
        if (ipHeader >= packet->data && ipHeader < packet->data + packet->length) {
            const auto held = static_cast<uint32_t>(packet->data + packet->length - ipHeader);
            received = held < header ? 0 : std::min(received, held - header);
        }
    }
    return received;
}

// The message passes when it is long enough for its kind, a request or a
// reply, and has not gone through more relays than allowed. One longer
// than the 1472 bytes of UDP data a datagram carries is dropped too: the
// relay could not send it on (ipUdpSendPkt refuses it).
bool messagePasses_f(const uint8_t *message, uint32_t length)
{
    const bool dhcp = dhcpOptionFind(message, length + IP_UDP_HEADER_SIZE, DHCP_OPT_MESSAGE_TYPE) != nullptr;
    if (length < (dhcp ? BOOTP_DHCP_MESSAGE_MIN : BOOTP_MESSAGE_MIN) || length > IP_UDP_DATA_MAX)
        return false;
    const uint8_t op = message[DHCP_OFF_OP];
    return (op == DHCP_OP_REQUEST || op == DHCP_OP_REPLY) && message[DHCP_OFF_HOPS] <= bootp_g.maxHops;
}

}  // namespace

uint32_t bootpRelaySend(uint8_t **buffer, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                        uint32_t length, uint32_t checksum, const ipLogIntT *logInt)
{
    if (ipUdpSendPkt(*buffer, destination, sourcePort, destinationPort, length, checksum, logInt, nullptr) == 0) {
        *buffer = nullptr;  // UDP gave it back
        return 0;
    }
    ++bootp_g.counters.outPackets;
    return 1;
}

uint32_t bootpRelayReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context)
{
    const auto tag = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ipHeader));
    const absPortNumT port =
        context != nullptr ? ipPktInfo(static_cast<const switchPktT *>(context))->rxPort : SWITCH_PORT_NONE;
    bootpTrace("\r\n");
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Processing packet (port %P)\r\n", tag, 8u, switchPortGetDisplayNum(port));
    ++bootp_g.counters.inPackets;
    const uint32_t received = receivedUdpBytes_f(ipHeader, context);
    const uint8_t *udp = ipHeader + (ipHeader[0] & 0x0F) * 4u;
    const uint32_t udpLength = received >= IP_UDP_HEADER_SIZE ? ipGet16(udp + 4) : 0;
    // The message is what the UDP length gives, never more than arrived.
    if (udpLength < IP_UDP_HEADER_SIZE || udpLength > received ||
        !messagePasses_f(udp + IP_UDP_HEADER_SIZE, udpLength - IP_UDP_HEADER_SIZE)) {
        ++bootp_g.counters.inRejects;
        return 0;
    }
    const uint32_t length = udpLength - IP_UDP_HEADER_SIZE;
    // The message passed the checks: it counts as a request or a reply
    // even when no buffer is free for it.
    const bool request = udp[IP_UDP_HEADER_SIZE + DHCP_OFF_OP] == DHCP_OP_REQUEST;
    if (request)
        ++bootp_g.counters.inRequests;
    else
        ++bootp_g.counters.inReplies;
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr) {
        ++bootp_g.counters.inRejects;
        return 0;
    }
    std::memcpy(buffer + IP_UDP_DATA_OFFSET, udp + IP_UDP_HEADER_SIZE, length);
    const uint32_t checksum = ipGet16(udp + 6) != 0 ? IP_UDP_FLAG_CHECKSUM : 0;
    const uint32_t relayed = request
                                 ? bootpRelayRequest(tag, &buffer, length, ipIntIndex, logIntNumber, port, checksum)
                                 : bootpRelayReply(tag, &buffer, length, ipGet32(ipHeader + 12), checksum);
    if (relayed == 0)
        ++bootp_g.counters.inRejects;
    if (buffer != nullptr)
        monoAppBufferFree(buffer);
    return 0;
}
