// What the RIB knows of the IP route table: one entry per NEXT_HOP in use
// with the IP route that reaches it, one entry per IP interface that
// imported routes use, and the recheck of both when the table changes.
#pragma once

#include <cstdint>

#include "bgprib.h"
#include "utllist.h"

// The entry of one NEXT_HOP, filled from the best IP route to it.
struct bgpRibNextHopT {
    uint32_t nextHop;
    uint32_t haveRoute;     // 1 when the IP route table had a route at the last check
    uint32_t gateway;       // that route's next hop, 0 for a directly attached network
    uint32_t ipIntIndex;    // that route's interface
    uint32_t logIntNumber;
    uint32_t routeInfo;     // that route's word handed back when BGP installs through it
    uint32_t cost;          // that route's metric 1
    bgpRibRouteT *routes;   // learned routes with this NEXT_HOP, through listNext
    uint32_t state;         // 1 reachable when last added to, 0 not
    uint32_t refCount;      // IP copies using this NEXT_HOP
};

// The entry of one IP interface used by imported routes.
struct bgpRibIfRouteT {
    bgpRibRouteT *routes;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t up;  // 1 when the logical interface was usable at the last check
};

// The interface an imported route came over.
struct bgpRibIfKeyT {
    uint32_t dest;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
};

// Creates the lists (once) and empties them and the recheck state.
void bgpRibNextHopInit();
void bgpRibInterfaceListInit();
void bgpRibNextHopRecheckInit();
// The mask of a prefix length.
uint32_t bgpRibPrefixMask(uint32_t length);
// The next-hop list, ascending by NEXT_HOP, and the interface-route list.
utlListT bgpRibNextHopListGet();
utlListT bgpRibInterfaceListGet();
// The entry of a learned route's NEXT_HOP, or null.
bgpRibNextHopT *bgpRibNextHopFind(const bgpRibRouteT *route);
// The entry of a NEXT_HOP, or null.
bgpRibNextHopT *bgpRibNextHopEntryFind(uint32_t nextHop);
// Fills an entry from the IP route (have route 0 when there is none).
void bgpRibNextHopFill(bgpRibNextHopT *entry, const ipRouteT *ipRoute);
// Sets each route's flags to (flags without unreachable) | bits and marks it unsorted.
void bgpRibRoutesMark(bgpRibRouteT *routes, uint16_t bits);
// An IP copy takes and gives back a reference on its NEXT_HOP's entry.
void bgpRibNextHopCopyHold(const bgpRibRouteT *copy);
void bgpRibNextHopCopyRelease(const bgpRibRouteT *copy);
// The interface-route entries rechecked against the logical interfaces.
void bgpRibInterfaceListRecheck();
// Schedules a recheck asked for while the IP route table was being filled.
void bgpRibNextHopRecheckDeferred();
// 1 while a deferred recheck waits.
uint32_t bgpRibNextHopRecheckPending();
