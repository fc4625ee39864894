// Local delivery of IPv4 datagrams addressed to the router, by protocol.
#pragma once

#include <cstdint>

#include "utlpkt.h"

// Hands a datagram for the router (data pointer at its IPv4 header) to its
// protocol: TCP's input queue for protocol 6; others are counted and freed
// until their receivers exist. The packet is consumed; `inDelivers` counts
// each datagram handed to a protocol.
void ipLocalDeliver(switchPktT *packet);
uint32_t ipInDeliversGet();
void ipInDeliversAdd();
uint32_t ipInUnknownProtosGet();
