// Summary-LSAs (types 3 and 4): whether a route is summarised into an area,
// the source lists of this router's summaries, their origination, refresh
// and withdrawal.
#include "ospfflood.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospforigint.h"
#include "ospfrange.h"
#include "ospfroute.h"
#include "utllist.h"

namespace {

constexpr uint32_t METRIC_MASK = 0xFFFFFF;
constexpr uint32_t HOST_MASK = 0xFFFFFFFF;

const ospfRouteExtT *extOf(const ipRouteT *route) { return static_cast<const ospfRouteExtT *>(route->ospfInfo); }

// An OSPF route is unreachable when its second metric, or its first when it
// has none, reaches LSInfinity.
bool unreachable(const ipRouteT *route)
{
    const uint32_t metric = route->metric2 != IP_METRIC_NONE ? route->metric2 : route->metric1;
    return metric >= OSPF_LS_INFINITY;
}

// Reachable first, then lower preference, lower second and lower first metric.
uint32_t sourceOrder(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipRouteT *>(key);
    const auto *b = reinterpret_cast<const ipRouteT *>(item);
    const uint32_t keys[2][4] = {{unreachable(a) ? 1u : 0u, a->preference, a->metric2, a->metric1},
                                 {unreachable(b) ? 1u : 0u, b->preference, b->metric2, b->metric1}};
    for (uint32_t i = 0; i < 4; ++i) {
        if (keys[0][i] != keys[1][i])
            return keys[0][i] > keys[1][i] ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    }
    return UTL_LIST_ORDER_EQUAL;
}

ipRouteT *firstSource(const ospfLsaT *lsa)
{
    if (lsa->sourceList == nullptr)
        return nullptr;
    return reinterpret_cast<ipRouteT *>(utlListGetFirst(lsa->sourceList));
}

uint32_t summaryMetric(const ospfLsaT *lsa) { return ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_METRIC) & METRIC_MASK; }
uint32_t summaryMask(const ospfLsaT *lsa) { return ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_MASK); }
bool atMaxAge(const ospfLsaT *lsa) { return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE; }

bool isOwn(const ospfLsaT *lsa) { return ospfLsaAdvRtrGet(lsa) == ospf_g.cfg.routerId; }

void flushOwn(ospfLsaT *lsa, ospfAreaT *area)
{
    lsa->route = nullptr;
    if (!atMaxAge(lsa))
        ospfLsaFlush(lsa, area);
}

bool filterRefuses(uint32_t dest, uint32_t mask)
{
    ipRouteT probe{};
    probe.dest = dest;
    probe.mask = mask;
    probe.protocol = OSPF_ROUTE_PROTOCOL;
    return ipRouteFilterCheck(&probe) == IP_FILTER_EXCLUDE;
}

// The range of the route's own area that covers its network, or nullptr.
const ospfRangeT *coveringRange(const ospfAreaT *ownArea, const ipRouteT *route)
{
    for (const ospfRangeT *range = ownArea->rangeList; range != nullptr; range = range->areaNext) {
        const uint32_t rangeMask = range->cfg.mask;
        if ((route->dest & rangeMask) == (range->cfg.address & rangeMask) && route->mask >= rangeMask)
            return range;
    }
    return nullptr;
}

// Step 4: the route's equal-cost set and its cost.
bool equalCostRefuses(const ospfAreaT *area, const ipRouteT *route)
{
    const uint32_t pathType = extOf(route)->pathType;
    for (const ipRouteT *member = route->groupNext; member != nullptr && member != route; member = member->groupNext) {
        const ospfRouteExtT *ext = extOf(member);
        if (ext != nullptr && ext->pathType != pathType && route->metric1 >= OSPF_LS_INFINITY)
            return true;
        if (member->metric1 == route->metric1 && member->nextHop != 0) {
            for (const ospfRangeT *range = area->rangeList; range != nullptr; range = range->areaNext)
                if ((member->nextHop & range->cfg.mask) == range->cfg.address)
                    return true;
        }
    }
    return route->metric1 >= OSPF_LS_INFINITY;
}

// Step 2: the area's own summary settings.
bool areaRefuses(const ospfAreaT *area, const ipRouteT *route, uint32_t forced)
{
    const bool nssa = ospfAreaIsNssa(area) != 0;
    if (nssa && area->cfg.summary == OSPF_AREA_SUMMARY_SEND && (route->dest == 0 || forced != 0)) {
        if (ospfDebugOn(OSPF_DEBUG_NSSA))
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeSummaryLSA NSSA no LSA made - route is default flag:%u", forced);
        return true;
    }
    return forced == 0 && area->cfg.summary == OSPF_AREA_SUMMARY_NONE && (nssa || ospfAreaIsStub(area) != 0);
}

struct summaryIdT {
    uint8_t type;
    uint32_t lsId;
    uint32_t mask;
};

// Step 5: what the route is summarised as in the area; false when nothing.
bool summaryIdOf(const ospfAreaT *area, const ospfAreaT *ownArea, const ipRouteT *route, summaryIdT *id)
{
    const ospfRouteExtT *ext = extOf(route);
    if (route->type == OSPF_ROUTE_TYPE_ASBR) {
        *id = {OSPF_LSA_AS_SUMMARY, route->dest, 0};
        return (ospfAreaOptionsGet(area) & OSPF_OPT_E) != 0;
    }
    *id = {OSPF_LSA_SUMMARY, route->dest, route->mask};
    if (ext->pathType != OSPF_PATH_INTRA)
        return ext->pathType == OSPF_PATH_INTER;
    const ospfRangeT *range = coveringRange(ownArea, route);
    const bool backboneIntoTransit = ownArea->cfg.areaId == OSPF_AREA_BACKBONE && area->transitCapability != 0;
    if (range == nullptr || backboneIntoTransit)
        return true;
    if (range->cfg.effect != OSPF_RANGE_ADVERTISE)
        return false;
    *id = {OSPF_LSA_SUMMARY, range->cfg.address, range->cfg.mask};
    return true;
}

}  // namespace

uint32_t ospfLsaSrcRouteAdd(ospfLsaT *lsa, ipRouteT *route)
{
    if (lsa->sourceList == nullptr) {
        lsa->sourceList = utlListCreate(UTL_LIST_SORTED, ospfLsaSourceMatch, sourceOrder);
        if (lsa->sourceList == nullptr)
            return 0;
    }
    const ipRouteT *before = firstSource(lsa);
    utlListFindRemove(lsa->sourceList, reinterpret_cast<uintptr_t>(route));
    utlListAdd(lsa->sourceList, reinterpret_cast<uintptr_t>(route));
    const ipRouteT *after = firstSource(lsa);
    return before != after || summaryMetric(lsa) != (after->metric1 & METRIC_MASK) || atMaxAge(lsa) ? 1 : 0;
}

uint32_t ospfLsaSrcRouteListDel(ospfAreaT *area, ospfLsaT *lsa, ipRouteT *route)
{
    (void)area;
    if (lsa->sourceList == nullptr)
        return 0;
    const ipRouteT *before = firstSource(lsa);
    if (utlListFindRemove(lsa->sourceList, reinterpret_cast<uintptr_t>(route)) == 0)
        return 0;
    return before != firstSource(lsa) ? 1 : 0;
}

uint32_t ospfLsaDescribesSource(const ospfLsaT *lsa, const ipRouteT *route)
{
    const uint32_t type = ospfLsaTypeGet(lsa);
    const ospfRouteExtT *ext = extOf(route);
    if (type == OSPF_LSA_SUMMARY || type == OSPF_LSA_AS_SUMMARY)
        return summaryMetric(lsa) == (route->metric1 & METRIC_MASK) && ext != nullptr &&
                       ext->pathType == OSPF_PATH_INTER
                   ? 1
                   : 0;
    // Types 5 and 7: metric type (the E bit), the metric it selects and the
    // forwarding address.
    const uint8_t *data = ospfLsaData(lsa);
    const uint32_t word = ipGet32(data + OSPF_EXT_OFF_METRIC);
    const bool lsaType2 = (word & OSPF_EXT_E_BIT) != 0;
    const bool routeType2 = ext != nullptr && ext->redistMetricType == OSPF_EXT_METRIC_TYPE_2;
    const uint32_t routeMetric = routeType2 ? route->metric2 : route->metric1;
    return lsaType2 == routeType2 && (word & METRIC_MASK) == (routeMetric & METRIC_MASK) &&
                   ipGet32(data + OSPF_EXT_OFF_FORWARD) == route->nextHop
               ? 1
               : 0;
}

ospfLsaT *ospfLsaSummaryBuild(ospfAreaT *area, ospfLsaT *present, uint8_t type, uint32_t lsId, uint32_t mask,
                              ipRouteT *route, uint32_t cause, uint32_t flood)
{
    (void)cause;
    uint8_t body[OSPF_SUM_LEN - OSPF_LSA_HDR_LEN];
    ipPut32(body, type == OSPF_LSA_AS_SUMMARY ? 0 : mask);
    ipPut32(body + 4, route->metric1 & METRIC_MASK);
    const ospfOrigT orig{area, present, type, lsId, ospfAreaOptionsGet(area), body, sizeof(body), route, nullptr,
                         flood};
    uint32_t flooded = 0;
    ospfLsaT *lsa = ospfLsaOriginate(orig, &flooded);
    if (lsa != nullptr && present == nullptr)
        ospfLsaSrcRouteAdd(lsa, route);
    if (lsa != nullptr && ospfAreaIsNssa(area) != 0 && ospfDebugOn(OSPF_DEBUG_NSSA))
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeSummaryLSA NSSA type 3 LSA made %I", lsId, 0);
    return lsa;
}

uint32_t ospfMakeSummaryLSA(ospfAreaT *area, ipRouteT *route, uint32_t cause, uint32_t forced)
{
    const ospfRouteExtT *ext = extOf(route);
    if (ospfAreaActivity_g.areaBorder != OSPF_ACTIVITY_YES || ext == nullptr)
        return 1;
    const ospfAreaT *ownArea = ospfAreaFind(ext->areaId);
    if (ownArea == nullptr || areaRefuses(area, route, forced))
        return 1;
    if (route->type == OSPF_ROUTE_TYPE_ABR || ext->pathType == OSPF_PATH_EXT1 || ext->pathType == OSPF_PATH_EXT2)
        return 1;
    if (ownArea == area || (forced == 0 && equalCostRefuses(area, route)))
        return 1;
    summaryIdT id{};
    if (!summaryIdOf(area, ownArea, route, &id) || filterRefuses(id.lsId, id.mask))
        return 1;
    ospfLsaT *found = nullptr;
    const uint32_t lsId = ospfLsaLookupOwn(area, id.type, id.lsId, id.mask, &found);
    if (found == nullptr) {
        ospfLsaSummaryBuild(area, nullptr, id.type, lsId, id.mask, route, cause, 1);
        return 0;
    }
    if (ospfLsaSrcRouteAdd(found, route) != 0)
        ospfLsaSummaryBuild(area, found, id.type, lsId, id.mask, firstSource(found), cause, 1);
    return 0;
}

void ospfSummaryRefresh(ospfLsaT *lsa, uint32_t cause)
{
    ipRouteT *first = firstSource(lsa);
    if (first == nullptr) {
        flushOwn(lsa, lsa->area);
        return;
    }
    ospfLsaSummaryBuild(lsa->area, lsa, ospfLsaTypeGet(lsa), ospfLsaIdGet(lsa), summaryMask(lsa), first, cause, 1);
}

void ospfSummaryRouteWithdraw(ospfAreaT *area, ipRouteT *route)
{
    for (uint32_t type : {OSPF_LSA_SUMMARY, OSPF_LSA_AS_SUMMARY}) {
        ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
        if (table == nullptr)
            continue;
        for (ospfLsaT *bucket : table->buckets) {
            for (ospfLsaT *lsa = bucket; lsa != nullptr;) {
                ospfLsaT *next = lsa->bucketNext;
                if (isOwn(lsa) && ospfLsaSrcRouteListDel(area, lsa, route) != 0) {
                    if (firstSource(lsa) == nullptr)
                        flushOwn(lsa, area);
                    else
                        ospfSummaryRefresh(lsa, OSPF_EV_LSAUPDATE);
                } else if (isOwn(lsa) && firstSource(lsa) == nullptr) {
                    flushOwn(lsa, area);
                }
                lsa = next;
            }
        }
    }
}

void ospfDefaultSummaryWithdraw(ospfAreaT *area)
{
    if (area->defaultSource == nullptr)
        return;
    ospfSummaryRouteWithdraw(area, area->defaultSource);
    ospfLsaExternalSrcWithdraw(area, area->defaultSource);
    ospfLocalRouteFree(area->defaultSource);
    area->defaultSource = nullptr;
}

void ospfDefaultSummaryUpdate(ospfAreaT *area)
{
    const bool stubOrNssa = ospfAreaIsStub(area) != 0 || ospfAreaIsNssa(area) != 0;
    const bool summaryDefault = ospfAreaIsStub(area) != 0 || area->cfg.summary == OSPF_AREA_SUMMARY_NONE;
    // The default of an NSSA that takes summaries is an NSSA-LSA.
    const bool nssaDefault = ospfAreaIsNssa(area) != 0 && !summaryDefault;
    if (ospfAreaActivity_g.areaBorder != OSPF_ACTIVITY_YES || area->active != 1 || !stubOrNssa) {
        ospfDefaultSummaryWithdraw(area);
        return;
    }
    if (area->defaultSource == nullptr) {
        area->defaultSource = ospfLocalRouteAlloc(0, 0, area->cfg.stubMetric, OSPF_PATH_INTER, OSPF_AREA_BACKBONE);
        if (area->defaultSource == nullptr)
            return;
        area->defaultSource->protocol = IP_PROTO_STATIC;
    }
    area->defaultSource->metric1 = area->cfg.stubMetric;
    if (nssaDefault) {
        ospfSummaryRouteWithdraw(area, area->defaultSource);
        ospfNssaDefaultOriginate(area, area->defaultSource);
        return;
    }
    ospfLsaExternalSrcWithdraw(area, area->defaultSource);
    if (ospfAreaFind(OSPF_AREA_BACKBONE) != nullptr)
        ospfMakeSummaryLSA(area, area->defaultSource, OSPF_EV_LSAUPDATE, 1);
}
