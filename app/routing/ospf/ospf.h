// OSPF as the main loop drives it: the work word of its thread (bits in
// ospfmain.h) and the thread record.
#pragma once

#include <cstdint>

struct threadRecordT;
extern volatile uint32_t ospfRunRequest_g;
// The thread record of "OSPF_Application" (nullptr until OSPF creates it).
extern threadRecordT *ospfThreadRecord_g;

struct ipRouteT;
// What RIP asks of OSPF.
// 1 when OSPF is enabled, else 0.
uint32_t ospfEnabledGet();
// 1 when OSPF's RIP setting has its export bit, else 0.
uint32_t ospfRipExportGet();
// The path type code of an OSPF route (1 intra-area, 2 inter-area, 4 type-1
// and 8 type-2 external): the low 4 bits of the first word of its OSPF route
// information; 0 when the route carries none.
uint32_t ospfRoutePathTypeGet(const ipRouteT *route);

struct ipRouteMapT;
// The route maps OSPF applies: its inbound route map and the map of each
// redistribution definition (empty = none). Nothing sets them until OSPF
// has its commands.
inline constexpr uint32_t OSPF_ROUTE_MAP_REDIST_SLOTS = 8;
struct ospfRouteMapUseT {
    char inRouteMap[16];
    char redistribute[OSPF_ROUTE_MAP_REDIST_SLOTS][16];
    uint32_t changes;  // re-applications of a changed map
};
extern ospfRouteMapUseT ospfRouteMapUse_g;
// OSPF_ROUTE_MAP_IN_USE_IN (5) for the inbound route map,
// OSPF_ROUTE_MAP_IN_USE_REDIST (6) for a redistribution's, else 0.
inline constexpr uint32_t OSPF_ROUTE_MAP_IN_USE_IN = 5;
inline constexpr uint32_t OSPF_ROUTE_MAP_IN_USE_REDIST = 6;
uint32_t ospfRouteMapInUse(const ipRouteMapT *map);
// A map OSPF uses changed or goes away: OSPF re-applies it.
void ospfRouteMapChanged(const ipRouteMapT *map);
