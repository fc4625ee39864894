// The route-map store: named route maps whose ordered entries permit or deny
// a route and may set its tag and metric. The protocols read the records.
#pragma once

#include <cstdint>

inline constexpr uint32_t IP_ROUTE_MAP_NAME_MAX = 15;
inline constexpr uint32_t IP_ROUTE_MAP_DENY = 0;
inline constexpr uint32_t IP_ROUTE_MAP_PERMIT = 1;

// One entry of a route map, in the map's entry order.
struct ipRouteMapEntryT {
    ipRouteMapEntryT *next;
    uint32_t number;
    uint32_t action;         // IP_ROUTE_MAP_DENY or IP_ROUTE_MAP_PERMIT
    uint32_t hasSet;         // 1 when the entry has set clauses
    uint32_t setTag;         // 1 when it sets the route tag
    uint32_t setMetric;      // 1 when it sets the metric
    uint16_t tag;
    uint32_t metric;
};

struct ipRouteMapT {
    char name[IP_ROUTE_MAP_NAME_MAX + 1];
    ipRouteMapEntryT *entries;
};

// 1 when a route map has that name, else 0.
uint32_t ipRouteMapExists(const char *name);
// The route map of that name, or nullptr.
const ipRouteMapT *ipRouteMapFind(const char *name);
