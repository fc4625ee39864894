// The redistribution decision for the routes of other protocols: which of
// them become sources of AS-external and NSSA LSAs, with what metric, metric
// type and tag.
#include "ipgfilt.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"
#include "ospfext.h"
#include "ospfint.h"
#include "ospfredist.h"
#include "ospfroute.h"

namespace {

void debug_f(const char *text)
{
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("%s", text);
}

void valuesDebug_f(const char *label, const ospfRouteExtT *ext)
{
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: %s values metric %u type %u tag %u", label, ext->redistMetric,
                       ext->redistMetricType, ext->redistTag);
}

bool importRunning_f()
{
    return ospf_g.runState == OSPF_RUN_RUNNING && ospf_g.cfg.asExternal == OSPF_ON;
}

// The IP route filters judge the route as OSPF would advertise it.
bool filtersAcceptForOspf_f(const ipRouteT *route)
{
    ipRouteT probe = *route;
    probe.protocol = IP_PROTO_OSPF;
    return ipRouteFilterCheck(&probe) != IP_FILTER_EXCLUDE;
}

bool bgpFilterRefuses_f(const ipRouteT *route)
{
    const uint32_t filter = ospf_g.cfg.bgpFilter;
    if (filter == 0 || ipFilterExists(filter) == 0)
        return false;
    const uint32_t result = ipRoutingFilterCheck(filter, route->dest);
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint(result != 0 ? "\r\nREDISTRIBUTE DEBUG: ospfRedistribute() BGP filter - drop. Filter result %u"
                                   : "\r\nREDISTRIBUTE DEBUG: ospfRedistribute() BGP filter - import. Filter result %u",
                       result);
    return result != 0;
}

bool isSubnet_f(const ipRouteT *route) { return route->mask != ipNaturalMask(&route->dest); }

// A local interface route on a usable IP interface is redistributed only
// for an interface OSPF does not run on as configured (its dynamic record,
// or the local pseudo interface); on any other IP interface the
// dynamic-interface setting decides. False: the route is not offered on.
bool localRouteOffered_f(ipRouteT *route, ospfRouteExtT *ext)
{
    if (ipIntIsUp(route->ipIntIndex) != 0) {
        if (route->ipIntIndex == IP_INT_LOCAL_INDEX)
            return true;
        const ospfIfT *iface = ospfIfFindForRoute(route);
        return iface != nullptr && iface->dynamic == OSPF_IF_DYNAMIC;
    }
    switch (ospf_g.cfg.dynamicInterface) {
    case OSPF_DYNAMIC_IF_ASEXTERNAL: return true;
    case OSPF_DYNAMIC_IF_STUB:
        ospfRouteImportRemove(route);
        ext->pathType = OSPF_ROUTE_REDISTRIBUTED;
        return false;
    default: ospfRouteImportRemove(route); return false;
    }
}

// A route refused now leaves the external sources it was on.
uint32_t refuse_f(ipRouteT *route, const ospfRouteExtT *ext)
{
    if (ext != nullptr && ext->pathType == OSPF_ROUTE_REDISTRIBUTED)
        ospfRouteImportRemove(route);
    return 0;
}

}  // namespace

uint32_t ospfIsSpecialReasonToDropRoute(const ipRouteT *route)
{
    if (route == nullptr) {
        debug_f("\r\nREDISTRIBUTE DEBUG: ospfIsSpecialReasonToDropRoute() routeP=NULL");
        return 1;
    }
    if (ospfRouteExtOf(route) == nullptr)
        return 1;
    switch (route->protocol) {
    case OSPF_REDIST_BGP:
    case OSPF_REDIST_RIP:
    case OSPF_REDIST_STATIC:
    case OSPF_REDIST_INTERFACE: return 0;
    default: return 1;
    }
}

uint32_t ospfRedistribute(ipRouteT *route)
{
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr)
        return 0;
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Route dest=%I prot=%u %s tag=%u", route->dest, 0u,
                       route->protocol, ospfRedistProtocolName(route->protocol), route->tag);
    if (route->protocol == OSPF_REDIST_BGP && bgpFilterRefuses_f(route))
        return 0;
    const ospfRedistDefT *def = ospfRedistDefFind(route->protocol);
    if (def == nullptr) {
        debug_f("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() No redistribution definition");
        return 0;
    }
    if (def->subnets == 0 && isSubnet_f(route)) {
        debug_f("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Route is a subnet and subnet param is not set");
        return 0;
    }
    ext->redistMetric = route->metric2 != IP_METRIC_NONE ? route->metric2 : route->metric1;
    ext->redistMetricType = route->type;
    ext->redistTag = route->tag;
    valuesDebug_f("Route original", ext);
    if (def->metric != OSPF_REDIST_METRIC_ORIGINAL)
        ext->redistMetric = def->metric;
    if (def->metricType != OSPF_REDIST_TYPE_ORIGINAL)
        ext->redistMetricType = def->metricType;
    if (def->tag != OSPF_REDIST_TAG_ORIGINAL)
        ext->redistTag = def->tag;
    valuesDebug_f("Override", ext);
    if (def->routeMap[0] != '\0') {
        if (ospfRouteMapFilter(def->routeMap, route, OSPF_RMAP_REDIST) == 0) {
            debug_f("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Routemap - drop");
            return 0;
        }
        valuesDebug_f("Override", ext);
    }
    debug_f("\r\nREDISTRIBUTE DEBUG: ospfRedistribute() Redistribute");
    return 1;
}

uint32_t ospfRouteImportAdd(ipRouteT *route)
{
    if (route == nullptr || route->protocol == IP_PROTO_OSPF)
        return 0;
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ipLogIntIsUp(route->ipIntIndex, route->logIntNumber) == 0 || !importRunning_f())
        return refuse_f(route, ext);
    if (route->protocol == IP_PROTO_INTERFACE && ext != nullptr && !localRouteOffered_f(route, ext))
        return 0;
    if (ospfIsSpecialReasonToDropRoute(route) != 0 || ospfRedistribute(route) == 0)
        return refuse_f(route, ext);
    if (route->protocol != IP_PROTO_INTERFACE && !filtersAcceptForOspf_f(route))
        return refuse_f(route, ext);
    if (ospfLsaExternalSrcRouteListAdd(route) == 0)
        return refuse_f(route, ext);
    ext->pathType = OSPF_ROUTE_REDISTRIBUTED;
    return 1;
}

uint32_t ospfRouteImportRemove(ipRouteT *route)
{
    if (route == nullptr || route->protocol == IP_PROTO_OSPF)
        return 0;
    const uint32_t left = ospfLsaExternalSrcRouteListDelete(route);
    if (ospfRouteExtT *ext = ospfRouteExtOf(route); ext != nullptr)
        ext->pathType = 0;
    return left != 0 ? 1 : 0;
}
