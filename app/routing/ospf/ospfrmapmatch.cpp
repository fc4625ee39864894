// The OSPF matcher of a route-map entry for routes that are not BGP routes:
// only the first match kind the entry has decides.
#include "ipgip.h"
#include "ipgprefl.h"
#include "ipgroutemap.h"
#include "ospfrange.h"

namespace {

constexpr uint32_t HOST_PREFIX_LENGTH = 32;
constexpr uint32_t PREFIX_LIST_MATCH = 1;

bool prefixListMatches(const char *name, uint32_t address, uint32_t length)
{
    return ipgPreflPrefixlistGetAction(name, address, length) == PREFIX_LIST_MATCH;
}

}  // namespace

uint32_t ospfRouteMapEntryMatch(const ipRouteMapEntryT *entry, const ospfRouteMatchValuesT *route)
{
    if ((entry->clausePresence & IP_ROUTE_MAP_HAS_MATCH) == 0)
        return 0;
    const uint32_t kinds = entry->clauseFlags;
    if ((kinds & IP_RMAP_M_METRIC) != 0)
        return route->metric >= entry->matchMetricLow && route->metric <= entry->matchMetricHigh ? 1 : 0;
    if ((kinds & IP_RMAP_M_INTERFACE) != 0)
        return ipIntGetIndexByIfId(entry->matchInterface) == route->ipIntIndex &&
                       entry->matchInterfaceLogical == route->logIntNumber
                   ? 1
                   : 0;
    if ((kinds & IP_RMAP_M_ROUTESOURCE) != 0)
        return prefixListMatches(entry->matchRouteSource, route->source, HOST_PREFIX_LENGTH) ? 1 : 0;
    if ((kinds & IP_RMAP_M_ROUTETYPE) != 0)
        return entry->matchRouteType == route->pathType ? 1 : 0;
    if ((kinds & IP_RMAP_M_PREFIXLIST) != 0)
        return prefixListMatches(entry->matchPrefixList, route->dest, route->prefixLength) ? 1 : 0;
    if ((kinds & IP_RMAP_M_TAG) != 0)
        return entry->matchTag != 0 && entry->matchTag == route->tag ? 1 : 0;
    if ((kinds & IP_RMAP_M_NEXTHOP) != 0)
        return entry->matchNextHop == route->nextHop ? 1 : 0;
    return 0;
}
