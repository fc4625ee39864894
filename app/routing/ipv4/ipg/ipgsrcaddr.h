// The router's own IPv4 addresses as the transport protocols ask for them:
// whether an address is one of them, which one to send from, and the
// addresses of the local interfaces 1..15.
#pragma once

#include <cstdint>

inline constexpr uint32_t IP_OWN_ADDRESS_MAX = 64;
inline constexpr uint32_t IP_LOOPBACK_BITS = 0x7f000001;

// Records an address of a logical interface: its mask and whether it
// belongs to a local interface (1..15) rather than a link. 1 when recorded,
// 0 when the list is full or the address is 0. Removing: 1 when it was there.
uint32_t ipOwnAddressAdd(uint32_t address, uint32_t mask, uint32_t localInterface);
uint32_t ipOwnAddressRemove(uint32_t address);
// 1 when the address is one of the router's own.
uint32_t ipAddressIsOwn(uint32_t address);
// 1 when it is the address of one of the local interfaces 1..15.
uint32_t ipAddressIsLocalIntAddress(uint32_t address);
// The source address for a datagram to `destination`: the own address of the
// link whose subnet holds the destination, else the first link address, else
// a local interface's; the destination itself when it is an own address.
// 1 and the address, or 0 when the router has no address.
uint32_t ipSourceAddressGet(uint32_t destination, uint32_t tos, uint32_t *source);
