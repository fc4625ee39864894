// IPv4 header building, the Internet checksum and the output call that the
// transport protocols hand their datagrams to.
#pragma once

#include <cstdint>

#include "ipgbytes.h"
#include "ipgutl.h"  // ipChecksum
#include "utlpkt.h"

inline constexpr uint32_t IP_PROTOCOL_IGMP = 2;
inline constexpr uint32_t IP_PROTOCOL_TCP = 6;
inline constexpr uint32_t IP_TTL_DEFAULT = 64;

// The one's-complement sum of the bytes folded to 16 bits, an odd last byte
// taken as the high byte of a word, added to `sum`.
uint32_t ipChecksumAdd(uint32_t sum, const uint8_t *data, uint32_t length);

// Writes a 20-byte IPv4 header at `header`: total length, protocol, the
// addresses (host order), TOS and TTL (0: the default), a fresh
// identification and the header checksum.
// While the DSCP override is on, TOS is the override's DSCP << 2.
void ipHeaderBuild(uint8_t *header, uint32_t totalLength, uint32_t protocol, uint32_t source,
                   uint32_t destination, uint32_t tos, uint32_t ttl);
// The same as a 24-byte header carrying the Router Alert option; its TOS
// is the argument whatever the DSCP override says.
void ipHeaderBuildRouterAlert(uint8_t *header, uint32_t totalLength, uint32_t protocol, uint32_t source,
                              uint32_t destination, uint32_t tos, uint32_t ttl);

// Stamps the output interface into the packet: the IP interface index and
// logical interface number of the logical interface holding the source
// address. 1 when one holds it, else 0 (the fields stay 0).
uint32_t ipPktOutputIntSet(switchPktT *packet, uint32_t source);

// Sends a datagram of the router itself whose data pointer addresses its
// IPv4 header; the packet is consumed. An own address or the loopback
// pattern comes back in through the receive queue; anything else is routed
// (a limited broadcast needs the output interface in txIpIndex/txLogInt)
// and goes to the link output. While a test's output sink is set the sink
// takes every datagram instead. Returns 1 when handed on, 0 when dropped.
using ipOutputSinkT = void (*)(switchPktT *packet);
uint32_t ipPacketOutput(switchPktT *packet, uint32_t destination);
void ipOutputSinkSet(ipOutputSinkT sink);
// Datagrams dropped for want of a route.
uint32_t ipOutputNoRoutesGet();

struct ipRouteT;
// Output kinds: unicast through ARP, or a link broadcast.
inline constexpr uint32_t IP_KIND_UNICAST = 0;
inline constexpr uint32_t IP_KIND_BROADCAST = 1;
// The link output of a routed datagram: counters, MTU (fragmenting or
// refusing with ICMP fragmentation needed), next-hop resolution and the
// transmit. With a flow half, an unresolved next hop queues at most
// IP_FLOW_ARP_WAIT_MAX of the half's packets (the first ones asking ARP
// again) and answers later ones with host unreachable. Always consumes.
struct ipFlowHalfT;
void ipPacketSend(switchPktT *packet, const ipRouteT *route, uint32_t kind, ipFlowHalfT *half = nullptr);
// A test's capture of what the link output would transmit: the packet (the
// sink owns it), the output logical interface and the next hop (all ones
// for a broadcast or multicast). nullptr: transmit.
struct ipLogIntT;
using ipLinkSinkT = void (*)(switchPktT *packet, const ipLogIntT *logInt, uint32_t nextHop);
void ipLinkSinkSet(ipLinkSinkT sink);

// A multicast datagram of the router (its output logical interface stamped
// in txLogInt) out of the IP interface on all its ports, or on a VLAN
// interface on the ports of the map only. The circuit is the frame-relay
// DLCI, unused on the switch's interfaces. Both take the packet.
struct ipIntT;
struct switchPortMapT;
void ipMcastOutput(ipIntT *ipInt, switchPktT *packet, uint32_t circuit);
void ipMcastOutputPortMap(ipIntT *ipInt, switchPktT *packet, uint32_t circuit, const switchPortMapT *ports);
// A test's capture of ipMcastOutputPortMap's copies, each with its port,
// ahead of the link sink. nullptr: the link sink or the transmit.
using ipMcastPortSinkT = void (*)(switchPktT *packet, const ipLogIntT *logInt, uint32_t port);
void ipMcastPortSinkSet(ipMcastPortSinkT sink);

// A new one-buffer packet holding a copy of the datagram's bytes, its IP
// fields set for the router's own datagram; nullptr (an output discard
// counted) when the datagram does not fit one buffer or the pool is empty.
switchPktT *ipPktFromData(const uint8_t *data, uint32_t length);
