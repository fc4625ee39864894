// The server's start and stop, and the checks every message received on
// port 67 passes before it reaches the handler of its type.
#include "bootp.h"
#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgpktinfo.h"
#include "ipgutl.h"
#include "utlmsg.h"

namespace {

constexpr const char *PORT_OWNER_f = "DHCP SVR";

using dhcpHandlerT = void (*)(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port);

// The handlers by message type; nullptr for the server's own types.
constexpr dhcpHandlerT HANDLERS_f[DHCP_INFORM + 1] = {
    nullptr,
    dhcpDiscoverProcess,  // 1 DISCOVER
    nullptr,              // 2 OFFER
    dhcpRequestProcess,   // 3 REQUEST
    dhcpDeclineProcess,   // 4 DECLINE
    nullptr,              // 5 ACK
    nullptr,              // 6 NAK
    dhcpReleaseProcess,   // 7 RELEASE
    dhcpInformProcess,    // 8 INFORM
};

void ErrorPrint(utlPrintHandleT handle, uint32_t number)
{
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, DHCP_MODULE_ID, number));
}

uint32_t ReclaimStart(uintptr_t item, uintptr_t)
{
    auto *range = reinterpret_cast<dhcpRangeT *>(item);
    if (utlListCountGet(range->reclaimEntries) != 0 && range->reclaimRunning == 0)
        dhcpReclaimNext(range, 1);
    return 0;
}

// The arrival switch port of a request on a VLAN interface, else 0.
uint32_t ArrivalPort(uint32_t ipIntIndex, void *context)
{
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (context == nullptr || ipInt == nullptr || ipIfIdType(ipInt->ifId) != IP_IF_TYPE_VLAN)
        return 0;
    return ipPktInfo(static_cast<switchPktT *>(context))->rxPort;
}

bool DestinationAccepted(uint32_t destination)
{
    return destination == IP_ADDRESS_BROADCAST || destination == 0 || ipAddressIsOwn(destination) != 0;
}

}  // namespace

uint32_t dhcpServerEnable(utlPrintHandleT handle)
{
    if (bootpRelayIsEnabled() != 0) {
        ErrorPrint(handle, DHCP_MSG_RELAY_CONFLICT);
        ErrorPrint(handle, DHCP_MSG_NO_UDP_PORT);
        return 0;
    }
    // ipUdpOpen gives a registration back only to its own owner and
    // callback: a port held by another service (the UDP helper) refuses.
    ipUdpPortT *port = ipUdpOpen(dhcpServerReceive, 0, DHCP_SERVER_PORT, PORT_OWNER_f);
    if (port == nullptr) {
        ErrorPrint(handle, DHCP_MSG_NO_UDP_PORT);
        return 0;
    }
    dhcp_g.serverEnabled = 1;
    dhcp_g.serverPort = port;
    dhcpHashTablesTake();
    utlListTraverse(dhcp_g.ranges, ReclaimStart, 0);
    return 1;
}

uint32_t dhcpServerDisable()
{
    if (dhcp_g.serverEnabled == 0)
        return 1;
    dhcp_g.serverEnabled = 0;
    ipUdpClose(dhcp_g.serverPort);
    dhcp_g.serverPort = nullptr;
    dhcpReclaimStop(nullptr);
    return 1;
}

uint32_t dhcpServerIsEnabled()
{
    return dhcp_g.serverEnabled;
}

uint32_t dhcpServerReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context)
{
    ++dhcp_g.inMessages;
    if (dhcp_g.serverEnabled == 0)
        return 0;
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    dhcpDebugPrint("DHCP - received pkt %x on %j\r\n", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ipHeader)),
                   8u, ipInt != nullptr ? ipInt->ifId : 0u, logIntNumber, 0);
    const uint8_t *udp = ipHeader + (ipHeader[0] & 0x0F) * 4u;
    const uint32_t udpLength = dhcpUdpLength(udp);
    if (udpLength < DHCP_UDP_LENGTH_MIN || udpLength > DHCP_UDP_LENGTH_MAX) {
        dhcpDebugPrint("DHCP - rejected, bad packet length %u\r\n", udpLength);
        return 0;
    }
    const uint32_t destination = ipGet32(ipHeader + 16);
    if (!DestinationAccepted(destination)) {
        dhcpDebugPrint("DHCP - rejected, bad destination %I\r\n", destination, 0u);
        return 0;
    }
    const uint8_t *message = dhcpUdpMessage(udp);
    if (message[DHCP_OFF_OP] != DHCP_OP_REQUEST) {
        dhcpDebugPrint("DHCP - rejected, bad message op %u\r\n", static_cast<uint32_t>(message[DHCP_OFF_OP]));
        return 0;
    }
    const uint32_t cookie = dhcpMessageWord(message, DHCP_OFF_COOKIE);
    if (cookie != DHCP_MAGIC_COOKIE && cookie != 0) {
        dhcpDebugPrint("DHCP - rejected, bad magic cookie\r\n");
        return 0;
    }
    const uint32_t port = ArrivalPort(ipIntIndex, context);
    if (dhcpOptionFind(message, udpLength, DHCP_OPT_MESSAGE_TYPE) == nullptr) {
        ++dhcp_g.inBootp;
        if (dhcp_g.bootpEnabled == 1)
            dhcpBootpProcess(udp, ipIntIndex, logIntNumber, port);
        else
            dhcpDebugPrint("DHCP - rejected, BOOTP not enabled\r\n");
        return 0;
    }
    ++dhcp_g.inDhcp;
    uint32_t length = 0;
    const uint8_t *value = dhcpOptionValueGet(message, udpLength, DHCP_OPT_MESSAGE_TYPE, &length);
    const uint32_t type = value != nullptr && length >= 1 ? value[0] : 0;
    if (type < DHCP_DISCOVER || type > DHCP_INFORM) {
        dhcpDebugPrint("DHCP - rejected, bad DHCP operation %u\r\n", type);
        return 0;
    }
    if (HANDLERS_f[type] == nullptr) {
        dhcpDebugPrint("DHCP - fall through DHCP operation %u\r\n", type);
        return 0;
    }
    HANDLERS_f[type](udp, ipIntIndex, logIntNumber, port);
    return 0;
}

void dhcpInformProcess(const uint8_t *udp, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t port)
{
    const uint8_t *message = dhcpUdpMessage(udp);
    dhcpReplySend(message, dhcpUdpLength(udp), nullptr, ipIntIndex, logIntNumber, port, 0, DHCP_ACK);
    dhcpDebugPrint("DHCP INFORM - request valid ACK sent, IP address %I\r\n",
                   dhcpMessageWord(message, DHCP_OFF_CIADDR), 0u);
}
