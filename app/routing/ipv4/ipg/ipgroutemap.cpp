// The route-map store. No command makes route maps yet, so every name is
// unknown: a protocol told of a map by name finds none.
#include "ipgroutemap.h"

uint32_t ipRouteMapExists(const char *name) { return ipRouteMapFind(name) != nullptr ? 1 : 0; }

const ipRouteMapT *ipRouteMapFind(const char *) { return nullptr; }
