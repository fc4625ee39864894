// Transit areas: an area border router looks at the summary-LSAs of each
// area with transit capability for a cheaper (or equal-cost) path to a
// backbone destination through that area. The route keeps its path type and
// its area, the backbone; only its cost and next hops change.
#include "ospfinter.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfinterint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

bool atMaxAge_f(const ospfLsaT *lsa) { return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE; }

bool backboneRoute_f(const ipRouteT *route)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    return ext != nullptr && ext->state != OSPF_ROUTE_UNCONFIRMED && ext->areaId == OSPF_AREA_BACKBONE &&
           (ext->pathType == OSPF_PATH_INTRA || ext->pathType == OSPF_PATH_INTER);
}

// The backbone route of this calculation to the summary's destination, or none.
ipRouteT *backbonePresent_f(const ospfSummaryViewT &view)
{
    if (view.type == OSPF_LSA_SUMMARY) {
        ipRouteT *route = ospfRouteFind(view.dest, view.mask, OSPF_PATH_INTRA | OSPF_PATH_INTER);
        return route != nullptr && backboneRoute_f(route) ? route : nullptr;
    }
    for (ipRouteT *route : ospfDestinationRoutes(view))
        if (backboneRoute_f(route))
            return route;
    return nullptr;
}

// One summary-LSA of a transit area; context: the backbone.
uint32_t transitLsa_f(ospfAreaT *area, ospfLsaT *lsa, const ospfSummaryViewT &view, uintptr_t context)
{
    auto *backbone = reinterpret_cast<ospfAreaT *>(context);
    if (view.metric >= OSPF_LS_INFINITY || atMaxAge_f(lsa) || view.advRouter == ospf_g.cfg.routerId)
        return 0;
    ipRouteT *present = backbonePresent_f(view);
    if (present == nullptr)
        return 0;
    const ipRouteT *abrRoute = ospfBorderRouteFind(area->bdrRoutes, view.advRouter, 0);
    if (abrRoute == nullptr) {
        ospfSpfDebugPrint("Unable to find route to the advert area border router\r\n");
        return 0;
    }
    const uint32_t cost = abrRoute->metric1 + view.metric;
    if (cost > present->metric1)
        return 0;
    const bool cheaper = cost < present->metric1;
    ospfSpfDebugPrint("Found a %s route for %I in transit area\r\n", cheaper ? "cheaper" : "equal-cost", view.dest,
                      0u);
    const uint32_t pathType = ospfRouteExtOf(present)->pathType;
    return ospfSummaryPathAdd(area, backbone, lsa, view, abrRoute, cost, pathType, cheaper ? present : nullptr);
}

}  // namespace

uint32_t ospfTransitAreaLsas(ospfAreaT *area, const ospfSummaryViewT *only)
{
    ospfAreaT *backbone = ospfAreaFind(OSPF_AREA_BACKBONE);
    if (backbone == nullptr)
        return 0;
    return ospfSummaryLsasWalk(area, only, transitLsa_f, reinterpret_cast<uintptr_t>(backbone));
}

uint32_t ospfTransitAreasExamine()
{
    if (ospfAreaActivity_g.areaBorder != OSPF_ACTIVITY_YES)
        return 0;
    uint32_t changed = 0;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->cfg.areaId == OSPF_AREA_BACKBONE || area->transitCapability == 0)
            continue;
        ospfSpfDebugPrint("Examining transit area %I summary LSA\r\n", area->cfg.areaId, 0u);
        changed += ospfTransitAreaLsas(area, nullptr);
    }
    return changed;
}
