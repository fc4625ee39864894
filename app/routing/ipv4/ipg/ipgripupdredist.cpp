// RIP redistribution: the entries for other protocols' routes, the log of a
// reached limit and the route maps applied to redistributed routes.
#include <cstring>

#include "ipg.h"
#include "ipgripupdint.h"
#include "ipgroutemap.h"
#include "log.h"

namespace {

constexpr const char *SOURCE_f = "ipgripupdredist";
constexpr uint32_t LOG_TYPE_f = 23;
constexpr uint32_t LOG_SUBTYPE_DROP_f = 4;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr uint32_t ROUTE_MAP_IN_USE_f = 6;

}  // namespace

ipRipRedistT *ipRipRedistFind(uint32_t protocol)
{
    for (ipRipRedistT *redist = ipRip_g.redistFirst; redist != nullptr; redist = redist->next) {
        if (redist->protocol == protocol)
            return redist;
    }
    return nullptr;
}

void ipRipRedistLimitReport(ipRipRedistT *redist)
{
    if (redist->limitReported != 0)
        return;
    logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_DROP_f, LOG_SEVERITY_f, nullptr, 0, 0,
                       "BGP-RIP redistribution limit has been reached");
    redist->limitReported = 1;
}

uint32_t ipRipRouteMapInUse(const char *routeMapName)
{
    for (const ipRipRedistT *redist = ipRip_g.redistFirst; redist != nullptr; redist = redist->next) {
        if (redist->routeMap[0] != '\0' && std::strncmp(redist->routeMap, routeMapName, sizeof redist->routeMap) == 0)
            return ROUTE_MAP_IN_USE_f;
    }
    return 0;
}

// RIP reads of a route map only its first entry's action and its set tag
// and set metric clauses: that entry decides for every route.
uint32_t ipRipRouteMapApply(const char *routeMapName, ipRouteT *, uint32_t *metric, uint32_t *tag)
{
    const ipRouteMapT *map = ipRouteMapFind(routeMapName);
    const ipRouteMapEntryT *entry = map != nullptr ? ipRouteMapEntryFirst(map) : nullptr;
    if (entry == nullptr)
        return 1;
    if (entry->action == IP_ROUTE_MAP_EXCLUDE)
        return 0;
    if ((entry->clausePresence & IP_ROUTE_MAP_HAS_SET) == 0)
        return 1;
    if ((entry->clauseFlags & IP_RMAP_S_TAG) != 0)
        *tag = entry->setTag;
    if ((entry->clauseFlags & IP_RMAP_S_METRIC) != 0)
        *metric = entry->setMetric;
    return 1;
}
