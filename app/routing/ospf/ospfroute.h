// The OSPF information block hung on an IPv4 route record (ipRouteT's
// ospfInfo) and the route and path type codes OSPF uses on routes.
#pragma once

#include <cstdint>

#include "utllist.h"

struct ipRouteT;
struct ospfAreaT;
struct ospfVertexT;

// ipRouteT::type of OSPF routes.
inline constexpr uint32_t OSPF_ROUTE_TYPE_NETWORK = 4;
inline constexpr uint32_t OSPF_ROUTE_TYPE_ABR = 5;
inline constexpr uint32_t OSPF_ROUTE_TYPE_ASBR = 6;

// Path types (bit values).
inline constexpr uint32_t OSPF_PATH_INTRA = 1;
inline constexpr uint32_t OSPF_PATH_INTER = 2;
inline constexpr uint32_t OSPF_PATH_EXT1 = 4;
inline constexpr uint32_t OSPF_PATH_EXT2 = 8;

// Route protocol number of OSPF in the IPv4 route table.
inline constexpr uint32_t OSPF_ROUTE_PROTOCOL = 13;

// Route state values and change bits.
inline constexpr uint32_t OSPF_ROUTE_UNCONFIRMED = 0;
inline constexpr uint32_t OSPF_ROUTE_NEW = 1;
inline constexpr uint32_t OSPF_ROUTE_CONFIRMED = 2;
inline constexpr uint32_t OSPF_ROUTE_METRIC_CHANGED = 0x08;
inline constexpr uint32_t OSPF_ROUTE_PATH_CHANGED = 0x10;
inline constexpr uint32_t OSPF_ROUTE_AREA_CHANGED = 0x20;

struct ospfRouteExtT {
    uint32_t reserved;
    uint32_t state;
    uint32_t advRouter;        // intra-area: the vertex's Link State ID
    uint32_t origRouter;       // inter-area and external: the LSA's Advertising Router
    uint32_t pathType;         // OSPF_PATH_*
    uint32_t calcNumber;
    uint32_t areaId;
    void *vertex;              // border-router routes
    uint32_t prevCost;
    uint32_t prevCost2;
    uint32_t prevPathType;
    uint32_t prevAreaId;
    uint32_t translatedLsId;   // 0xffffffff when none
    uint32_t redistMetric;
    uint32_t redistMetricType;
    uint32_t redistTag;
};

// The OSPF extension of a route record (ipRouteT::ospfInfo), or none.
ospfRouteExtT *ospfRouteExtOf(const ipRouteT *route);

// Path types of every kind (ospfRouteTraverse, ospfRouteFind).
inline constexpr uint32_t OSPF_PATH_ALL = 0xf;
// Second metric of a route without one.
inline constexpr uint32_t OSPF_METRIC_NONE = 0xffffffff;

// Destination kinds of ospfRouteAddForVertex.
inline constexpr uint32_t OSPF_DEST_ROUTER = 1;   // a router vertex: ABR and/or ASBR by its LSA's B and E bits
inline constexpr uint32_t OSPF_DEST_NETWORK = 2;  // a network route to (stubDest, stubMask)
inline constexpr uint32_t OSPF_DEST_ASBR = 3;     // a route to the AS boundary router vertex->id

// A route walk's callback.
using ospfRouteFnT = uint32_t (*)(ipRouteT *route, uintptr_t argument);

// The number of the calculation running or last run.
extern uint32_t ospfRouteCalcNumber_g;
// Routes to AS boundary routers (ospfAreaBdrRouteT entries, by router ID then cost); none until the first.
extern utlListT ospfAsbrRoutes_g;

// A cleared route record (protocol 13, second metric OSPF_METRIC_NONE) with a
// cleared extension (translated LS ID 0xffffffff) in ospfInfo; none when
// either free list is empty.
ipRouteT *ospfRouteAlloc();
// Gives back a record of ospfRouteAlloc and, when ospfInfo is set, its extension.
void ospfRouteFree(ipRouteT *route);
// The route records and extensions handed out and not given back.
uint32_t ospfRouteRecordsInUse();
uint32_t ospfRouteExtsInUse();
// An extension alone (for a route the table made) and back.
ospfRouteExtT *ospfRouteExtAlloc();
void ospfRouteExtFree(ospfRouteExtT *ext);

// Marks a route not confirmed (state 0) and saves its cost, second cost,
// path type and area as the previous values; an ospfRouteFnT (1 when marked).
uint32_t ospfRouteUnconfirm(ipRouteT *route, uintptr_t argument);

// Makes the routes of a vertex, one per next hop, and hands each to
// ospfRouteUpdate: protocol 13, metrics cost / cost2, tag vertex->tag,
// extension with the path type, calculation number, area ID (area none: 0),
// advertising router (intra-area: vertex->id) and origRouter (vertex's).
// A route already in the table for the same destination, mask and next hop
// keeps its extension's other values and is confirmed (state 2) when it was
// there before the calculation (ospfRouteUnconfirm); others are new (state
// 1). ext->vertex is the vertex only for OSPF_DEST_ROUTER (a vertex of an
// area's tree, kept until that area's next calculation), else none. At most
// OSPF_SPF_NEXT_HOPS_MAX routes of this calculation per destination. With
// `replaced` (a present route of the destination, any
// member of its equal-cost set) every route of that destination is first
// unconfirmed, so only the vertex's next hops are left at the end of the
// calculation; pass none to join an equal-cost path. The number of routes made.
uint32_t ospfRouteAddForVertex(ospfAreaT *area, ospfVertexT *vertex, uint32_t destKind, uint32_t pathType,
                               ipRouteT *replaced);
// The OSPF route of the IPv4 table of this calculation (state not 0) for
// dest/mask whose path type is in the mask; none.
ipRouteT *ospfRouteFind(uint32_t dest, uint32_t mask, uint32_t pathTypes);
// The first route to the router in a border-router list (an area's bdrRoutes
// or ospfAsbrRoutes_g); with any 0 only one of this calculation.
ipRouteT *ospfBorderRouteFind(utlListT list, uint32_t routerId, uint32_t any);
// Places a route of type 5 (into its area's list, by ext->areaId) or 6 (the
// global list) after the routes with a smaller router ID, or the same router
// ID and a lower or equal cost; a route to the same router and next hop
// there already is updated in place and the new record freed. The route now
// held, or none (no area: assertion).
ipRouteT *ospfBorderRouteInsert(ipRouteT *route);
// Takes a border-router route off its list and frees it; 0, or 1 when not
// listed (then nothing is freed).
uint32_t ospfBorderRouteRemove(ipRouteT *route);
// Removes and frees every route of the area's list.
void ospfBorderRoutesAreaClear(ospfAreaT *area);
// Clears ext->vertex of the border-router routes the area's tree made (its
// vertices are being freed).
void ospfBorderRoutesVertexForget(const ospfAreaT *area);
// An empty border-router list in that order.
utlListT ospfBorderRouteListCreate();
// fn(route, argument) for every route of every area's list, then of the
// global list (a snapshot: fn may remove the route it is given); the sum.
uint32_t ospfBorderRoutesWalk(ospfRouteFnT fn, uintptr_t argument);

// fn(route, argument) for every OSPF route of the IPv4 table whose path type
// is in the mask, then every border-router route of every area, then every
// AS-boundary-router route; fn may delete or remove the route it is given.
// The sum of the results.
uint32_t ospfRouteTraverse(ospfRouteFnT fn, uint32_t pathTypes, uintptr_t argument);
