// The multicast route table's state and the steps its files share.
#pragma once

#include "ipgmrout.h"
#include "utlfree.h"
#include "utltimer.h"

struct ipMRouteStateT {
    ipMRouteGroupNodeT *groups;  // ascending group order
    uint32_t groupCount;
    uint32_t routeCount;
    uint32_t dsCount;
    utlFreeListT routeRecords;
    utlFreeListT groupRecords;
    utlFreeListT dsRecords;
    utlTimerT deferredTimer;  // 100 ms, started when work is queued
    utlTimerT checkTimer;     // ten seconds, restarted by its own callback
    uint8_t created;
};
extern ipMRouteStateT ipMRoute_g;

// Ticks of the two timers.
inline constexpr uint32_t IP_MROUTE_DEFERRED_TICKS = 1;  // of 100 ms
inline constexpr uint32_t IP_MROUTE_CHECK_TICKS = 10;    // of 1 s

// True when the IP interface is a VLAN's.
bool ipMRouteIsVlan(uint32_t ipIntIndex);
// True when the entry has this downstream address, interface, logical
// interface and DLCI (the key of a route's downstream entries).
bool ipMRouteDsMatch(const ipMRouteDsT *ds, uint32_t address, uint32_t ipIntIndex, uint32_t logInt, uint32_t dlci);
// Clears a downstream entry's join, listen and forward maps.
void ipMRouteDsMapsClear(ipMRouteDsT *ds);
// Gives every downstream entry of the route back to the free list.
void ipMRouteDsFreeAll(ipMRouteT *route);
// Takes the route out of its group (the group node goes with its last route),
// frees its downstream entries and the route.
void ipMRouteFree(ipMRouteT *route);
// Marks the route for the next deferred update / deletion and starts the timer.
void ipMRouteQueueUpdate(ipMRouteT *route);
void ipMRouteQueueDelete(ipMRouteT *route);
// Cancels a pending deletion; the route lives another full lifetime.
void ipMRouteCancelDelete(ipMRouteT *route);

// A new route's hardware state: its switch entry on a VLAN while hardware
// multicast routing is on, and on a VLAN IGMP's router ports and listeners
// of its incoming interface as its join and listen maps, queued for
// programming.
void ipMRouteHwStart(ipMRouteT *route);
// A new downstream entry's listeners on its VLAN interface, from IGMP.
void ipMRouteDsListenLoad(const ipMRouteT *route, ipMRouteDsT *ds);
// The check's step of the CPU sample countdown of an owned route.
void ipMRouteCpuCheck(ipMRouteT *route);
