// The incremental step run when one summary-LSA of another router changes:
// the inter-area routes of its destination are calculated again from the
// summary-LSAs alone, without a new shortest-path tree.
#include "ospfinter.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfint.h"
#include "ospfinterint.h"
#include "ospfmain.h"
#include "ospfroute.h"

namespace {

// The destination's inter-area routes are no longer confirmed; their values
// are kept for the change test.
void unconfirm_f(const std::vector<ipRouteT *> &routes)
{
    for (ipRouteT *route : routes) {
        ospfRouteExtT *ext = ospfRouteExtOf(route);
        if (ext == nullptr || ext->pathType != OSPF_PATH_INTER || ext->state == OSPF_ROUTE_UNCONFIRMED)
            continue;
        ext->prevCost = route->metric1;
        ext->prevCost2 = route->metric2;
        ext->prevPathType = ext->pathType;
        ext->prevAreaId = ext->areaId;
        ext->state = OSPF_ROUTE_UNCONFIRMED;
    }
}

}  // namespace

uint32_t ospfSummaryLsaChanged(ospfAreaT *area, ospfLsaT *lsa)
{
    ospfSummaryViewT view{};
    if (area == nullptr || lsa == nullptr || !ospfSummaryViewRead(lsa, &view) ||
        view.advRouter == ospf_g.cfg.routerId)
        return 0;
    // An area border router takes inter-area routes from the backbone alone;
    // the summaries of its transit areas may still shorten a backbone path.
    const bool border = ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES;
    const bool backbone = area->cfg.areaId == OSPF_AREA_BACKBONE;
    if (border && !backbone && area->transitCapability == 0)
        return 0;
    ospfAreaT *examined = border ? ospfAreaFind(OSPF_AREA_BACKBONE) : ospfInterAreaSelect();
    if (examined == nullptr || (!border && examined != area))
        return 0;
    // An intra-area route is never replaced from a summary: nothing changes.
    if (view.type == OSPF_LSA_SUMMARY && ospfRouteFind(view.dest, view.mask, OSPF_PATH_INTRA) != nullptr)
        return 1;
    unconfirm_f(ospfDestinationRoutes(view));
    ospfInterAreaLsas(examined, &view);
    if (border) {
        for (ospfAreaT *transit = ospfAreaList_g; transit != nullptr; transit = transit->next)
            if (transit->cfg.areaId != OSPF_AREA_BACKBONE && transit->transitCapability != 0)
                ospfTransitAreaLsas(transit, &view);
    }
    if (view.type == OSPF_LSA_AS_SUMMARY)
        ospfExternalRoutesForAsbrSchedule(view.dest);
    for (ipRouteT *route : ospfDestinationRoutes(view))
        ospfRouteChangeEventCallback(route, 0);
    return 1;
}
