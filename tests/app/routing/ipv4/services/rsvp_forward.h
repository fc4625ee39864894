// The unit's forwarding path for the RSVP component tests: a datagram from
// a host on one of the fixture's VLANs taken in as the VLAN layer hands a
// frame to IP, through the real receive, flow cache and forwarding path
// (where the classifier sees it just before it leaves), and what left the
// unit's interfaces for it.
#pragma once

#include <cstdint>
#include <vector>

#include "rsvp_fixture.h"

// The datagram (from its IPv4 header) arriving on the fixture's VLAN `vid`
// from switch port `port`, to the unit's MAC address (or to the group's
// for a class D destination); the datagrams the unit sent meanwhile (what
// the fixture had captured before is left out), each with its transmit
// priority and the interface it left by.
std::vector<rsvpSentT> rsvpForward(const rsvpBytesT &datagram, uint32_t vid, uint32_t port = 1);

// A UDP datagram of `size` bytes in all (the IPv4 and UDP headers within
// it, checksum 0) from source:sourcePort to destination:port, TTL 64.
rsvpBytesT rsvpUdpData(uint32_t source, uint16_t sourcePort, uint32_t destination, uint16_t port, uint32_t size);
