// The route maps OSPF applies to its own routes going into the route table
// and to routes being redistributed: entry matching and set actions.
#include "bgpfilt.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgroutemap.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfroute.h"

namespace {

// Set clauses that give the tag: set tag and set automatic tag.
constexpr uint32_t SET_TAG_BITS_f = IP_RMAP_S_TAG | IP_RMAP_S_AUTOTAG;

uint32_t redistMetric_f(const ipRouteT *route)
{
    return route->metric2 != IP_METRIC_NONE ? route->metric2 : route->metric1;
}

// The values an entry is matched against, by direction.
ospfRouteMatchValuesT matchValues_f(const ipRouteT *route, const ospfRouteExtT *ext, uint32_t direction)
{
    ospfRouteMatchValuesT values{};
    values.ipIntIndex = route->ipIntIndex;
    values.logIntNumber = route->logIntNumber;
    values.nextHop = route->nextHop;
    values.dest = route->dest;
    values.prefixLength = ipMaskToPrefixLen(route->mask);
    if (direction == OSPF_RMAP_IN) {
        values.metric = ext->redistMetric;
        values.pathType = ext->pathType;
        values.tag = ext->redistTag;
        values.source = ext->areaId;
    } else {
        values.metric = redistMetric_f(route);
        values.pathType = ext->redistMetricType;
        values.tag = route->tag;
    }
    return values;
}

}  // namespace

uint32_t ospfRouteMapFilter(const char *name, ipRouteT *route, uint32_t direction)
{
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (name == nullptr || route == nullptr || ext == nullptr)
        return 1;
    const ospfRouteMatchValuesT values = matchValues_f(route, ext, direction);
    if (ospfDebugOn(OSPF_DEBUG_NSSA))
        ospfDebugPrint("\r\nNSSA DEBUG: ospfRouteMapFilter RMap:%s metric:%u int:%j pathTye:%u src:%I nh:%I "
                       "prefix:%I/%u tag:%u",
                       name, values.metric, ipIntGetIfId(route->ipIntIndex), route->logIntNumber, 0u, values.pathType,
                       values.source, 0u, values.nextHop, 0u, values.dest, 0u, values.prefixLength, values.tag);
    const ipRouteMapT *map = ipRouteMapFind(name);
    if (map == nullptr)
        return 1;
    for (const ipRouteMapEntryT *entry = ipRouteMapEntryFirst(map); entry != nullptr;
         entry = ipRouteMapEntryNext(map, entry)) {
        // A BGP route is matched by BGP on its selected route's attributes.
        const uint32_t matched = route->protocol == IP_PROTO_BGP
                                     ? bgpFiltRouteMapRouteEntryFilterForRoute(entry, route)
                                     : ospfRouteMapEntryMatch(entry, &values);
        if (matched == 0)
            continue;
        if (entry->action == IP_ROUTE_MAP_EXCLUDE)
            return 0;
        ospfRouteMapEntryFilterActionSet(entry, ext);
        return 1;
    }
    return 1;
}

void ospfRouteMapEntryFilterActionSet(const ipRouteMapEntryT *entry, ospfRouteExtT *ext)
{
    if (entry == nullptr || ext == nullptr || (entry->clausePresence & IP_ROUTE_MAP_HAS_SET) == 0)
        return;
    if ((entry->clauseFlags & SET_TAG_BITS_f) != 0)
        ext->redistTag = entry->setTag;
    if ((entry->clauseFlags & IP_RMAP_S_METRIC) != 0)
        ext->redistMetric = entry->setMetric;
    if ((entry->clauseFlags & IP_RMAP_S_TYPE) != 0)
        ext->redistMetricType = entry->setType;
    if (ospfDebugOn(OSPF_DEBUG_NSSA))
        ospfDebugPrint("\r\nNSSA DEBUG: ospfRouteMapEntryFilterActionSet tag:%u metric:%u type:%u", ext->redistTag,
                       ext->redistMetric, ext->redistMetricType);
}
