// ARP's own state and the views of the IP interfaces, settings and route
// table that its files share.
#pragma once

#include <cstdint>

#include "ipgarp.h"
#include "ipgip.h"
#include "utlfree.h"

inline constexpr uint32_t IP_ARP_MODULE_ID = 5;
inline constexpr uint32_t IP_ARP_TIMEOUT_DEFAULT = 4;
inline constexpr uint32_t IP_ARP_PACKET_SIZE = 28;
inline constexpr uint32_t IP_ARP_FRAME_SIZE = 42;
inline constexpr uint32_t IP_ARP_HOST_MASK = 0xFFFFFFFF;
inline constexpr uint32_t IP_ARP_ROUTE_BUDGET = 256;
inline constexpr uint32_t IP_ARP_INT_LIMIT = 4095;
inline constexpr uint32_t IP_ARP_LOCAL_INT = 4094;
inline constexpr uint32_t IP_ARP_LOCAL_LOGINT_MAX = 15;
inline constexpr uint32_t IP_ARP_TX_PRIORITY = 7;

// A by-port or by-port-and-VLAN delete request.
inline constexpr uint32_t IP_ARP_DELETE_LIMIT = 20;
struct ipArpDeleteRequestT {
    utlQueueT links;
    absPortNumT port;
    uint32_t vid;
    uint32_t includeStatic;
    uint32_t limit;
};

// Starts a resolution whose requests go `interval` seconds apart: 1 started, 0 not.
uint32_t arpResolveStart(uint32_t address, uint32_t ifIndex, uint32_t logIntNumber, uint32_t requests,
                         uint32_t interval, void *context, ipArpCallbackFnT callback);

// A small waiting packet kept without its pool buffer (ipgarphold.cpp).
struct ipArpHeldT;

// A packet or resolution request waiting for a neighbour.
struct ipArpPendingT {
    utlQueueT links;
    uint32_t kind;
    uint32_t ifIndex;
    uint32_t ifNumber;
    uint32_t address;
    switchPktT *packet;
    uint32_t countdown;
    uint32_t interval;
    uint32_t requestsLeft;
    uint32_t follower;
    ipRouteT *route;
    uint32_t *flow;  // the flow record's pending-packet count
    uint32_t logIntNumber;
    ipArpHeldT *held;  // the packet in its compact form (packet is then null)
    uint32_t asked;    // a leader: a request for its address went out while it waited
    uint32_t source;   // the packet's source address when it came from the wire, else 0
};

struct ipArpStateT {
    utlQueueT buckets[IP_ARP_BUCKETS];
    utlFreeListT entries;
    utlQueueT pending;
    utlFreeListT pendingRecords;
    utlFreeListT heldRecords;
    utlQueueT callbacks;  // records of the resolutions under way
    utlFreeListT callbackRecords;
    utlQueueT waits;
    utlFreeListT waitRecords;
    utlFreeListT waitNodes;
    utlQueueT portRequests;
    utlQueueT portVlanRequests;
    utlFreeListT portRequestRecords;
    utlFreeListT portVlanRequestRecords;
    uint32_t debugOutput;
    uint32_t logging;
    uint32_t agePolling;
    uint32_t timeout;
    uint32_t ageCursor;
    uint32_t askAgain;  // a leader's request was held back or refused: the next tick asks
};
extern ipArpStateT ipArp_g;

// ARP is initialised: the switch and VLAN layers may report events before
// the IP module has started, which then find no entry to change.
inline bool arpReady()
{
    return ipArp_g.buckets[0].next != nullptr;
}

// The queue element as its record.
template <typename RecordT>
RecordT *arpRecordOf(utlQueueT *links)
{
    return reinterpret_cast<RecordT *>(links);
}

inline constexpr uint8_t IP_ARP_ZERO_MAC[6] = {0, 0, 0, 0, 0, 0};

// Programs an entry's host route after deleting the one of its previous
// mapping (oldMac, oldPort) unless flags keep it; nothing while hardware is not allowed.
void arpHostRouteProgram(uint32_t address, const uint8_t *mac, absPortNumT port, const ipIntT *ipInt,
                         ipArpEntryT *entry, uint32_t flags, const uint8_t *oldMac, absPortNumT oldPort);

// Invalidates the flow records that use the entry and deletes the hardware
// routes through it and the default routes through its MAC address.
void arpHardwareRoutesThroughDelete(ipArpEntryT *entry);

// With stacking, a request that came in on a tagged port of the stacking
// VLAN is answered (and its sender learned) by another unit of the stack.
bool arpStackRepresentativeElsewhere(const ipIntT *ipInt, absPortNumT port);
// 1 when the port is a (tagged or untagged) member of the VLAN.
uint32_t arpPortInVlan(uint32_t vid, absPortNumT port);
// The port a learned entry of the station takes: the one the switch's
// forwarding database holds the station on in the VLAN when that differs
// from the port its frame came in on (a frame waiting for ARP may have come
// the way a topology change has just closed), else the receiving port.
// Trunk members keep the receiving port.
absPortNumT arpForwardingPort(const uint8_t *mac, uint32_t vid, absPortNumT received);

// Debug output (nothing while it is off).
void arpDebug(const char *format, ...);
// "(%u)<verb> ARP=%I Phys=%u Type=%s" with the microsecond clock.
void arpDebugEntry(const char *verb, const ipArpEntryT *entry, const char *tail);
const char *arpTypeName(uint32_t entryType);
// The entry's hardware address equals the given one of that kind: DLCIs
// and MAC addresses by value, circuit names ignoring case; other kinds never.
bool arpHwAddressEqual(const ipArpEntryT *entry, uint32_t hwType, const uint8_t *hwAddress);
// The log line of a static entry's removal.
void arpStaticDeletedLog(const ipArpEntryT *entry);

// ---------------------------------------------------------------- the IP core as ARP reads it

// Waiting packets in compact form: a packet of one buffer with few data
// bytes is copied into a small record and its buffer goes back to the pool,
// so that a burst of packets waiting for many neighbours leaves the pool to
// receive (the receive paths stop below buffer levels 2 and 3) and the
// answers get in. arpHeldTake: the record, the packet freed; nullptr when
// the packet does not fit (it stays as it is).
void arpHeldInit();
ipArpHeldT *arpHeldTake(switchPktT *packet);
// The packet in a buffer again, the record freed; nullptr (the record
// freed) when the pool is below level 3.
switchPktT *arpHeldRestore(ipArpHeldT *held);
void arpHeldFree(ipArpHeldT *held);

// The IP interface record of an index below 4095 with a non-zero interface id, else nullptr.
inline ipIntT *arpIntGet(uint32_t ifIndex)
{
    ipIntT *ipInt = ifIndex < IP_ARP_INT_LIMIT ? ipIntGet(ifIndex) : nullptr;
    return ipInt != nullptr && ipInt->ifId != 0 ? ipInt : nullptr;
}
inline uint32_t arpIntId(const ipIntT *ipInt)
{
    return ipInt->ifId;
}
inline uint32_t arpIdNumber(uint32_t interfaceId)
{
    return ipIfIdNumber(interfaceId);
}
inline bool arpIdIsVlan(uint32_t interfaceId)
{
    return ipIfIdType(interfaceId) == IP_IF_TYPE_VLAN;
}
inline bool arpIdIsEth(uint32_t interfaceId)
{
    return ipIfIdType(interfaceId) == IP_IF_TYPE_ETH;
}
// The interface's MAC address (its MIB interface record's physical address).
const uint8_t *arpIntMac(const ipIntT *ipInt);
// The IP and ARP attachment slots on the interface's VLAN or ETH unit.
inline uint32_t arpIntIpSlot(const ipIntT *ipInt)
{
    return arpIdIsEth(ipInt->ifId) ? ipInt->ethIpHandle : ipInt->vlanIpHandle;
}
inline uint32_t arpIntArpSlot(const ipIntT *ipInt)
{
    return arpIdIsEth(ipInt->ifId) ? ipInt->ethArpHandle : ipInt->vlanArpHandle;
}
// The logical interface of (index, number), nullptr when none.
inline ipLogIntT *arpLogIntGet(uint32_t ifIndex, uint32_t number)
{
    return ipLogIntGet(ifIndex, number);
}
// The interface id of the logical interface's IP interface, 0 when none.
inline uint32_t arpLogIntIfId(uint32_t ifIndex, uint32_t number)
{
    return ipLogIntGetIfId(ifIndex, number);
}

// Hardware may be programmed: no logical interface has a filter and IP forwarding is on.
bool arpHardwareAllowed();
bool arpForwardingEnabled();
uint32_t arpWaitTimeoutGet();
uint32_t arpRefreshGet();
// Queues the route table's update of the routes through the address.
void arpRouteUpdateDefer(uint32_t address, uint32_t force, const char *caller);
// The route to the address; nullptr when none.
ipRouteT *arpRouteLookup(uint32_t address);
// The view of a route; false (and a zero view) when it no longer carries its tag.
bool arpRouteView(const ipRouteT *route, ipArpRouteViewT *view);
void arpRouteInstalledClear(ipRouteT *route);
void arpRouteBestToSwitch(ipRouteT *route);
void arpRouteDelete(ipRouteT *route);
// The cache entry of the route's next hop (its destination for a route
// without one), found without counting a use; nullptr when none.
const ipArpEntryT *arpRouteNextHopEntry(const ipRouteT *route);
// The first valid entry of the address, without counting a use.
ipArpEntryT *arpCacheLookup(uint32_t address);
// The wait node of a route (nullptr when it does not wait).
ipArpWaitNodeT *arpRouteWaitNodeGet(const ipRouteT *route);
