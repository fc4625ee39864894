// RIP's clock and interface reactions: the once-a-second ageing of learned
// routes, a neighbour's update, and the routes of an interface that goes
// down.
#include <vector>

#include "ipgripint.h"
#include "ipgrouteint.h"

namespace {

// The steps below re-rank and delete routes, so they run over a list taken
// first rather than inside the table's walk.
uint32_t collect_f(ipRouteT *route, uintptr_t list, uintptr_t)
{
    if (route->protocol == IP_PROTO_RIP && route->ripInfo != nullptr)
        reinterpret_cast<std::vector<ipRouteT *> *>(list)->push_back(route);
    return 0;
}

std::vector<ipRouteT *> ripRoutes_f()
{
    std::vector<ipRouteT *> routes;
    ipRouteTraverse(collect_f, reinterpret_cast<uintptr_t>(&routes), 0);
    return routes;
}

ipRipRouteInfoT *info_f(const ipRouteT *route)
{
    return route->protocol == IP_PROTO_RIP ? static_cast<ipRipRouteInfoT *>(route->ripInfo) : nullptr;
}

uint32_t ageOne_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    ipRipRouteInfoT *info = info_f(route);
    if (info == nullptr)
        return 0;
    if ((info->flags & IP_RIP_ROUTE_DEMAND) != 0 && route->metric1 != IP_RIP_METRIC_INFINITY)
        return 0;
    if (info->timeout != 0) {
        if (--info->timeout == 0) {
            info->holddown = ipRip_g.holddown;
            ipRouteUpdate(route, IP_RIP_METRIC_INFINITY);
            ipRipTriggerUpdate();
        }
    } else if (info->holddown != 0) {
        --info->holddown;
    }
    if (info->flush != 0 && --info->flush == 0) {
        ipRouteDelete(route);
        return 1;
    }
    return 0;
}

// Puts one route learned over a downed interface out of reach; 1 when it counts.
uint32_t downOne_f(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t event)
{
    ipRipRouteInfoT *info = info_f(route);
    if (info == nullptr || route->ipIntIndex != ipIntIndex)
        return 0;
    if (event == IP_RIP_EVENT_DOWN && (info->flags & IP_RIP_ROUTE_DEMAND) != 0)
        return 0;
    if (route->metric1 == IP_RIP_METRIC_INFINITY)
        return 1;
    info->timeout = 0;
    info->holddown = ipRip_g.holddown;
    info->flush = ipRip_g.flush > ipRip_g.invalid ? ipRip_g.flush - ipRip_g.invalid : 1;
    ipRouteUpdate(route, IP_RIP_METRIC_INFINITY);
    if (route->inSwitch != 0) {
        ipRipTrace("RIP Del HW :%I(%I)\r\n ", route->dest, 0u, route->mask, 0u);
        ipRouteTrace("~ del route = %I(%I) next = %I from switch\r\n", route->dest, 0u, route->mask, 0u,
                     route->nextHop, 0u);
        ipRouteSwitchRemove(route);
        route->inSwitch = 0;
        route->switchPending = 0;
    }
    ipRouteSwitchUpdate(route, 0);
    return 1;
}

}  // namespace

void ipRipRouteAge()
{
    for (ipRouteT *route : ripRoutes_f())
        ageOne_f(route, 0, 0);
}

void ipRipUpdate(ipRipNeighbourT *neighbour)
{
    switch (ipIfIdType(neighbour->ifId)) {
    case IP_IF_TYPE_ETH:
    case IP_IF_TYPE_VLAN:
    case IP_IF_TYPE_FR:
    case IP_IF_TYPE_PPP: break;
    default: ipRipTrace("RIP >> ipRipUpdate - invalid interface type\r\n"); return;
    }
    if (neighbour->demand != 0) {
        ipLogIntT *logInt = nullptr;
        if (ipLogIntGetByIfId(neighbour->ifId, neighbour->logIntNumber, &logInt) != 0)
            ipRipTrigUpdate(neighbour);
        return;
    }
    ipRipResponseSend(neighbour, 0, 0, 0);
    if (ipRip_g.running != 0) {
        utlTimerTimeoutSet(&neighbour->updateTimer, ipRip_g.update);
        utlTimerStart(&neighbour->updateTimer);
    }
}

void ipRipInterfaceEvent(interfaceIdT ifId, uint32_t event)
{
    if (ipRip_g.running == 0)
        return;
    if (event == IP_RIP_EVENT_UP) {
        for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
            if (n->ifId != ifId)
                continue;
            if (n->demand != 0)
                ipRipDemandInterfaceUp(n);
            else
                utlTimerStart(&n->requestTimer);
        }
        return;
    }
    const uint32_t index = ipIntGetIndexByIfId(ifId);
    if (index == 0 || index == IP_INT_LOCAL_INDEX || ipIntIsUp(index) != 0)
        return;
    uint32_t counted = 0;
    for (ipRouteT *route : ripRoutes_f())
        counted += downOne_f(route, index, event);
    if (counted != 0 || ipIfIdType(ifId) == IP_IF_TYPE_VLAN)
        ipRipTriggerUpdate();
}
