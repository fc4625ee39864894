// The end of a route calculation for each OSPF route: what changed since the
// last calculation, the summaries it gives to the other areas, the virtual
// links through its area, and the deletion of a route the calculation did
// not confirm.
#include "ospfinter.h"

#include <vector>

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfroute.h"

namespace {

constexpr uint32_t CHANGE_BITS_f = OSPF_ROUTE_METRIC_CHANGED | OSPF_ROUTE_PATH_CHANGED | OSPF_ROUTE_AREA_CHANGED;

// The change bits of a route confirmed again: cost, path type and area
// against the values saved when the calculation began.
void changeBitsSet_f(const ipRouteT *route, ospfRouteExtT *ext)
{
    if (ext->state != OSPF_ROUTE_CONFIRMED)
        return;
    if (route->metric1 != ext->prevCost || route->metric2 != ext->prevCost2)
        ext->state |= OSPF_ROUTE_METRIC_CHANGED;
    if (ext->pathType != ext->prevPathType)
        ext->state |= OSPF_ROUTE_PATH_CHANGED;
    if (ext->areaId != ext->prevAreaId)
        ext->state |= OSPF_ROUTE_AREA_CHANGED;
}

// Summaries of the route into every area; a changed route leaves the areas
// where it no longer belongs.
void summariesMake_f(ipRouteT *route, bool changed)
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        if (ospfMakeSummaryLSA(area, route, OSPF_EV_RUNSPF, 0) != 0 && changed)
            ospfSummaryRouteWithdraw(area, route);
}

// A backbone network inside a range of a transit area: that range's own
// summaries are originated again, as the backbone path may now run through
// the transit area.
void transitRangesRefresh_f(const ipRouteT *route, const ospfRouteExtT *ext)
{
    if (ext->pathType != OSPF_PATH_INTRA || ext->areaId != OSPF_AREA_BACKBONE ||
        route->type != OSPF_ROUTE_TYPE_NETWORK)
        return;
    for (ospfAreaT *transit = ospfAreaList_g; transit != nullptr; transit = transit->next) {
        if (transit->transitCapability == 0 || transit->cfg.areaId == OSPF_AREA_BACKBONE)
            continue;
        for (const ospfRangeT *range = transit->rangeList; range != nullptr; range = range->areaNext) {
            const uint32_t mask = range->cfg.mask;
            if ((route->dest & mask) != (range->cfg.address & mask) || route->mask < mask)
                continue;
            for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
                ospfLsaT *own = nullptr;
                if (area != transit)
                    ospfLsaLookupOwn(area, OSPF_LSA_SUMMARY, range->cfg.address, mask, &own);
                if (own != nullptr && own->sourceList != nullptr)
                    ospfLsaRefreshEvent(reinterpret_cast<uintptr_t>(own), OSPF_EV_RUNSPF);
            }
        }
    }
}

// The area-border state and the active areas when the routes were last
// offered to the summaries of every area.
uint32_t offeredBorder_f = OSPF_ACTIVITY_NO;
std::vector<uint32_t> offeredAreas_f;

std::vector<uint32_t> activeAreas_f()
{
    std::vector<uint32_t> ids;
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        if (area->active == 1)
            ids.push_back(area->cfg.areaId);
    return ids;
}

uint32_t remake_f(ipRouteT *route, uintptr_t)
{
    summariesMake_f(route, true);
    return 1;
}

}  // namespace

void ospfRouteSummariesWithdraw(ipRouteT *route)
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        ospfSummaryRouteWithdraw(area, route);
}

uint32_t ospfSummariesRemakeAll() { return ospfRouteTraverse(remake_f, OSPF_PATH_ALL, 0); }

uint32_t ospfRouteChangeEventCallback(ipRouteT *route, uintptr_t)
{
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (route == nullptr || ext == nullptr || route->protocol != OSPF_ROUTE_PROTOCOL)
        return 0;
    changeBitsSet_f(route, ext);
    const bool unconfirmed = ext->state == OSPF_ROUTE_UNCONFIRMED;
    const bool changed = (ext->state & CHANGE_BITS_f) != 0;
    const bool isNew = ext->state == OSPF_ROUTE_NEW;
    if (unconfirmed) {
        ospfRouteDeleteTranslatedLsa(route);
        ospfRouteSummariesWithdraw(route);
    } else if (isNew || changed) {
        summariesMake_f(route, changed);
    }
    if (unconfirmed || isNew || changed) {
        transitRangesRefresh_f(route, ext);
        if (route->type == OSPF_ROUTE_TYPE_ABR)
            ospfVirtualLinkCheck(nullptr, route);
    }
    if (!unconfirmed)
        return 0;
    if (route->type == OSPF_ROUTE_TYPE_ABR || route->type == OSPF_ROUTE_TYPE_ASBR)
        ospfBorderRouteRemove(route);  // frees it
    else
        ipRouteDelete(route);
    return 1;
}

void ospfRouteCalculationEnd()
{
    ospfRouteTraverse(ospfRouteChangeEventCallback, OSPF_PATH_ALL, 0);
    // Only new and changed routes were offered above: when the router became
    // or stopped being an area border router, or an area came or went, the
    // routes that stayed as they were are offered to every area again.
    const std::vector<uint32_t> active = activeAreas_f();
    if (ospfAreaActivity_g.areaBorder != offeredBorder_f || active != offeredAreas_f)
        ospfSummariesRemakeAll();
    offeredBorder_f = ospfAreaActivity_g.areaBorder;
    offeredAreas_f = active;
    // An area may have become stub, or stopped being one, since its default
    // summary was last looked at.
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        ospfDefaultSummaryUpdate(area);
}
