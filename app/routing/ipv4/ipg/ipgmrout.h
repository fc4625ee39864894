// The IPv4 multicast route table: one route per (source subnet, group) with
// its incoming interface and its downstream interfaces. The multicast routing
// protocols add and delete routes under their owner codes; the forwarding
// path adds placeholders (owner None) for data no protocol routes yet.
// Deletions and port-map changes are queued and done by one 100 ms timer;
// a ten-second check ages the placeholders. Main loop only.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlprint.h"

// Owner codes of routes and downstream entries.
using ipMRouteOwnerT = uint32_t;
inline constexpr ipMRouteOwnerT IP_MROUTE_OWNER_DVMRP = 1;
inline constexpr ipMRouteOwnerT IP_MROUTE_OWNER_PIMDM = 2;
inline constexpr ipMRouteOwnerT IP_MROUTE_OWNER_OTHER = 3;
inline constexpr ipMRouteOwnerT IP_MROUTE_OWNER_PIMSM = 5;
inline constexpr ipMRouteOwnerT IP_MROUTE_OWNER_NONE = 6;
// Stands for every owner in ipMRouteDeleteAllWithOwner.
inline constexpr ipMRouteOwnerT IP_MROUTE_OWNER_ALL = 0xFFFFFFFF;
// The incoming port of a route that has none.
inline constexpr uint32_t IP_MROUTE_PORT_NONE = 0xFFFFFFFF;

// Lifetimes in seconds: a placeholder's at creation, any other route's.
inline constexpr uint32_t IP_MROUTE_LIFETIME_NONE = 40;
inline constexpr uint32_t IP_MROUTE_LIFETIME = 140;

// Records the table holds at most (its free lists are bounded by these).
inline constexpr uint32_t IP_MROUTE_ROUTES_MAX = 1024;
inline constexpr uint32_t IP_MROUTE_DS_MAX = 4096;

struct ipMRouteGroupNodeT;
struct ipMRouteT;

// A downstream (outgoing) interface of a route.
struct ipMRouteDsT {
    uint32_t address;       // the owner's downstream neighbour, or 0
    uint32_t ttlThreshold;  // a packet whose TTL does not exceed it is not sent here
    uint32_t flags;         // 0 when created; DVMRP clears bits in it
    ipMRouteOwnerT owner;
    uint32_t ipIntIndex;
    uint32_t logInt;
    uint32_t dlci;  // 0 when none
    switchPortMapT joinMap;
    switchPortMapT listenMap;
    switchPortMapT forwardMap;
    switchPortMapT overlapForwardMap;
    // Table bookkeeping: the route's list in ascending interface order, and
    // the listen map saved while the entry's deletion is pending.
    ipMRouteDsT *next;
    uint8_t deletePending;
    switchPortMapT savedListenMap;
};

// A route; covers the sources S with S AND sourceMask = source AND sourceMask.
struct ipMRouteT {
    ipMRouteT *next;  // the group's routes in ascending source order
    uint32_t source;
    uint32_t sourceMask;
    uint32_t group;
    uint32_t groupMask;  // kept as the caller gave it; unused by the table
    uint32_t ipIntIndex;  // incoming IP interface
    uint32_t logInt;      // incoming logical interface
    uint32_t port;        // incoming switch port, IP_MROUTE_PORT_NONE; the DLCI on frame relay
    uint32_t createdSecs;
    uint32_t lifetime;  // seconds; counts down only for owner None
    uint32_t bytes;     // bytes forwarded in software for the route
    uint32_t bytesSnapshot;  // bytes at the last check
    ipMRouteOwnerT owner;
    ipMRouteGroupNodeT *groupNode;
    uint32_t dsCount;
    ipMRouteDsT *dsFirst;
    uint8_t inHardware;  // 1 from its switch entry's first programming to its deletion
    // 1 once the programmed entry was set to copy to the CPU: from then on a
    // packet of the route at the CPU may be one the switch forwarded too.
    uint8_t hwCopiedToCpu;
    uint32_t vid;  // of the incoming interface, 0 when it is not a VLAN
    // The ports the switch entry sends to: the downstream entries' forward
    // maps and the income forward map.
    switchPortMapT forwardMap;
    uint8_t snoopCpu;  // a downstream interface is not a VLAN: the CPU forwards to it
    switchPortMapT joinMap;    // the incoming VLAN's multicast router ports
    switchPortMapT listenMap;  // the group's listeners on the incoming interface
    // The incoming VLAN's ports the packets are bridged to: ((VLAN ports AND
    // join map) OR listen map), never the incoming port.
    switchPortMapT incomeForwardMap;
    uint8_t tmrCpu;  // the CPU sample countdown ran out
    uint32_t cpuSampleCountdown;  // checks until the CPU copy is switched on, 0 when idle
    uint8_t otherCpu;  // a protocol's data hook is set
    void *pimDataHook;
    void *dvmrpDataHook;
    // Deferred work waiting for the next run of the 100 ms timer.
    uint8_t updatePending;
    uint8_t deletePending;
};

// A group and its routes.
struct ipMRouteGroupNodeT {
    ipMRouteGroupNodeT *next;  // groups in ascending address order
    uint32_t group;
    uint32_t routeCount;
    ipMRouteT *routes;
};

using ipMRouteTraverseFnT = uint32_t (*)(ipMRouteT *route, uintptr_t a, uintptr_t b, uintptr_t c);

// Creates the table empty and starts its ten-second check; a second call
// frees what the table held first.
void ipMRouteInit();
// The printed name of an owner code, "?????" for an unknown one.
const char *ipMRouteOwnerName(ipMRouteOwnerT owner);
// Adds a route, or returns the equal existing one (its pending deletion
// cancelled). A placeholder where any route covers (S, G) is refused; an
// owned route replaces a covering route of another kind at once. Null when
// refused or when no record is left.
ipMRouteT *ipMRouteAdd(uint32_t source, uint32_t group, uint32_t sourceMask, uint32_t groupMask,
                       uint32_t ipIntIndex, uint32_t logInt, uint32_t port, ipMRouteOwnerT owner,
                       uint32_t unused1, uint32_t unused2);
// The group's route whose source subnet covers the source, or null.
ipMRouteT *ipMRouteFind(uint32_t group, uint32_t source);
// As ipMRouteFind, null for a placeholder.
ipMRouteT *ipMRouteFindOwned(uint32_t source, uint32_t group);
// The covering route only when every field given equals the route's.
ipMRouteT *ipMRouteFindExact(uint32_t source, uint32_t group, uint32_t sourceMask, uint32_t groupMask,
                             uint32_t ipIntIndex, uint32_t logInt, uint32_t port, ipMRouteOwnerT owner);
// Queues the deletion of the route and of its downstream entries; 1.
uint32_t ipMRouteDeleteRoute(ipMRouteT *route);
// Deletes the route at once; 1.
uint32_t ipMRouteDeleteRouteNow(ipMRouteT *route);
// Clears every downstream entry and queues its deletion: 0 when the route is
// null or has none, else 1.
uint32_t ipMRouteDeleteAllDs(ipMRouteT *route);
// Deletes every downstream entry at once: 0 when none, else 1.
uint32_t ipMRouteDeleteAllDsNow(ipMRouteT *route);
// Queues the deletion of every route of the owner (every route for
// IP_MROUTE_OWNER_ALL); 1.
uint32_t ipMRouteDeleteAllWithOwner(ipMRouteOwnerT owner);
// Adds a downstream entry, or returns the equal one (a pending deletion
// cancelled, its listen map restored); null when the route is null or no
// record is left.
ipMRouteDsT *ipMRouteAddDs(ipMRouteT *route, uint32_t address, uint32_t ttlThreshold, ipMRouteOwnerT owner,
                           uint32_t ipIntIndex, uint32_t logInt, uint32_t dlci);
// Clears the equal entry and queues its deletion: 1, or 0 when not found.
uint32_t ipMRouteDeleteDs(ipMRouteT *route, uint32_t address, uint32_t ipIntIndex, uint32_t logInt,
                          uint32_t dlci);
// Clears the bits in the entry's flag word; nothing for null.
void ipMRouteDsFlagsClear(ipMRouteDsT *ds, uint32_t bits);
// Calls the function for every route, groups then sources ascending; the
// sum of its results.
uint32_t ipMRouteTraverse(ipMRouteTraverseFnT function, uintptr_t a, uintptr_t b, uintptr_t c);
// The same for the routes of one group.
uint32_t ipMRouteTraverseSource(ipMRouteGroupNodeT *node, ipMRouteTraverseFnT function, uintptr_t a,
                                uintptr_t b, uintptr_t c);
// The number of routes, placeholders included.
uint32_t ipMRouteCountGet();
// Prints the routes other than placeholders; 1.
uint32_t ipMRouteShow(utlPrintHandleT handle);
// The ten-second check (timer callback).
void ipMRouteCheckTimerRoutine(uintptr_t argument);
// Runs the queued updates and deletions (the 100 ms timer's callback).
void ipMRouteDeferredWork(uintptr_t argument);

// ---------------------------------------------------------------------------
// Port maps and the switch. Listener, router-port and join changes only
// queue the route: the 100 ms run programs each changed route once.

// The hardware entry's actions of ipMRouteUpdateIpmc.
inline constexpr uint32_t IP_MROUTE_IPMC_CREATE = 3;
inline constexpr uint32_t IP_MROUTE_IPMC_DELETE = 4;
// Every IP interface, for ipMRouteDeferredUpdate.
inline constexpr uint32_t IP_MROUTE_INT_ALL = 0xFFFFFFFF;

// IGMP snooping: the group's listeners on an IP interface became `listen`;
// every route of the group takes them (as its listen map on its incoming
// interface, else in its downstream entries on that interface). The number
// of routes queued for programming.
uint32_t ipMRouteSnoopUpdateListenMaps(const uint32_t *group, uint32_t ipIntIndex, const switchPortMapT *listen);
// IGMP snooping: the multicast router ports of an IP interface's VLAN became
// `routerPorts`: the join map of every route coming in on it. The number of
// routes queued.
uint32_t ipMRouteSnoopUpdateIncomeRouterPortMap(uint32_t ipIntIndex, const switchPortMapT *routerPorts);
// A protocol's join map of the downstream entries on an interface of a
// route (found by source and group when `route` is null; only `ds` when
// given). A join map for the incoming interface is ignored. 1 when the
// route was queued, else 0.
uint32_t ipMRouteSnoopUpdateSGJoinPortMap(ipMRouteT *route, const uint32_t *source, const uint32_t *group,
                                          ipMRouteDsT *ds, uint32_t ipIntIndex, const switchPortMapT *joinMap);
// Recomputes and programs at once the group's routes (only `route` when
// given) that come in on the interface (every interface for
// IP_MROUTE_INT_ALL); nothing while hardware multicast routing is off. The
// number of routes programmed.
uint32_t ipMRouteDeferredUpdate(uint32_t group, ipMRouteT *route, uint32_t ipIntIndex);
// The ports a downstream entry's VLAN sends to: its listeners and joined
// ports that are in its VLAN, as the switch entry gets them at its next
// programming. False (the map untouched) when its interface is not a VLAN
// with a record.
bool ipMRouteDsForwardPorts(const ipMRouteDsT *ds, switchPortMapT *ports);
// True while the switch routes multicast and the route, of a VLAN, is not
// programmed yet: its switch entry sends nowhere and copies every packet to
// the CPU, which forwards to the downstream VLANs as the entry will.
bool ipMRouteHwAwaitsProgramming(const ipMRouteT *route);
// True when a packet of the route that reached the CPU may also have been
// forwarded by the switch: the entry is programmed and copies, or once
// copied, to the CPU. A programmed entry that never copied gives the CPU
// none of its packets: one found there was queued before the programming.
bool ipMRouteHwMayHaveForwarded(const ipMRouteT *route);
// Creates (IP_MROUTE_IPMC_CREATE) or deletes (IP_MROUTE_IPMC_DELETE) the
// route's switch entry; the switch layer's result, 0 when nothing was asked.
int32_t ipMRouteUpdateIpmc(ipMRouteT *route, ipMRouteDsT *ds, uint32_t action);
// The switch entry's copy to the CPU on or off (only while hardware
// multicast routing is on and the route is in hardware), or as the route's
// three CPU reasons say; the switch layer's result, 0 when nothing was asked.
int32_t ipMRouteHwCpuSet(ipMRouteT *route);
int32_t ipMRouteHwCpuClear(ipMRouteT *route);
int32_t ipMRouteHwCpuFlagUpdate(ipMRouteT *route);
// (Re)starts the CPU sample countdown: 6 checks for a route whose lifetime
// is above 60 seconds, else 1.
void ipMRouteCpuTimerStart(ipMRouteT *route);
// A trunk's master port changed: in every map holding a port of the trunk
// (`trunkPorts`, its members and the master) the trunk's ports become the
// new master, and each changed route is programmed at once. The number of
// routes changed.
uint32_t ipMRouteTrunkMasterChange(const switchPortMapT *trunkPorts, absPortNumT master);
