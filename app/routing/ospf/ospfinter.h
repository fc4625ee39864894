// OSPF routes beyond an area's own shortest-path tree: inter-area routes from
// summary-LSAs, better paths through transit areas, the incremental step run
// when one summary-LSA changes, and the end of a calculation (change bits,
// summaries made and withdrawn, virtual links, unconfirmed routes deleted).
// Also RESET OSPF SPF. Everything here runs on the OSPF task (the command
// inside the OSPF pause).
#pragma once

#include <cstdint>

struct ospfAreaT;
struct ospfLsaT;
struct ipRouteT;
struct cmdContextT;
struct utlCmdRecordT;

// The area whose summary-LSAs give the inter-area routes: the backbone when
// this router has router-LSAs with links in more than one area that has
// active ranges, else the one such area; nullptr when there is none.
ospfAreaT *ospfInterAreaSelect();
// Inter-area routes from every type-3 and type-4 LSA of the area, in bucket
// order (the calculation's inter-area stage; it prints the stage's debug
// line itself). Returns the number of routes made or joined.
uint32_t ospfInterAreaRoutes(ospfAreaT *area);
// The transit-area stage: when this router is an area border router, every
// summary-LSA of each area with transit capability is examined for a cheaper
// or equal-cost path to a backbone route. Returns the number of routes
// replaced or joined.
uint32_t ospfTransitAreasExamine();
// The incremental step for one type-3 or type-4 LSA not originated by this
// router that changed on installation (present in the area, or at MaxAge):
// the destination's routes are recalculated from the summaries alone and
// the end-of-calculation step runs for them. Returns 1 when it ran, 0 when
// the LSA's area does not take part (a non-backbone area of an area border
// router) or the LSA is not a summary of another router.
uint32_t ospfSummaryLsaChanged(ospfAreaT *area, ospfLsaT *lsa);
// The end of a calculation for one OSPF route (a callback of
// ospfRouteTraverse; arg unused): change bits, summaries withdrawn or made,
// virtual links re-evaluated and, when the route was not confirmed, the
// route deleted and freed. Returns 1 when the route was deleted.
uint32_t ospfRouteChangeEventCallback(ipRouteT *route, uintptr_t arg);
// The end of a whole calculation: ospfRouteChangeEventCallback for every
// OSPF route, then the default summary of every stub area and NSSA as this
// router's area-border state asks.
void ospfRouteCalculationEnd();
// Withdraws the summaries of one OSPF route from every area (the route is
// leaving the route table).
void ospfRouteSummariesWithdraw(ipRouteT *route);
// Offers every OSPF route again to the summaries of every area (after a
// range, an area's summary setting or the route filters changed). Returns
// the routes offered.
uint32_t ospfSummariesRemakeAll();

// RESET OSPF SPF [DEBUG]: schedules a full calculation; with DEBUG the
// calculation's progress is printed on the command's output.
int32_t ospfCmdSpfReset(cmdContextT *context, const utlCmdRecordT *record);
