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
    uint8_t inHardware;  // 1 once its switch entry is programmed (none is yet)
    uint32_t vid;  // of the incoming interface, 0 when it is not a VLAN
    switchPortMapT forwardMap;
    uint8_t snoopCpu;
    switchPortMapT joinMap;
    switchPortMapT listenMap;
    switchPortMapT incomeForwardMap;
    uint8_t tmrCpu;
    uint32_t cpuSampleCountdown;  // checks until the CPU copy is switched on, 0 when idle
    uint8_t otherCpu;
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
