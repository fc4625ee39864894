// The router's own IPv4 addresses as the transport protocols ask for them:
// whether an address is one of them and which one to send from, over the
// logical interfaces of the interface table.
#pragma once

#include <cstdint>

#include "ipgutl.h"

// Destinations with these bits all set are the router's own (loopback).
inline constexpr uint32_t IP_LOOPBACK_BITS = 0x7f000001;

// The source address for a datagram to `destination`: the destination itself
// when it is an own address, else the address of the logical interface whose
// subnet holds it, else the first link address, else a local interface's.
// 1 and the address, or 0 when the router has no address.
uint32_t ipSourceAddressGet(uint32_t destination, uint32_t tos, uint32_t *source);
