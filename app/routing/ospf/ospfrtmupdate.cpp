// Installing calculated OSPF routes into the IPv4 route table: the in route
// map or the IP route filters, the metrics handed over, and adding or
// changing the table's record.
#include "ipgroute.h"
#include "ospfredist.h"
#include "ospfroute.h"

namespace {

constexpr uint32_t CHANGED_FIELDS_f =
    IP_ROUTE_FIELD_TYPE | IP_ROUTE_FIELD_METRIC1 | IP_ROUTE_FIELD_METRIC2 | IP_ROUTE_FIELD_TAG;

// The extension ipRouteAdd hands over: the table's notification carries no
// pointer, so ospfRtAdded takes it from here while the add runs.
ospfRouteExtT *pendingExt_f = nullptr;

bool stopped_f() { return ospf_g.runState == OSPF_RUN_STOPPED || ospf_g.runState == OSPF_RUN_STOPPING; }

// The OSPF route of the table with the same destination, mask, next hop and
// logical interface.
ipRouteT *installedFind_f(const ipRouteT *route)
{
    const ipRouteTempListT *list = ipRouteCollect(route->dest, route->mask, IP_PROTO_OSPF);
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
        ipRouteT *installed = list->routes[i];
        if (installed->nextHop == route->nextHop && installed->ipIntIndex == route->ipIntIndex &&
            installed->logIntNumber == route->logIntNumber)
            return installed;
    }
    return nullptr;
}

// The route's redistribution values before any route map: the external
// cost of a type-2 external, the cost of any other.
void redistValuesSet_f(const ipRouteT *route, ospfRouteExtT *ext)
{
    if (ext->pathType == OSPF_PATH_EXT2) {
        ext->redistMetric = route->metric2;
        ext->redistMetricType = OSPF_PATH_EXT2;
    } else {
        ext->redistMetric = route->metric1;
        ext->redistMetricType = ext->pathType;
    }
    ext->redistTag = route->tag;
}

bool admitted_f(ipRouteT *route)
{
    const char *map = ospf_g.cfg.inRouteMap;
    if (map[0] == '\0')
        return ipRouteFilterCheck(route) != IP_FILTER_EXCLUDE;
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        ospfDebugPrint("\r\nREDISTRIBUTE DEBUG: ospfRouteUpdate() Do OSPF IN-ROUTEMAP Filtering - Route dest=%I prot=%u "
                       "%s tag=%u",
                       route->dest, 0u, route->protocol, ipRouteProtocolName(route->protocol), route->tag);
    return ospfRouteMapFilter(map, route, OSPF_RMAP_IN) != 0;
}

struct metricsT {
    uint32_t first;
    uint32_t second;
};

metricsT metrics_f(const ipRouteT *route, const ospfRouteExtT *ext)
{
    if (ext->pathType == OSPF_PATH_EXT2)
        return {route->metric1, ext->redistMetric};
    return {ext->redistMetric, ext->pathType == OSPF_PATH_EXT1 ? IP_METRIC_NONE : route->metric2};
}

ipRouteT *change_f(ipRouteT *installed, ipRouteT *route, ospfRouteExtT *ext, metricsT metrics)
{
    ipRouteChange(installed, route->tos, route->type, route->info, metrics.first, metrics.second, route->port,
                  ext->redistTag, CHANGED_FIELDS_f, ext->pathType);
    if (ospfRouteExtT *kept = ospfRouteExtOf(installed); kept != nullptr) {
        *kept = *ext;
    } else {
        installed->ospfInfo = ext;
        route->ospfInfo = nullptr;
    }
    ospfRouteFree(route);
    return installed;
}

ipRouteT *add_f(ipRouteT *route, ospfRouteExtT *ext, metricsT metrics)
{
    pendingExt_f = ext;
    ipRouteT *added = ipRouteAdd(route->dest, route->mask, route->nextHop, metrics.first, metrics.second,
                                 route->ipIntIndex, route->logIntNumber, IP_PROTO_OSPF, route->tos, route->info,
                                 route->port, route->type, IP_PREFERENCE_DEFAULT, ext->redistTag, 0);
    pendingExt_f = nullptr;
    if (added == nullptr) {
        ospfRouteFree(route);
        return nullptr;
    }
    // The extension belongs to the table's record from now on.
    added->ospfInfo = ext;
    route->ospfInfo = nullptr;
    ospfRouteFree(route);
    // The table ranks the route by the preference of its path type.
    ipRouteChange(added, 0, 0, 0, 0, 0, 0, 0, 0, ext->pathType);
    return added;
}

}  // namespace

ospfRouteExtT *ospfRouteExtPendingTake()
{
    ospfRouteExtT *ext = pendingExt_f;
    pendingExt_f = nullptr;
    return ext;
}

ipRouteT *ospfRouteUpdate(ipRouteT *route)
{
    if (route == nullptr)
        return nullptr;
    if (stopped_f()) {
        ospfRouteFree(route);
        return nullptr;
    }
    if (route->type == OSPF_ROUTE_TYPE_ABR || route->type == OSPF_ROUTE_TYPE_ASBR)
        return ospfBorderRouteInsert(route);
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr) {
        ospfRouteFree(route);
        return nullptr;
    }
    ipRouteT *installed = installedFind_f(route);
    redistValuesSet_f(route, ext);
    if (!admitted_f(route)) {
        ospfRouteFree(route);
        return nullptr;
    }
    const metricsT metrics = metrics_f(route, ext);
    if (installed != nullptr)
        return change_f(installed, route, ext, metrics);
    return add_f(route, ext, metrics);
}
