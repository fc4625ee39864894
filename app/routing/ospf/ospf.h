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
// and 8 type-2 external) from its OSPF route information; 0 when the route
// carries none.
uint32_t ospfRoutePathTypeGet(const ipRouteT *route);

struct ipRouteMapT;
// OSPF_ROUTE_MAP_IN_USE_IN (5) when the map is OSPF's in route map,
// OSPF_ROUTE_MAP_IN_USE_REDIST (6) when a redistribution definition names
// it, else 0.
inline constexpr uint32_t OSPF_ROUTE_MAP_IN_USE_IN = 5;
inline constexpr uint32_t OSPF_ROUTE_MAP_IN_USE_REDIST = 6;
uint32_t ospfRouteMapInUse(const ipRouteMapT *map);
// A map OSPF uses changed or goes away: OSPF applies it again (nothing
// while OSPF is disabled).
void ospfRouteMapChanged(const ipRouteMapT *map);
// The route-map changes OSPF has been told of.
extern uint32_t ospfRouteMapChangeCount_g;
