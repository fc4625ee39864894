// The route maps OSPF applies to its own routes and to redistributed routes.
#include "ospfredist.h"

// Every route is permitted until route-map filtering exists.
uint32_t ospfRouteMapFilter(const char *, ipRouteT *, uint32_t) { return 1; }

void ospfRouteMapEntryFilterActionSet(const ipRouteMapEntryT *, ospfRouteExtT *) {}
