// Starting and stopping route import, the default-route source, and the
// re-runs of redistribution after a change of the configuration, of a route
// map or of the link-state database.
#include <cstring>

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfflood.h"
#include "ospfinter.h"
#include "ospflsdb.h"
#include "ospfredist.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

// Event 1008 runs one tick after the LSA went.
constexpr uint32_t TRAVERSE_DELAY_f = 1;

uint32_t importActive_f = 0;
// The default route this router originates into the AS while it exists.
ipRouteT *defaultSource_f = nullptr;

void debug_f(const char *text)
{
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("%s", text);
}

uint32_t deleteOspfRoute_f(ipRouteT *route, uintptr_t)
{
    if (route->type == OSPF_ROUTE_TYPE_ABR || route->type == OSPF_ROUTE_TYPE_ASBR)
        ospfBorderRouteRemove(route);
    else
        ipRouteDelete(route);
    return 1;
}

uint32_t offer_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    if (route->protocol == IP_PROTO_OSPF || ospfRouteBlockAttach(route) == nullptr)
        return 0;
    return ospfRouteImportAdd(route);
}

uint32_t withdraw_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    return route->protocol == IP_PROTO_OSPF ? 0 : ospfRouteImportRemove(route);
}

uint32_t offerThrough_f(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t)
{
    return route->ipIntIndex == ipIntIndex ? offer_f(route, 0, 0) : 0;
}

// Import stops: the route leaves the sources and, as the route table no
// longer tells OSPF of its end, its block goes now.
uint32_t release_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    if (route->protocol == IP_PROTO_OSPF)
        return 0;
    ospfRouteImportRemove(route);
    ospfRtFreed(route);
    return 1;
}

void traverseEvent_f(uintptr_t lsType, uintptr_t)
{
    if (ospf_g.runState != OSPF_RUN_RUNNING)
        return;
    if (lsType == OSPF_LSA_SUMMARY || lsType == OSPF_LSA_AS_SUMMARY)
        ospfSummariesRemakeAll();
    else
        ipRouteTraverse(offer_f, 0, 0);
}

// Whether the general configuration has a protocol's routes imported.
bool importOn_f(const ospfCfgGeneralT *cfg, uint32_t protocol)
{
    switch (protocol) {
    case OSPF_REDIST_STATIC: return cfg->asExternal == OSPF_ON && cfg->staticExport == OSPF_ON;
    case OSPF_REDIST_RIP: return (cfg->ripExchange & OSPF_RIP_IMPORT) != 0;
    case OSPF_REDIST_BGP: return cfg->bgpImport == OSPF_ON;
    default: return false;
    }
}

bool defaultRouteChanged_f(const ospfCfgGeneralT *previous, const ospfCfgGeneralT *cfg)
{
    return previous->defaultRoute != cfg->defaultRoute || previous->extMetricType != cfg->extMetricType ||
           previous->extMetric != cfg->extMetric;
}

void protocolsRerun_f(const ospfCfgGeneralT *previous, const ospfCfgGeneralT *cfg)
{
    const bool metricChanged =
        previous->extMetric != cfg->extMetric || previous->extMetricType != cfg->extMetricType;
    for (const uint32_t protocol : {OSPF_REDIST_STATIC, OSPF_REDIST_RIP}) {
        const bool was = importOn_f(previous, protocol);
        const bool now = importOn_f(cfg, protocol);
        if (protocol == OSPF_REDIST_STATIC && now && !was)
            debug_f("\r\nREDISTRIBUTE DEBUG: Asext ON and Static export turned on");
        if (now && (!was || metricChanged))
            ospfRedistributeRerun(protocol);
        else if (was && !now)
            ospfRedistributeWithdraw(protocol);
    }
    if (previous->dynamicInterface != cfg->dynamicInterface)
        ospfRedistributeRerun(OSPF_REDIST_INTERFACE);
    const bool bgpWas = importOn_f(previous, OSPF_REDIST_BGP);
    const bool bgpNow = importOn_f(cfg, OSPF_REDIST_BGP);
    if (bgpWas && !bgpNow) {
        ospfRedistributeWithdraw(OSPF_REDIST_BGP);
        return;
    }
    const bool bgpChanged = previous->bgpImportLimit != cfg->bgpImportLimit || previous->bgpFilter != cfg->bgpFilter;
    if (!bgpNow || !(bgpChanged || !bgpWas || metricChanged))
        return;
    const ospfRedistDefT *bgp = ospfRedistDefFind(OSPF_REDIST_BGP);
    if (bgp == nullptr)
        debug_f("\r\nREDISTRIBUTE DEBUG: RouteImportChangeHandler() No BGP redistribution definition");
    else if (ospfDebugOn(OSPF_DEBUG_REDIST) && previous->bgpImportLimit != cfg->bgpImportLimit)
        ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: RouteImportChangeHandler() BGP redistribution definition limit "
                       "updated %u",
                       bgp->limit);
    ospfRedistributeRerun(OSPF_REDIST_BGP);
}

}  // namespace

uint32_t ospfRouteImportActive() { return importActive_f; }

void ospfRoutesDeleteAll() { ospfRouteTraverse(deleteOspfRoute_f, OSPF_PATH_ALL, 0); }

void ospfRedistributeRerun(uint32_t protocol)
{
    // Offering a route again updates its LSA in place, or withdraws it when
    // it is refused now: withdrawing first would flush every LSA and leave
    // the new instances waiting for the flushed ones to go. Only a limit
    // below the routes now redistributed needs the protocol withdrawn.
    if (const ospfRedistDefT *def = ospfRedistDefFind(protocol); def != nullptr && def->count > def->limit)
        ospfRedistributeWithdraw(protocol);
    ipRouteTraverseProtocol(offer_f, protocol, 0, 0);
}

void ospfRedistributeWithdraw(uint32_t protocol) { ipRouteTraverseProtocol(withdraw_f, protocol, 0, 0); }

void ospfRouteImportInterfaceChange(uint32_t ipIntIndex)
{
    if (importActive_f == 0 || ospf_g.runState != OSPF_RUN_RUNNING)
        return;
    ipRouteTraverse(offerThrough_f, ipIntIndex, 0);
}

void ospfRouteImportStart()
{
    importActive_f = 1;
    ipRouteTraverse(offer_f, 0, 0);
    ospfDefaultRouteOriginate();
}

void ospfRouteImportStop()
{
    if (importActive_f == 0)
        return;
    ospfDefaultRouteWithdraw();
    ospfRoutesDeleteAll();
    ipRouteTraverse(release_f, 0, 0);
    importActive_f = 0;
}

uint32_t ospfDefaultRouteOriginate()
{
    const ospfCfgGeneralT &cfg = ospf_g.cfg;
    if (cfg.asExternal != OSPF_ON || cfg.defaultRoute != OSPF_ON)
        return 0;
    if (defaultSource_f == nullptr) {
        defaultSource_f = ospfRouteAlloc();
        if (defaultSource_f == nullptr)
            return 0;
    }
    ipRouteT *route = defaultSource_f;
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    route->dest = 0;
    route->mask = 0;
    route->protocol = IP_PROTO_STATIC;
    route->type = IP_ROUTE_INDIRECT;
    route->tag = 0;
    if (cfg.extMetricType == OSPF_EXT_METRIC_TYPE_1) {
        route->metric1 = cfg.extMetric;
        route->metric2 = IP_METRIC_NONE;
    } else {
        route->metric1 = 0;
        route->metric2 = cfg.extMetric;
    }
    ext->redistMetric = cfg.extMetric;
    ext->redistMetricType = cfg.extMetricType;
    ext->redistTag = 0;
    return ospfLsaExternalSrcRouteListAdd(route) != 0 ? 1 : 0;
}

void ospfDefaultRouteWithdraw()
{
    if (defaultSource_f == nullptr)
        return;
    ospfLsaExternalSrcRouteListDelete(defaultSource_f);
    ospfRouteFree(defaultSource_f);
    defaultSource_f = nullptr;
}

void RouteImportChangeHandler(const ospfCfgGeneralT *previous)
{
    if (previous == nullptr || ospf_g.runState != OSPF_RUN_RUNNING)
        return;
    debug_f("\r\nREDISTRIBUTE DEBUG: RouteImportChangeHandler()");
    const ospfCfgGeneralT &cfg = ospf_g.cfg;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->active != 0)
            ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
    }
    if (std::strncmp(previous->inRouteMap, cfg.inRouteMap, sizeof cfg.inRouteMap) != 0) {
        ospfRoutesDeleteAll();
        ospfSpfSchedule();
    }
    // The default route's LSA takes new values in place; it goes only when
    // it is no longer originated.
    if (defaultRouteChanged_f(previous, &cfg) && ospfDefaultRouteOriginate() == 0)
        ospfDefaultRouteWithdraw();
    protocolsRerun_f(previous, &cfg);
}

void ospfRouteTableTraverseSchedule(uint32_t lsType)
{
    if (ospf_g.runState != OSPF_RUN_RUNNING)
        return;
    if (ospfEventTimeGet(OSPF_EV_TRAV_RTTBL, lsType, traverseEvent_f) != 0)
        return;
    ospfEventAdd(OSPF_EV_TRAV_RTTBL, TRAVERSE_DELAY_f, lsType, traverseEvent_f);
}

void ospfRedistModuleInit()
{
    ospfRedistDefsClear();
    importActive_f = 0;
    defaultSource_f = nullptr;
}
