// A client's request on its way to the servers: option 82 on VLAN
// interfaces, giaddr and hops, and one copy to each destination that did
// not hear the broadcast itself (and is neither the limited broadcast nor
// the switch itself), sent from the client port.
#include "bootpint.h"
#include "dhcp.h"
#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"

namespace {

constexpr uint32_t TOS_ANY_f = 0xFF;

// A server reached through the receiving interface without a next hop is
// on the client's network and answered the broadcast itself.
bool heardItself_f(uint32_t destination, uint32_t ipIntIndex)
{
    const ipRouteT *route = ipRouteLookup(destination, TOS_ANY_f, 0);
    return route != nullptr && route->ipIntIndex == ipIntIndex && route->nextHop == 0;
}

// A destination a copy must not go to: the limited broadcast, which UDP
// refuses without an interface, or one of the switch's own addresses,
// which would hand the copy back to the relay.
bool unusable_f(uint32_t destination)
{
    return destination == IP_ADDRESS_BROADCAST || ipAddressIsOwn(destination) != 0;
}

}  // namespace

uint32_t bootpRelayRequest(uint32_t tag, uint8_t **buffer, uint32_t length, uint32_t ipIntIndex,
                           uint32_t logIntNumber, absPortNumT port, uint32_t checksum)
{
    uint8_t *message = *buffer + IP_UDP_DATA_OFFSET;
    if (bootp_g.option82Insertion == 1 && ipIfIdType(ipLogIntGetIfId(ipIntIndex, logIntNumber)) == IP_IF_TYPE_VLAN &&
        bootpOption82Request(tag, message, &length, ipIntIndex, logIntNumber, port) == 0)
        return 0;
    if (dhcpMessageWord(message, DHCP_OFF_GIADDR) == 0) {
        // The servers answer the relay at the client network's address; an
        // interface without one cannot relay.
        const uint32_t own = ipLogIntGetAddress(ipIntIndex, logIntNumber);
        if (own == 0 || own == IP_ADDRESS_NONE)
            return 0;
        ipPut32(message + DHCP_OFF_GIADDR, own);
    }
    ++message[DHCP_OFF_HOPS];
    for (const uint32_t destination : bootp_g.relayDestinations) {
        if (destination == 0 || unusable_f(destination) || heardItself_f(destination, ipIntIndex))
            continue;
        bootpInfo("[%x] Sending packet to UDP Port %u (IP:%I)\r\n", tag, 8u, uint32_t{DHCP_SERVER_PORT}, destination,
                  0u);
        // UDP refuses only a datagram it cannot send to anyone, and then
        // takes the buffer: nothing is left for the later destinations.
        if (bootpRelaySend(buffer, destination, DHCP_CLIENT_PORT, DHCP_SERVER_PORT, length, checksum, nullptr) == 0)
            break;
    }
    return 1;
}
