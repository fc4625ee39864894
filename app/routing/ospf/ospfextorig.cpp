// Redistributed routes offered to and withdrawn from this router's external
// LSAs, and the decision which AS-external or NSSA LSA a route gives.
#include "ospfext.h"

#include "ipgbytes.h"
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfroute.h"

namespace {

bool nssaDebug() { return ospfDebugOn(OSPF_DEBUG_NSSA); }

bool externalProtocol(uint32_t protocol)
{
    switch (protocol) {
    case IP_PROTO_INTERFACE:
    case IP_PROTO_STATIC:
    case IP_PROTO_EGP:
    case IP_PROTO_RIP:
    case IP_PROTO_BGP:
        return true;
    default:
        return false;
    }
}

// The active summary address that holds the route's network, or nullptr.
const ospfSummaryAddrT *summaryAddressOf(const ipRouteT *route)
{
    const ospfSummaryAddrT *summary = ospfSummaryAddrFindCovering(route->dest);
    if (summary == nullptr || summary->activeState != OSPF_SUMMARY_ADDR_ACTIVE || route->mask < summary->cfg.mask)
        return nullptr;
    return summary;
}

// Step 1: without AS boundary router status only the type-7 default into an
// NSSA that takes summaries.
bool boundaryAllows(const ipRouteT *route, const ospfAreaT *nssa)
{
    if (ospf_g.cfg.asExternal == OSPF_ON)
        return true;
    if (nssa != nullptr && route->dest == 0 && route->mask == 0 && nssa->cfg.summary == OSPF_AREA_SUMMARY_SEND) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA default route and SUMMARY=SEND");
        return true;
    }
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA not a border router");
    return false;
}

// The type-5 LSA, or the type-7 LSA of the NSSA, that has the route among
// its sources: first where the route's own network puts it, else any.
ospfLsaT *lsaWithSource(ospfAreaT *nssa, ipRouteT *route)
{
    const uint32_t type = nssa != nullptr ? OSPF_LSA_NSSA : OSPF_LSA_AS_EXTERNAL;
    const auto key = reinterpret_cast<uintptr_t>(route);
    uint32_t lsId = route->dest & route->mask;
    uint32_t mask = route->mask;
    if (const ospfSummaryAddrT *summary = summaryAddressOf(route); summary != nullptr) {
        lsId = summary->cfg.address;
        mask = summary->cfg.mask;
    }
    ospfLsaT *found = nullptr;
    ospfLsaLookupOwn(nssa, type, lsId, mask, &found);
    if (found != nullptr && found->sourceList != nullptr && utlListFindMatch(found->sourceList, key) != 0)
        return found;
    ospfLsdbTableT *table = ospfLsdbTableOf(nssa, type);
    if (table == nullptr)
        return nullptr;
    for (ospfLsaT *bucket : table->buckets) {
        for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
            if (ospfLsaAdvRtrGet(lsa) == ospf_g.cfg.routerId && lsa->sourceList != nullptr &&
                utlListFindMatch(lsa->sourceList, key) != 0)
                return lsa;
        }
    }
    return nullptr;
}

// Takes the route off the LSA's sources; where it was the one shown, the LSA
// is made again from the next source or flushed. 1 when it was a source.
uint32_t withdrawFrom(ospfLsaT *lsa, ipRouteT *route)
{
    const ipRouteT *before = ospfLsaExternalSrcFirst(lsa);
    if (ospfLsaExternalSrcDel(lsa, route) == 0)
        return 0;
    if (ospfLsaExternalSrcFirst(lsa) != before)
        ospfMakeExternalLsaGuts(lsa, ospfLsaIdGet(lsa), ipGet32(ospfLsaData(lsa) + OSPF_EXT_OFF_MASK), nullptr,
                                OSPF_EXT_CAUSE_ROUTE, 1, lsa->area);
    return 1;
}

}  // namespace

uint32_t ospfMakeExternalLSA(ipRouteT *route, ospfAreaT *nssa, uint32_t cause)
{
    auto *ext = static_cast<ospfRouteExtT *>(route->ospfInfo);
    if (ext == nullptr || !boundaryAllows(route, nssa))
        return 0;
    if (!externalProtocol(route->protocol)) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA not external LSA type proto:%u", route->protocol);
        return 0;
    }
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA external LSA type proto:%u", route->protocol);
    const uint32_t type = nssa != nullptr ? OSPF_LSA_NSSA : OSPF_LSA_AS_EXTERNAL;
    uint32_t lsId = route->dest & route->mask;
    uint32_t mask = route->mask;
    if (const ospfSummaryAddrT *summary = summaryAddressOf(route); summary != nullptr) {
        const bool advertise = summary->cfg.advertise == 1;
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA summary address not NULL advertise:%s",
                           advertise ? "TRUE" : "FALSE");
        if (!advertise)
            return 0;
        lsId = summary->cfg.address;
        mask = summary->cfg.mask;
        ext->redistTag = summary->cfg.tag;
    }
    ospfLsaT *found = nullptr;
    lsId = ospfLsaLookupOwn(nssa, type, lsId, mask, &found);
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA LSA id:%I externalType:%u", lsId, 0, type);
    if (ospfRedistributeCheckLimitExceeded(found, route) == 0) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA LSA id:%I BGP problem", lsId, 0);
        return 0;
    }
    if (found == nullptr)
        return ospfMakeExternalLsaGuts(nullptr, lsId, mask, route, cause, 1, nssa) != nullptr ? 1 : 0;
    if (ospfLsaExternalSrcAdd(found, route) == 0) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfMakeExternalLSA LSA id:%I not added to Src Route List", lsId, 0);
        // The route shown may have new values (metric, type, tag) to carry.
        if (ospfLsaExternalSrcFirst(found) != route)
            return 1;
    }
    ospfMakeExternalLsaGuts(found, lsId, mask, nullptr, cause, 1, nssa);
    return 1;
}

uint32_t ospfLsaExternalSrcRouteListAdd(ipRouteT *route)
{
    if (route == nullptr || route->protocol == IP_PROTO_OSPF)
        return 0;
    uint32_t offered = 0;
    const ospfIfT *ifc = ospfIfFindForRoute(route);
    if (ifc != nullptr && ifc->area != nullptr && ospfAreaIsNssa(ifc->area) != 0) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListAdd make NSSA LSA for area:%I",
                           ifc->area->cfg.areaId, 0);
        offered += ospfMakeExternalLSA(route, ifc->area, OSPF_EXT_CAUSE_ROUTE);
    } else if (ospf_g.cfg.asExternal == OSPF_ON) {
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
            if (ospfAreaIsNssa(area) == 0 || area->active != 1)
                continue;
            if (nssaDebug())
                ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListAdd make NSSA LSA for area:%I",
                               area->cfg.areaId, 0);
            offered += ospfMakeExternalLSA(route, area, OSPF_EXT_CAUSE_ROUTE);
        }
    }
    if (ospf_g.cfg.asExternalNssa == OSPF_ON) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListAdd NSSA ASBR type 5 LSA not made");
        return offered;
    }
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListAdd make external LSA");
    return offered + ospfMakeExternalLSA(route, nullptr, OSPF_EXT_CAUSE_ROUTE);
}

uint32_t ospfLsaExternalSrcWithdraw(ospfAreaT *nssa, ipRouteT *route)
{
    if (nssa == nullptr || route == nullptr || ospfAreaIsNssa(nssa) == 0)
        return 0;
    ospfLsaT *lsa = lsaWithSource(nssa, route);
    return lsa != nullptr ? withdrawFrom(lsa, route) : 0;
}

uint32_t ospfNssaDefaultOriginate(ospfAreaT *nssa, ipRouteT *source)
{
    auto *ext = static_cast<ospfRouteExtT *>(source->ospfInfo);
    if (ext == nullptr || ospfAreaIsNssa(nssa) == 0)
        return 0;
    ext->redistMetric = ospf_g.cfg.extMetric;
    ext->redistMetricType = ospf_g.cfg.extMetricType == OSPF_EXT_METRIC_TYPE_1 ? OSPF_EXT_METRIC_TYPE_1
                                                                                : OSPF_EXT_METRIC_TYPE_2;
    ext->redistTag = 0;
    return ospfMakeExternalLSA(source, nssa, OSPF_EXT_CAUSE_ROUTE);
}

uint32_t ospfLsaExternalSrcRouteListDelete(ipRouteT *route)
{
    if (route == nullptr)
        return 0;
    uint32_t left = 0;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (ospfAreaIsNssa(area) == 0)
            continue;
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListDelete make NSSA LSA for area:%I",
                           area->cfg.areaId, 0);
        ospfLsaT *lsa = lsaWithSource(area, route);
        if (lsa == nullptr)
            continue;
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListDelete type 7 LSA:%I found", ospfLsaIdGet(lsa),
                           0);
        left += withdrawFrom(lsa, route);
    }
    if (ospfLsaT *lsa = lsaWithSource(nullptr, route); lsa != nullptr)
        left += withdrawFrom(lsa, route);
    return left;
}
