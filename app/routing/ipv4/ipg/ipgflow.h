// The IP flow table: per flow and direction the decisions of the receive and
// forwarding paths, so that later packets of the flow skip them. A fixed
// population of flows is recycled least recently used first.
#pragma once

#include <cstdint>

struct ipRouteT;
struct ipLogIntT;
struct ipIntT;
struct ipFilterEntryT;
struct ipFilterT;

inline constexpr uint32_t IP_FLOW_BUCKETS = 2048;
inline constexpr uint32_t IP_FLOW_DEFAULT_MAX = 4000;
inline constexpr uint32_t IP_FLOW_UNUSED = 0;
inline constexpr uint32_t IP_FLOW_RELEASED = 1;
inline constexpr uint32_t IP_FLOW_HALF1 = 0x2;
inline constexpr uint32_t IP_FLOW_HALF2 = 0x4;
// Decisions a flow half caches: later packets of the direction meet them
// without the checks that made them.
inline constexpr uint32_t IP_FLOW_DECISION_NO_ROUTE = 1;
inline constexpr uint32_t IP_FLOW_DECISION_SPOOFED = 2;
inline constexpr uint32_t IP_FLOW_DECISION_BAD_SOURCE = 4;
inline constexpr uint32_t IP_FLOW_DECISION_BAD_DESTINATION = 5;
inline constexpr uint32_t IP_FLOW_DECISION_FILTER_FAIL = 6;
inline constexpr uint32_t IP_FLOW_DECISION_FILTER_AGAIN = 11;  // session, size or options entry: every packet
inline constexpr uint32_t IP_FLOW_DECISION_DIR_BCAST = 9;
inline constexpr uint32_t IP_FLOW_DECISION_RPF_FAIL = 12;
// Flow flags: the flow's packets take the full path every time.
inline constexpr uint32_t IP_FLOW_FLAG_DIR_BCAST = 0x100;
inline constexpr uint32_t IP_FLOW_FLAG_OPTIONS = 0x80000;
inline constexpr uint32_t IP_FLOW_FLAG_REDIRECT = 0x1000000;  // each packet draws its redirect
// Packets of one unresolved next hop a half queues; later ones draw host unreachable.
inline constexpr uint32_t IP_FLOW_ARP_WAIT_MAX = 33;
// ARP requests sent for the first packets that wait.
inline constexpr uint32_t IP_FLOW_ARP_ASK_MAX = 6;

// sessionFilter: the half's traffic filter holds entries that depend on
// more than the flow key, so each packet is evaluated again.
inline constexpr uint32_t IP_FLOW_SESSION_FILTER = 0x8;

struct ipFlowHalfT {
    uint32_t dropCached;
    ipFilterEntryT *trafficEntry;   // the traffic filter entry that matched, and its filter
    ipFilterT *trafficFilter;
    uint32_t decision;
    uint32_t mcast;
    uint32_t destClass;
    uint32_t policy;                // the policy filter's result
    ipFilterEntryT *policyEntry;
    ipFilterT *policyFilter;
    uint32_t txPriority;
    ipFilterEntryT *priorityEntry;
    ipFilterT *priorityFilter;
    uint32_t port;
    uint32_t inIpIntIndex;      // 0xFFFFFFFF until set up
    uint32_t inLogIntNum;
    uint32_t outIfId;
    uint32_t bcast;
    uint32_t arpWaitCount;
    uint32_t lastLogTime;
    uint32_t packets;
    ipLogIntT *inLogInt;
    ipLogIntT *outLogInt;
    ipIntT *outIpInt;
    ipRouteT *route;
    struct ipFlowRefT *routeRef;  // the route's reference to this half
    void *mroute;
    void *arpEntry;
    uint32_t sessionFilter;         // IP_FLOW_SESSION_FILTER
};

struct ipFlowT {
    ipFlowT *lruNext;           // flow list, most recently used first
    ipFlowT *lruPrev;
    ipFlowT *hashNext;          // bucket chain
    ipFlowT *hashPrev;
    uint32_t hash;
    uint32_t state;
    uint32_t hits;
    uint32_t flags;
    uint32_t addrA, addrB;
    uint32_t portA, portB;
    uint32_t protocol;
    ipFlowHalfT half[2];
    bool onNoRouteList;
    ipFlowT *noRouteNext;
    ipFlowT *noRoutePrev;
};

// A route's reference to one flow that cached it.
struct ipFlowRefT {
    ipFlowRefT *next;
    ipFlowRefT *prev;
    ipFlowT *flow;
    uint32_t halfIndex;
    ipRouteT *route;
};

void ipFlowTableInit();
void ipFlowTableResize(uint32_t maximum);
uint32_t ipFlowTableMax();
// Flows in use (neither unused nor released).
uint32_t ipFlowInUseCount();
// The flow population in list order, most recently used first: the first
// for nullptr, nullptr after the last. A read-only walk for the displays.
const ipFlowT *ipFlowNext(const ipFlowT *flow);
void ipFlowReset(ipFlowT *flow);
void ipFlowRelease(ipFlowT *flow, uint32_t unlink, uint32_t clearLinks);

// The flow-key ports of a datagram: TCP and UDP ports, ICMP type and code,
// read only from a first fragment whose payload holds them (TCP 20 bytes
// with a sound data offset, UDP 8, ICMP 4); 0 and 0 otherwise.
void ipFlowPortsOf(const uint8_t *ip, uint32_t *sourcePort, uint32_t *destinationPort);
// 1 when the half (1 or 2) of a flow is set up.
uint32_t ipFlowHalfValid(const ipFlowT *flow, uint32_t half);
// Sets a half up for packets arriving on the IP interface.
void ipFlowHalfStart(ipFlowT *flow, uint32_t half, uint32_t inIpIntIndex);

// The flow of a packet: its half (1 or 2) in *half, nullptr when none. A
// half that knows its arrival IP interface matches only packets from it.
ipFlowT *ipFlowFind(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t sourcePort,
                    uint32_t destinationPort, uint32_t inIpIntIndex, uint32_t *half);
// A new flow for a packet in the least recently used flow's place.
ipFlowT *ipFlowCreate(uint32_t source, uint32_t destination, uint32_t protocol, uint32_t sourcePort,
                      uint32_t destinationPort);
// Caches a route (or a no-route decision when route is nullptr) in a half (1 or 2).
void ipFlowRouteSet(ipFlowT *flow, uint32_t half, ipRouteT *route);
void ipFlowRouteLinkAdd(ipFlowT *flow, uint32_t half, ipRouteT *route);
void ipFlowRouteLinkRemove(ipFlowT *flow);
// Route back-references held by flows.
uint32_t ipFlowRouteRefCount();

void ipFlowFlushAll();
void ipFlowFlushByRoute(ipRouteT *route);
void ipFlowFlushNoRoute();
void ipFlowFlushByIpInt(uint32_t index);
void ipFlowFlushByLogInt(const ipLogIntT *logInt);
void ipFlowFlushByFilter(uint32_t filter);
void ipFlowFlushRpfFail();
