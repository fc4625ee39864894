// What the IPv6 module offers TCP: routes and source addresses, the
// router's address entries, the upper-layer checksum, header building and
// output. The IPv6 stack is not in the image yet: no route, source address
// or address entry is found (active IPv6 opens fail; listeners open) and
// output frees the packet. A replacement table routes the calls elsewhere
// (tests put a double in its place).
#pragma once

#include <cstdint>

#include "utlpkt.h"

inline constexpr uint32_t IPV6_HEADER_SIZE = 40;
inline constexpr uint32_t IPV6_NEXT_HEADER_TCP = 6;
inline constexpr uint32_t IPV6_HOP_LIMIT_DEFAULT = 64;
inline constexpr uint32_t IPV6_ADDR_TYPE_LOOPBACK = 0x10;
inline constexpr uint32_t IPV6_ADDR_TYPE_LINK_LOCAL = 0x20;
inline constexpr uint32_t IPV6_ADDRESS_TYPE_ANYCAST = 4;
inline constexpr uint32_t IPV6_ADDRESS_INDEX_DEFAULT = 0xffff;

// One of the router's IPv6 addresses.
struct ipv6AddressEntryT {
    uint8_t address[16];
    uint32_t ifIndex;
    uint32_t type;  // IPV6_ADDRESS_TYPE_ANYCAST marks an anycast address
};
using ipv6AddressMatchT = bool (*)(const ipv6AddressEntryT *entry, const void *argument1, uint32_t argument2);

void ipv6AddrCopy(uint8_t *to, const uint8_t *from);
int32_t ipv6AddrCompare(const uint8_t *a, const uint8_t *b);
uint32_t ipv6AddrIsUnspecified(const uint8_t *address);
// Type and scope bits: IPV6_ADDR_TYPE_LOOPBACK for ::1,
// IPV6_ADDR_TYPE_LINK_LOCAL for fe80::/10.
uint32_t ipv6AddrTypeGet(const uint8_t *address);
// Writes a 40-byte IPv6 header (hop limit 0: the default).
void ipv6HeaderBuild(uint8_t *header, uint32_t payloadLength, const uint8_t *destination, const uint8_t *source,
                     uint32_t nextHeader, uint32_t trafficClass, uint32_t hopLimit);
// The upper-layer checksum of the packet (data pointer at its IPv6 header)
// with the pseudo-header, the checksum field taken as 0.
uint16_t ipv6Checksum(const switchPktT *packet, uint32_t offset, uint32_t nextHeader);

// The calls that need the IPv6 stack.
struct ipv6TcpOpsT {
    uint32_t (*routeInterfaceGet)(const uint8_t *destination, uint32_t *ifIndex, uint32_t *addrIndex);
    uint32_t (*sourceAddressGet)(const uint8_t *destination, uint32_t ifIndex, uint8_t *source);
    const ipv6AddressEntryT *(*addressEntryGet)(uint32_t ifIndex, uint32_t addrIndex);
    const ipv6AddressEntryT *(*addressFind)(ipv6AddressMatchT match, const void *argument1, uint32_t argument2);
    void (*packetOutput)(switchPktT *packet, const ipv6AddressEntryT *source, const uint8_t *destination);
};
void ipv6TcpOpsSet(const ipv6TcpOpsT *ops);

// 1 and the best route's interface and address index, 0 when no route.
uint32_t ipv6RouteInterfaceGet(const uint8_t *destination, uint32_t *ifIndex, uint32_t *addrIndex);
// 1 and the source address for the destination on the interface, 0 when none.
uint32_t ipv6SourceAddressGet(const uint8_t *destination, uint32_t ifIndex, uint8_t *source);
// The address entry a packet arrived on (address index 0xffff: the default entry), nullptr when none.
const ipv6AddressEntryT *ipv6AddressEntryGet(uint32_t ifIndex, uint32_t addrIndex);
// The first of the router's address entries the match function holds for.
const ipv6AddressEntryT *ipv6AddressFind(ipv6AddressMatchT match, const void *argument1, uint32_t argument2);
// 1 when the address is one of the router's.
uint32_t ipv6AddressIsOwn(const uint8_t *address);
// Sends an IPv6 packet from the source entry; consumes it.
void ipv6PacketOutput(switchPktT *packet, const ipv6AddressEntryT *source, const uint8_t *destination);
