// What the inter-area, transit-area and incremental steps share: a
// summary-LSA read and checked, the destination a step is kept to, and the
// steps for one LSA.
#pragma once

#include <cstdint>
#include <vector>

struct ospfAreaT;
struct ospfLsaT;
struct ipRouteT;

// A type-3 or type-4 LSA as the steps use it. A type-4 LSA's destination is
// its AS boundary router, with the host mask.
struct ospfSummaryViewT {
    uint8_t type;
    uint32_t lsId;
    uint32_t advRouter;
    uint32_t dest;
    uint32_t mask;
    uint32_t metric;
};

// Reads a summary-LSA; false when it is no type-3 or type-4 LSA or too short
// to hold its mask and metric.
bool ospfSummaryViewRead(const ospfLsaT *lsa, ospfSummaryViewT *view);

// One step of a walk over an area's summary-LSAs: the routes it made,
// replaced or joined. context is the step's own.
using ospfSummaryStepT = uint32_t (*)(ospfAreaT *area, ospfLsaT *lsa, const ospfSummaryViewT &view,
                                      uintptr_t context);
// Runs the step for every type-3, then every type-4 LSA of the area in
// bucket order that reads as a summary and has the destination of `only`
// (nullptr: any destination). The sum of the steps' results.
uint32_t ospfSummaryLsasWalk(ospfAreaT *area, const ospfSummaryViewT *only, ospfSummaryStepT step,
                             uintptr_t context);

// The ranges of this router with an intra-area route of this calculation
// inside them, as (address, mask) pairs.
struct ospfActiveRangeT {
    uint32_t address;
    uint32_t mask;
};
std::vector<ospfActiveRangeT> ospfActiveRangesCollect();

// The inter-area step for the area's summary-LSAs of the destination `only`
// (nullptr: all); the routes made or joined.
uint32_t ospfInterAreaLsas(ospfAreaT *area, const ospfSummaryViewT *only);
// The transit-area step for the area's summary-LSAs of the destination
// `only` (nullptr: all); the routes replaced or joined.
uint32_t ospfTransitAreaLsas(ospfAreaT *area, const ospfSummaryViewT *only);

// Makes the routes of the path to the summary's destination through the
// border router of `area` (abrRoute, its route there) at `cost`, as routes
// of routeArea with the path type; `replaced` as for ospfRouteAddForVertex.
// The routes made; 0 also when no vertex could be had.
uint32_t ospfSummaryPathAdd(ospfAreaT *area, ospfAreaT *routeArea, ospfLsaT *lsa, const ospfSummaryViewT &view,
                            const ipRouteT *abrRoute, uint32_t cost, uint32_t pathType, ipRouteT *replaced);

// The present routes of a destination: for type 3 the OSPF routes of the
// IPv4 table for dest/mask, for type 4 the AS-boundary-router routes to the
// router. A copy, safe while routes are deleted.
std::vector<ipRouteT *> ospfDestinationRoutes(const ospfSummaryViewT &view);
