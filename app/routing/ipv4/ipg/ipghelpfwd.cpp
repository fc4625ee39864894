// The UDP helper's receive callback: a copy of the datagram for each
// destination of its arrival interface and port.
//
// The copy keeps the source address and everything else, but its TTL is one
// lower and a datagram that arrives with TTL 1 or less is not copied: two
// helpers that name each other, or a loop through a peer, would otherwise
// pass one broadcast round for ever. For the same reason a destination that
// is a broadcast address of one of the router's own subnets is never sent to.
#include "ipghelpint.h"
#include "ipgoutput.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"

namespace {

constexpr uint8_t PROTOCOL_UDP_f = 17;
constexpr uint32_t TTL_LAST_HOP_f = 1;

uint32_t ownBroadcast_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    if (logInt->broadcast == address)
        return 1;
    const bool subnet = logInt->address != 0 && logInt->mask != 0xFFFFFFFF;
    return subnet && ((logInt->address & logInt->mask) | ~logInt->mask) == address ? 1 : 0;
}

bool sendable_f(uint32_t destination)
{
    return destination != IP_ADDRESS_BROADCAST && ipLogIntFind(ownBroadcast_f, destination, 0) == nullptr;
}

// The route a copy to the destination takes: none when there is none, it
// discards, or it leaves by the interface the datagram came in on (the
// hosts there heard the datagram already).
const ipRouteT *routeFor_f(uint32_t destination, uint32_t ipIntIndex)
{
    const ipRouteT *route = ipRouteLookup(destination, IP_TOS_ANY, 0);
    if (route == nullptr || route->type == IP_ROUTE_BLACKHOLE)
        return nullptr;
    if (route->ipIntIndex == ipIntIndex && ipIntIndex != IP_INT_LOCAL_INDEX)
        return nullptr;
    return route;
}

// Rewrites the copy for the destination: address, TTL, the header checksum
// and the UDP checksum over the pseudo header (a computed 0 sent as all
// ones, 0 meaning none).
void copyRewrite_f(uint8_t *ip, uint32_t destination)
{
    const uint32_t header = ipHdrLength(ip);
    ipPut32(ip + 16, destination);
    --ip[8];
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, header));
    uint8_t *udp = ip + header;
    const uint32_t udpLength = ipGet16(udp + 4);
    const uint8_t pseudo[12] = {ip[12], ip[13], ip[14], ip[15], ip[16], ip[17], ip[18], ip[19], 0, PROTOCOL_UDP_f,
                                static_cast<uint8_t>(udpLength >> 8), static_cast<uint8_t>(udpLength)};
    udp[6] = udp[7] = 0;
    const auto sum = static_cast<uint16_t>(~ipChecksumAdd(ipChecksumAdd(0, pseudo, sizeof pseudo), udp, udpLength));
    ipPut16(udp + 6, sum == 0 ? 0xFFFF : sum);
}

// Sends one copy: 1 when handed to IP output.
uint32_t copySend_f(const uint8_t *ip, uint32_t ipIntIndex, ipgHelperPortT *helperPort, uint32_t destination)
{
    if (!sendable_f(destination) || routeFor_f(destination, ipIntIndex) == nullptr)
        return 0;
    switchPktT *copy = ipPktFromData(ip, ipHdrTotal(ip));
    if (copy == nullptr)
        return 0;
    copyRewrite_f(copy->data, destination);
    // The source IP output chooses towards the destination is the port's
    // local address, as the UDP table shows it.
    uint32_t source = 0;
    if (helperPort->registration != nullptr && ipSourceAddressGet(destination, 0, &source) != 0)
        helperPort->registration->address = source;
    ipPacketOutput(copy, destination);
    ++helperPort->outPackets;
    return 1;
}

}  // namespace

uint32_t ipgHelperForward(const uint8_t *ip, uint32_t ipIntIndex, uint32_t logIntNumber, void *)
{
    ipgHelperIntT *helperInt = ipgHelperIntFind(ipIntGetIfId(ipIntIndex), logIntNumber);
    if (helperInt == nullptr)
        return 0;
    ++helperInt->inPackets;
    const uint32_t port = ipGet16(ip + ipHdrLength(ip) + 2);
    ipgHelperPortT *helperPort = ipgHelperPortFind(helperInt, port);
    if (helperPort == nullptr)
        return 0;
    uint32_t sent = 0;
    if (ip[8] > TTL_LAST_HOP_f && ipHdrTotal(ip) <= IPG_HELPER_COPY_MAX) {
        for (auto *dest = ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr); dest != nullptr;
             dest = ipgHelperNext(&helperPort->destinations, dest))
            sent += copySend_f(ip, ipIntIndex, helperPort, dest->address);
    }
    if (sent == 0) {
        ++helperInt->inNoDestination;
        return 0;
    }
    return 1;
}
