// The DHCP client's receive path on port 68: the checks every reply
// passes, in order, before the handler of its type; only the bytes that
// lie inside what was received are read.
#include <algorithm>

#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"

namespace {

using dhcpClientHandlerT = void (*)(const uint8_t *message, uint32_t udpLength, dhcpClientT *client);

// The UDP length that lies inside the datagram's IP total length (which
// the IP receive path has checked against the bytes received).
uint32_t udpLengthInside_f(const uint8_t *ipHeader)
{
    const uint32_t header = ipHdrLength(ipHeader);
    const uint32_t total = ipHdrTotal(ipHeader);
    return std::min(total > header ? total - header : 0, dhcpUdpLength(ipHeader + header));
}

// The key's switch port: 0 on a VLAN interface, else the arrival port.
uint32_t arrivalPort_f(uint32_t ipIntIndex, void *context)
{
    if (context == nullptr || ipIfIdType(ipIntGetIfId(ipIntIndex)) == IP_IF_TYPE_VLAN)
        return 0;
    return ipPktInfo(static_cast<switchPktT *>(context))->rxPort;
}

dhcpClientHandlerT handlerOf_f(uint32_t type)
{
    switch (type) {
    case DHCP_OFFER:
        return dhcpClientOfferProcess;
    case DHCP_ACK:
        return dhcpClientAckProcess;
    case DHCP_NAK:
        return dhcpClientNakProcess;
    default:
        return nullptr;
    }
}

}  // namespace

uint32_t dhcpClientReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context)
{
    ++dhcp_g.inMessages;
    if (dhcp_g.clientCount == 0)
        return 0;
    dhcpDebugPrint("DHCP Client - received pkt %x\r\n", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ipHeader)),
                   8u);
    const uint8_t *udp = ipHeader + ipHdrLength(ipHeader);
    const uint32_t udpLength = dhcpUdpLength(udp);
    if (udpLength < IP_UDP_HEADER_SIZE || udpLength > DHCP_UDP_LENGTH_MAX) {
        dhcpDebugPrint("DHCP Client - rejected, bad packet length %u\r\n", udpLength);
        return 0;
    }
    const uint32_t inside = udpLengthInside_f(ipHeader);
    const uint8_t *message = dhcpUdpMessage(udp);
    const uint32_t op = inside > IP_UDP_HEADER_SIZE ? message[DHCP_OFF_OP] : 0;
    if (op != DHCP_OP_REPLY) {
        dhcpDebugPrint("DHCP Client - rejected, bad message op %u\r\n", op);
        return 0;
    }
    // An option found lies inside the options area, so the fixed part and
    // the cookie are there too.
    uint32_t length = 0;
    const uint8_t *value = dhcpOptionValueGet(message, inside, DHCP_OPT_MESSAGE_TYPE, &length);
    if (value == nullptr)
        return 0;
    const uint32_t cookie = dhcpMessageWord(message, DHCP_OFF_COOKIE);
    if (cookie != DHCP_MAGIC_COOKIE && cookie != 0) {
        dhcpDebugPrint("DHCP - rejected, bad magic cookie\r\n");
        return 0;
    }
    ++dhcp_g.inDhcp;
    const uint32_t type = length >= 1 ? value[0] : 0;
    const dhcpClientHandlerT handler = handlerOf_f(type);
    if (handler == nullptr) {
        dhcpDebugPrint("DHCP Client - rejected, bad DHCP operation %u\r\n", type);
        return 0;
    }
    dhcpClientT *client = dhcpClientFind(ipIntIndex, logIntNumber, arrivalPort_f(ipIntIndex, context));
    if (client == nullptr) {
        dhcpDebugPrint("DHCP Client - client structure not found\r\n");
        return 0;
    }
    const uint32_t xid = dhcpMessageWord(message, DHCP_OFF_XID);
    if (xid != client->xid) {
        dhcpDebugPrint("DHCP Client - xid field does not match %x %x\r\n", xid, 8u, client->xid, 8u);
        return 0;
    }
    handler(message, inside, client);
    return 0;
}
