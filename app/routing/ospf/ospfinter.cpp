// Inter-area routes from the summary-LSAs of the examined area: each LSA
// gives a path through its area border router, which becomes a route unless
// an intra-area route or a cheaper inter-area one has the destination.
#include "ospfinter.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfinterint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

constexpr uint32_t HOST_MASK_f = 0xffffffff;

bool atMaxAge_f(const ospfLsaT *lsa) { return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE; }

// The view's destination is the one a walk is kept to (only nullptr: any).
bool selected_f(const ospfSummaryViewT &view, const ospfSummaryViewT *only)
{
    return only == nullptr || (view.type == only->type && view.dest == only->dest && view.mask == only->mask);
}

// 1 when this router's router-LSA in the area has at least one link.
bool hasLinks_f(ospfAreaT *area)
{
    const uint32_t self = ospf_g.cfg.routerId;
    const ospfLsaT *lsa = ospfLsaLookup(area, OSPF_LSA_ROUTER, self, self);
    return lsa != nullptr && ospfLsaLengthGet(lsa) >= OSPF_RTR_OFF_LINKS &&
           ipGet16(ospfLsaData(lsa) + OSPF_RTR_OFF_LINK_COUNT) != 0;
}

// Traverse callback: 1 for an intra-area route of this calculation in the
// area `areaId` whose mask is at least `rangeMask` long.
uint32_t intraInside_f(ipRouteT *route, uintptr_t areaId, uintptr_t rangeMask)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    return ext != nullptr && route->protocol == OSPF_ROUTE_PROTOCOL && ext->state != OSPF_ROUTE_UNCONFIRMED &&
                   ext->pathType == OSPF_PATH_INTRA && ext->areaId == areaId && route->mask >= rangeMask
               ? 1
               : 0;
}

bool coveredByActiveRange_f(const ospfSummaryViewT &view, const std::vector<ospfActiveRangeT> &ranges)
{
    for (const ospfActiveRangeT &range : ranges)
        if ((view.dest & range.mask) == range.address && view.mask >= range.mask)
            return true;
    return false;
}

// The next hops of the path to the border router: those of its vertex, or
// those of its routes of the same cost when the vertex is gone.
void borderNextHops_f(ospfAreaT *area, const ipRouteT *abrRoute, ospfVertexT *vertex)
{
    const auto *abrVertex = static_cast<const ospfVertexT *>(ospfRouteExtOf(abrRoute)->vertex);
    if (abrVertex != nullptr) {
        ospfVertexNextHopsAdd(vertex, abrVertex->nextHops, abrVertex->nextHopCount);
        return;
    }
    utlListIterT walk;
    if (utlListIterInit(&walk, area->bdrRoutes) != 0)
        return;
    while (utlListIterValid(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(utlListIterGet(&walk));
        const ipRouteT *route = entry->route;
        if (route == nullptr || entry->routerId != abrRoute->dest || route->metric1 != abrRoute->metric1)
            continue;
        const ospfNextHopT hop{route->nextHop, route->ipIntIndex, route->logIntNumber, nullptr};
        ospfVertexNextHopsAdd(vertex, &hop, 1);
    }
}

// The present route of the LSA's destination of the path types given.
ipRouteT *presentRoute_f(const ospfSummaryViewT &view, uint32_t pathTypes)
{
    if (view.type != OSPF_LSA_AS_SUMMARY)
        return ospfRouteFind(view.dest, view.mask, pathTypes);
    ipRouteT *route = ospfBorderRouteFind(ospfAsbrRoutes_g, view.dest, 0);
    return route != nullptr && (ospfRouteExtOf(route)->pathType & pathTypes) != 0 ? route : nullptr;
}

// One summary-LSA of the examined area (the inter-area step for it);
// context: the active ranges.
uint32_t interAreaLsa_f(ospfAreaT *area, ospfLsaT *lsa, const ospfSummaryViewT &view, uintptr_t context)
{
    const auto &ranges = *reinterpret_cast<const std::vector<ospfActiveRangeT> *>(context);
    if (view.metric >= OSPF_LS_INFINITY || atMaxAge_f(lsa) || view.advRouter == ospf_g.cfg.routerId)
        return 0;
    if (view.type == OSPF_LSA_SUMMARY && coveredByActiveRange_f(view, ranges))
        return 0;
    ipRouteT *abrRoute = ospfBorderRouteFind(area->bdrRoutes, view.advRouter, 0);
    if (abrRoute == nullptr)
        return 0;
    const uint32_t cost = abrRoute->metric1 + view.metric;
    if (presentRoute_f(view, OSPF_PATH_INTRA) != nullptr)
        return 0;
    // A cheaper inter-area path replaces the present one and an equal-cost
    // one joins it; any inter-area path replaces an external route.
    ipRouteT *replaced = presentRoute_f(view, OSPF_PATH_INTER);
    if (replaced != nullptr && cost > replaced->metric1)
        return 0;
    if (replaced != nullptr && cost == replaced->metric1)
        replaced = nullptr;
    else if (replaced == nullptr)
        replaced = presentRoute_f(view, OSPF_PATH_EXT1 | OSPF_PATH_EXT2);
    return ospfSummaryPathAdd(area, area, lsa, view, abrRoute, cost, OSPF_PATH_INTER, replaced);
}

}  // namespace

uint32_t ospfSummaryPathAdd(ospfAreaT *area, ospfAreaT *routeArea, ospfLsaT *lsa, const ospfSummaryViewT &view,
                            const ipRouteT *abrRoute, uint32_t cost, uint32_t pathType, ipRouteT *replaced)
{
    const bool toRouter = view.type == OSPF_LSA_AS_SUMMARY;
    ospfVertexT *vertex = ospfVertexAlloc(toRouter ? OSPF_VERTEX_ROUTER : OSPF_VERTEX_NETWORK);
    if (vertex == nullptr)
        return 0;
    vertex->id = view.lsId;
    vertex->lsa = lsa;
    vertex->cost = cost;
    vertex->cost2 = OSPF_COST_NONE;
    vertex->stubDest = view.dest;
    vertex->stubMask = view.mask;
    vertex->origRouter = view.advRouter;
    borderNextHops_f(area, abrRoute, vertex);
    uint32_t made = 0;
    if (vertex->nextHopCount != 0)
        made = ospfRouteAddForVertex(routeArea, vertex, toRouter ? OSPF_DEST_ASBR : OSPF_DEST_NETWORK, pathType,
                                     replaced);
    ospfVertexFree(vertex);
    return made;
}

bool ospfSummaryViewRead(const ospfLsaT *lsa, ospfSummaryViewT *view)
{
    const uint8_t type = ospfLsaTypeGet(lsa);
    if ((type != OSPF_LSA_SUMMARY && type != OSPF_LSA_AS_SUMMARY) || ospfLsaLengthGet(lsa) < OSPF_SUM_LEN)
        return false;
    const uint8_t *data = ospfLsaData(lsa);
    view->type = type;
    view->lsId = ospfLsaIdGet(lsa);
    view->advRouter = ospfLsaAdvRtrGet(lsa);
    view->mask = type == OSPF_LSA_AS_SUMMARY ? HOST_MASK_f : ipGet32(data + OSPF_SUM_OFF_MASK);
    view->dest = view->lsId & view->mask;
    view->metric = ipGet32(data + OSPF_SUM_OFF_METRIC) & OSPF_LS_INFINITY;
    return true;
}

uint32_t ospfSummaryLsasWalk(ospfAreaT *area, const ospfSummaryViewT *only, ospfSummaryStepT step,
                             uintptr_t context)
{
    uint32_t sum = 0;
    for (uint32_t type : {OSPF_LSA_SUMMARY, OSPF_LSA_AS_SUMMARY}) {
        ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
        if (table == nullptr)
            continue;
        for (ospfLsaT *bucket : table->buckets) {
            for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
                ospfSummaryViewT view{};
                if (ospfSummaryViewRead(lsa, &view) && selected_f(view, only))
                    sum += step(area, lsa, view, context);
            }
        }
    }
    return sum;
}

std::vector<ospfActiveRangeT> ospfActiveRangesCollect()
{
    std::vector<ospfActiveRangeT> ranges;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        for (const ospfRangeT *range = area->rangeList; range != nullptr; range = range->areaNext) {
            const uint32_t mask = range->cfg.mask;
            const uint32_t address = range->cfg.address & mask;
            if (ipRouteTraverseSubnet(address, mask, intraInside_f, area->cfg.areaId, mask) != 0)
                ranges.push_back({address, mask});
        }
    }
    return ranges;
}

uint32_t ospfInterAreaLsas(ospfAreaT *area, const ospfSummaryViewT *only)
{
    const std::vector<ospfActiveRangeT> ranges = ospfActiveRangesCollect();
    return ospfSummaryLsasWalk(area, only, interAreaLsa_f, reinterpret_cast<uintptr_t>(&ranges));
}

ospfAreaT *ospfInterAreaSelect()
{
    ospfAreaT *attached = nullptr;
    uint32_t count = 0;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->activeRanges == 0 || !hasLinks_f(area))
            continue;
        attached = area;
        ++count;
    }
    if (count > 1)
        return ospfAreaFind(OSPF_AREA_BACKBONE);
    return attached;
}

uint32_t ospfInterAreaRoutes(ospfAreaT *area)
{
    if (area == nullptr)
        return 0;
    return ospfInterAreaLsas(area, nullptr);
}

std::vector<ipRouteT *> ospfDestinationRoutes(const ospfSummaryViewT &view)
{
    std::vector<ipRouteT *> routes;
    if (view.type == OSPF_LSA_SUMMARY) {
        const ipRouteTempListT *found = ipRouteCollect(view.dest, view.mask, OSPF_ROUTE_PROTOCOL);
        if (found != nullptr)
            routes.assign(found->routes, found->routes + found->count);
        return routes;
    }
    utlListIterT walk;
    if (ospfAsbrRoutes_g == nullptr || utlListIterInit(&walk, ospfAsbrRoutes_g) != 0)
        return routes;
    while (utlListIterValid(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(utlListIterGet(&walk));
        if (entry->route != nullptr && entry->routerId == view.dest)
            routes.push_back(entry->route);
    }
    return routes;
}
