// Looking up and walking the OSPF routes.
#include "ipgroute.h"
#include "ospfroute.h"

namespace {

// ipRouteTraverse3's callback: a = fn, b = path types, c = argument.
uint32_t tableRoute_f(ipRouteT *route, uintptr_t fn, uintptr_t pathTypes, uintptr_t argument)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (route->protocol != OSPF_ROUTE_PROTOCOL || ext == nullptr || (ext->pathType & pathTypes) == 0)
        return 0;
    return reinterpret_cast<ospfRouteFnT>(fn)(route, argument);
}

}  // namespace

ipRouteT *ospfRouteFind(uint32_t dest, uint32_t mask, uint32_t pathTypes)
{
    const ipRouteTempListT *list = ipRouteCollect(dest & mask, mask, OSPF_ROUTE_PROTOCOL);
    if (list == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < list->count; i++) {
        ipRouteT *route = list->routes[i];
        const ospfRouteExtT *ext = ospfRouteExtOf(route);
        if (ext != nullptr && ext->state != OSPF_ROUTE_UNCONFIRMED && (ext->pathType & pathTypes) != 0)
            return route;
    }
    return nullptr;
}

uint32_t ospfRouteTraverse(ospfRouteFnT fn, uint32_t pathTypes, uintptr_t argument)
{
    uint32_t sum = ipRouteTraverse3(tableRoute_f, reinterpret_cast<uintptr_t>(fn), pathTypes, argument);
    return sum + ospfBorderRoutesWalk(fn, argument);
}
