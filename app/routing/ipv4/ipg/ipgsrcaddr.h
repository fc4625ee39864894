// The router's own IPv4 addresses as the transport protocols ask for them:
// whether an address belongs to a local interface and which address to send
// from towards a destination.
#pragma once

#include <cstdint>

#include "ipgutl.h"  // ipAddressIsOwn

inline constexpr uint32_t IP_LOOPBACK_BITS = 0x7f000001;

// 1 when it is the address of one of the local interfaces 1..15.
uint32_t ipAddressIsLocalIntAddress(uint32_t address);
// The source address for a datagram to `destination`: the destination itself
// when it is an own address, else the address of the logical interface the
// route to it leaves by, else the first address the router has. 1 and the
// address, or 0 when the router has no address.
uint32_t ipSourceAddressGet(uint32_t destination, uint32_t tos, uint32_t *source);
