// The lists of routes to area border routers (per area) and to AS boundary
// routers (one for the router).
#include "ospfroute.h"

#include "ospfarea.h"

utlListT ospfAsbrRoutes_g = nullptr;

ipRouteT *ospfBorderRouteFind(utlListT, uint32_t, uint32_t) { return nullptr; }

ipRouteT *ospfBorderRouteInsert(ipRouteT *route)
{
    ospfRouteFree(route);
    return nullptr;
}

uint32_t ospfBorderRouteRemove(ipRouteT *) { return 1; }
