// The route maps OSPF applies and what it does when one changes.
#include <cstring>

#include "ipgroutemap.h"
#include "ospf.h"

ospfRouteMapUseT ospfRouteMapUse_g{};

uint32_t ospfRouteMapInUse(const ipRouteMapT *map)
{
    if (map == nullptr)
        return 0;
    const ospfRouteMapUseT &use = ospfRouteMapUse_g;
    if (std::strncmp(use.inRouteMap, map->name, sizeof use.inRouteMap) == 0)
        return OSPF_ROUTE_MAP_IN_USE_IN;
    for (const char *redist : use.redistribute) {
        if (redist[0] != '\0' && std::strncmp(redist, map->name, sizeof use.inRouteMap) == 0)
            return OSPF_ROUTE_MAP_IN_USE_REDIST;
    }
    return 0;
}

// OSPF has no routes of its own in this image; the re-application is counted.
void ospfRouteMapChanged(const ipRouteMapT *) { ++ospfRouteMapUse_g.changes; }
