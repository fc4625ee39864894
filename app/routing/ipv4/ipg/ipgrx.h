// The IPv4 packet path: the receive callbacks and queue, the receive
// decision, address classification, local delivery, forwarding and link
// output, and the IP and ICMP counters they keep.
#pragma once

#include <cstdint>

#include "ipgpktinfo.h"

struct ipLogIntT;
struct ipRouteT;

// The IP counters, MIB-II order, then the gateway discards.
struct ipCountersT {
    uint32_t defaultTtl;
    uint32_t inReceives, inHdrErrors, inAddrErrors, forwDatagrams, inUnknownProtos, inDiscards, inDelivers;
    uint32_t outRequests, outDiscards, outNoRoutes;
    uint32_t reasmTimeout, reasmReqds, reasmOKs, reasmFails, fragOKs, fragFails, fragCreates;
    uint32_t routingDiscards;
    uint32_t tinyFragments, spoofedPkts, invalHdrOption, dirBroadcasts, saSpoofedPkts, saBlockedPkts, saEncodeFails;
};
extern ipCountersT ipCounters_g;

// The ICMP counters, MIB-II order.
struct ipgIcmpCountersT {
    uint32_t inMsgs, inErrors, inDestUnreachs, inTimeExcds, inParamProbs, inSrcQuenchs, inRedirects, inEchos,
        inEchoReps, inTimestamps, inTimestampReps, inAddrMasks, inAddrMaskReps;
    uint32_t outMsgs, outErrors, outDestUnreachs, outTimeExcds, outParamProbs, outSrcQuenchs, outRedirects,
        outEchos, outEchoReps, outTimestamps, outTimestampReps, outAddrMasks, outAddrMaskReps;
    // Errors the rate limit kept back: by the bucket of their destination,
    // by the bucket of all destinations.
    uint32_t outRateLimitHost, outRateLimitAll;
};
extern ipgIcmpCountersT ipIcmpCounters_g;
void ipgIcmpCountersClear();

// The ICMP error rate limit: a token bucket per destination (a burst of
// IP_ICMP_HOST_BURST, then one a second) and one for all destinations
// (IP_ICMP_ALL_BURST, then IP_ICMP_ALL_PER_SECOND).
inline constexpr uint32_t IP_ICMP_HOST_BURST = 6;
inline constexpr uint32_t IP_ICMP_ALL_BURST = 50;
inline constexpr uint32_t IP_ICMP_ALL_PER_SECOND = 1000;
// Every bucket full, as at start.
void ipIcmpRateLimitInit();
// 1 when an error to `destination` may be sent now (its tokens taken), 0
// when the limit keeps it back (counted).
uint32_t ipIcmpRateLimitTake(uint32_t destination);

// Link-layer classes of a received frame's destination MAC.
inline constexpr uint32_t IP_L2_UNICAST = 0;
inline constexpr uint32_t IP_L2_BROADCAST = 1;
inline constexpr uint32_t IP_L2_MULTICAST = 2;
inline constexpr uint32_t IP_L2_OSPF_ALL = 3;
inline constexpr uint32_t IP_L2_OSPF_DR = 4;
inline constexpr uint32_t IP_L2_RIP2 = 5;
uint32_t ipL2ClassOf(const uint8_t *mac);

// Address classes of a destination.
inline constexpr uint32_t IP_CLASS_FORWARD = 0;
inline constexpr uint32_t IP_CLASS_LOCAL = 1;
inline constexpr uint32_t IP_CLASS_GEN_BCAST = 2;
inline constexpr uint32_t IP_CLASS_SPC_BCAST = 3;
inline constexpr uint32_t IP_CLASS_MULT_LMTD = 5;
inline constexpr uint32_t IP_CLASS_MULT_NORM = 6;
inline constexpr uint32_t IP_CLASS_MULT_LOCL = 7;
// Unicast to none of the router's addresses on an IP interface where a
// logical interface waits for its address from DHCP: UDP to the client's
// port is delivered locally, anything else forwarded.
inline constexpr uint32_t IP_CLASS_DHCP_WAIT = 8;
// An address that a Master virtual router with address adoption owns: the
// router answers for it only to ping, SNMP, DNS and its management
// sessions. Never cached (the router's state decides it).
inline constexpr uint32_t IP_CLASS_VRRP = 9;

// Packet flags (ipPktInfoT::flags) of the packet path.
inline constexpr uint32_t IP_PKT_OWN = 0x80;  // the router's own datagram: exempt from the spoof check
inline constexpr uint32_t IP_PKT_OPTIONS_DONE = 0x80000;  // its options were processed
inline constexpr uint32_t IP_PKT_POLICY_DONE = 0x20;     // the arrival's policy filter was applied
inline constexpr uint32_t IP_PKT_PRIORITY_DONE = 0x40;   // the output's priority filter was applied

// Header fields of an IPv4 header at `ip`.
inline uint32_t ipHdrLength(const uint8_t *ip) { return (ip[0] & 0x0Fu) * 4; }
inline uint32_t ipHdrTotal(const uint8_t *ip) { return static_cast<uint32_t>(ip[2] << 8 | ip[3]); }
inline uint32_t ipHdrFragOffset(const uint8_t *ip) { return static_cast<uint32_t>((ip[6] & 0x1F) << 8 | ip[7]); }
inline bool ipHdrMoreFragments(const uint8_t *ip) { return (ip[6] & 0x20) != 0; }
inline bool ipHdrDontFragment(const uint8_t *ip) { return (ip[6] & 0x40) != 0; }
inline uint32_t ipHdrSource(const uint8_t *ip)
{
    return static_cast<uint32_t>(ip[12]) << 24 | ip[13] << 16 | ip[14] << 8 | ip[15];
}
inline uint32_t ipHdrDestination(const uint8_t *ip)
{
    return static_cast<uint32_t>(ip[16]) << 24 | ip[17] << 16 | ip[18] << 8 | ip[19];
}
inline bool ipIsMulticast(uint32_t address) { return (address & 0xF0000000) == 0xE0000000; }

// The receive callback of the CPU's own Ethernet port (data at the IP
// header, the frame's addresses in the ETH fields). Always consumes.
void ipRxEthInput(switchPktT *packet);
// The receive callback of a VLAN attachment: each packet of the chain
// (data at the IP header) arrived on `port`. Always consumes.
void ipRxVlanInput(switchPktT *chain, uint32_t port);
// The link input both share: the buffer-level gates, the length against the
// header's total (padding cut), then the queue. Always consumes.
void ipRxLinkInput(switchPktT *packet, uint32_t ipIntIndex, uint32_t port, const uint8_t *mac);
// Checks the header and queues the packet for the IP service; always consumes.
void ipRxEnqueue(switchPktT *packet, uint32_t ipIntIndex, uint32_t port, uint32_t l2Class);
// Runs the queue through ipgReceive until it is empty.
void ipRxQueueProcess();
// Decides one queued packet's fate: drop, local delivery or forwarding.
void ipgReceive(switchPktT *packet);
// Empties the receive queue and installs the receive callbacks.
void ipgRxInit();
// Lets the spoof log speak again (every 10 s).
void ipgRxSpoofLimitReset();

// The class of a destination and the logical interface the datagram is
// taken to have arrived on.
uint32_t ipAddressClassify(uint32_t destination, uint32_t source, uint32_t l2Class, uint32_t ipIntIndex,
                           ipLogIntT **arrival);

// Takes a fragment of a datagram for the router (the packet is reassembly's
// from then on): the whole datagram once its last missing fragment came (in
// one buffer up to 1688 bytes, else a chain of buffers of 1688 bytes each
// but the last), else nullptr. Fragments held take at most the budget's
// buffers, one source's at most 3/4 of them, and none while the pool's
// free count is at or below level 2; to stay within, the oldest partial
// datagrams are discarded. Every fragment discarded counts in reasmFails.
switchPktT *ipReasmAdd(switchPktT *packet);
// Once a second: partial datagrams 60 s after their last fragment go.
void ipReasmTick();
// Drops every partial datagram.
void ipReasmInit();
// Partial datagrams held.
uint32_t ipReasmCount();
// Pool buffers the fragments held take, and the most they may take (a
// 32nd of the pool).
uint32_t ipReasmBuffersHeld();
uint32_t ipReasmBudget();

// Processes the options of a received datagram with a header longer than 20
// bytes, in place: 1 go on, 0 drop it (a malformed option has drawn a
// parameter problem, or the source-routing policy refused it).
// *sourceRouted: 1 when the datagram's destination became the next address
// of its source route.
uint32_t ipOptionsProcess(switchPktT *packet, const ipLogIntT *arrival, uint32_t *sourceRouted);
// The display name of a source-routing policy value.
const char *ipSrcRouteModeName(uint32_t mode);

// Hands a datagram for the router to its protocol; always consumes.
// *doNotForward (may be nullptr) becomes 1 when a UDP receiver (the UDP
// helper) passed the datagram on itself, so it must not be forwarded too.
void ipDeliverLocal(switchPktT *packet, uint32_t l2Class, uint32_t *doNotForward = nullptr);

struct ipFlowT;
struct ipFlowHalfT;
// Forwards a received datagram (class Forward) that arrived on `arrival`.
// With a flow half (1 or 2) the outcome is recorded in it for the flow's
// later packets: the route and output interface, or the refusal. Always
// consumes.
void ipForward(switchPktT *packet, ipLogIntT *arrival, ipFlowT *flow = nullptr, uint32_t half = 0);
// Forwards a later packet of a flow direction whose route and output
// interface the half holds: TTL, counters, the link output. Always consumes.
void ipFlowFastForward(switchPktT *packet, ipFlowT *flow, uint32_t half);

// The IP filters on the packet path (half: the flow direction the packet
// belongs to, nullptr when none).
// The arrival interface's traffic filter: 1 when the datagram passes (or
// the interface has none), 0 when it is to be dropped.
uint32_t ipgTrafficFilterPass(switchPktT *packet, const ipLogIntT *arrival, ipFlowHalfT *half);
// The arrival interface's policy filter, applied once per packet: the
// policy goes into the packet's priority (and, for 8 to 15, the header's
// type of service bits); the type of service for the route lookup.
uint32_t ipgPolicyFilterApply(switchPktT *packet, const ipLogIntT *arrival, ipFlowHalfT *half);
// The output interface's priority filter, applied once per packet: its
// result becomes the packet's (and the half's) transmit priority.
void ipgPriorityFilterApply(switchPktT *packet, const ipLogIntT *out, ipFlowHalfT *half);
// What a half cached of the filters, met again by a later packet: the
// traffic filter's request, its entry's match and the pass (1) or fail (0);
// on the fast path the policy and priority filters counted and the policy's
// type of service written into the header (checksum kept sound).
void ipgFlowTrafficCount(ipFlowHalfT *half, uint32_t passed);
void ipgFlowPolicyPriorityCount(ipFlowHalfT *half, uint8_t *ip);
// Writes a policy's type of service (0..7) into header bits 2..4 of the TOS
// byte and recomputes the header checksum.
void ipgTosRewrite(uint8_t *ip, uint32_t tos);

// The UDP counters (MIB-II udp group, receive side).
struct ipUdpCountersT {
    uint32_t inDatagrams, noPorts, inErrors, outDatagrams;
};
extern ipUdpCountersT ipUdpCounters_g;

// Answers a received ICMP request (reply type 0, 14 or 18), reusing the
// packet; 1 when the packet was consumed, 0 when it stays the caller's.
uint32_t ipgIcmpReplySend(switchPktT *packet, uint32_t replyType);

// The IP debug queue of rejected datagrams (kept while IP debugging is on).
inline constexpr uint32_t IP_DEBUG_QUEUE_SLOTS = 40;
inline constexpr uint32_t IP_DEBUG_REASON_MTU = 1;
inline constexpr uint32_t IP_DEBUG_REASON_SHORT_HEADER = 2;
inline constexpr uint32_t IP_DEBUG_REASON_VERSION = 4;
inline constexpr uint32_t IP_DEBUG_REASON_CHECKSUM = 8;
inline constexpr uint32_t IP_DEBUG_REASON_ADDRESS = 16;
inline constexpr uint32_t IP_DEBUG_REASON_MISALIGNED = 17;
inline constexpr uint32_t IP_DEBUG_REASON_TRUNCATED = 18;
// Parks the rejected packet (its first buffer; the queue full, the oldest
// goes) or frees it: nullptr. A bad address (reason 16) from the local
// pseudo interface or with the queue off is not taken: the packet comes
// back for the caller to free.
switchPktT *ipDebugQueueAdd(switchPktT *packet, uint32_t ipIntIndex, uint32_t reason);
uint32_t ipDebugQueueCount();
void ipDebugQueueFlush();

// Forwards a datagram classified MultNorm that arrived on `arrival`, its TTL
// decremented (an expired one goes silently): along its multicast route's
// downstream interfaces when it came in on the route's incoming interface
// (dropped when it did not); with no route owned by a protocol, counted in
// the flow's placeholder route and copied to every other IP interface that
// allows multicast output. Consumes the packet.
// A multicast routing protocol's data hook (PIM's) sees the datagrams of a
// route that carries it; a datagram that arrived on a PIM interface with no
// owned route, or failing its route's reverse-path check, goes to PIM,
// which forwards it with ipMcastRouteForward where its route allows.
void ipMcastForward(switchPktT *packet, const ipLogIntT *arrival);
struct ipMRouteT;
// Forwards a datagram ipMcastForward handed to a protocol (its TTL already
// decremented) along the route's downstream interfaces. Consumes the packet.
void ipMcastRouteForward(switchPktT *packet, ipMRouteT *route);
