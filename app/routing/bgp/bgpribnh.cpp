// BGP routes in the IP route table and their next hops. Routes are not yet
// installed in the IP route table in this image: no next-hop or
// interface-route entry is kept (every next hop counts as reachable at cost
// 0), nothing is rechecked, and a node's IP copy is made but never handed on.
#include "bgprib.h"

uint32_t bgpRibNextHopListRecheck(uint32_t) { return 0; }

uint32_t bgpRibAddNextToIpg(uint32_t) { return 0; }

void bgpRibNextHopRecheckRequest(uint32_t) {}

void bgpRibNextHopListAdd(bgpRibRouteT *) {}

void bgpRibNextHopListDelete(bgpRibRouteT *) {}

void bgpRibInterfaceListAdd(bgpRibRouteT *, const ipRouteT *) {}

void bgpRibInterfaceListDelete(bgpRibRouteT *) {}

uint32_t bgpRibNextHopCostGet(const bgpRibRouteT *) { return 0; }

uint32_t bgpRibNodeIpgRouteRemove(bgpRibNodeT *) { return 0; }

void bgpRibNodeCopyIpgRoute(bgpRibNodeT *node)
{
    if (node->ipCopy != nullptr) {
        bgpRibRouteFree(node->ipCopy);
        node->ipCopy = nullptr;
    }
    const bgpRibRouteT *route = node->routes;
    if (route != nullptr && (route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
        route = route->next;
    if (route == nullptr) {
        ++bgpRibErrors_g.ipRouteNull;
        return;
    }
    node->ipCopy = bgpRibRouteCopyMake(route, BGP_RIB_ROUTE_IP_COPY);
}
