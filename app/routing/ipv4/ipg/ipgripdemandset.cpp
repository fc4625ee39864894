// RIP on demand circuits, switching a neighbour's procedures: on, the
// periodic updates stop and the peer's table is requested; off, a regular
// update goes at once, the demand state is dropped, and the routes learned
// over the circuit age again.
#include "ipgripint.h"

namespace {

uint32_t release_f(ipRouteT *route, uintptr_t neighbourArg, uintptr_t)
{
    const auto *neighbour = reinterpret_cast<const ipRipNeighbourT *>(neighbourArg);
    auto *info = static_cast<ipRipRouteInfoT *>(route->ripInfo);
    if (route->protocol != IP_PROTO_RIP || info == nullptr || (info->flags & IP_RIP_ROUTE_DEMAND) == 0 ||
        route->ipIntIndex != ipIntGetIndexByIfId(neighbour->ifId) || route->logIntNumber != neighbour->logIntNumber)
        return 0;
    info->flags &= ~IP_RIP_ROUTE_DEMAND;
    if (route->metric1 != IP_RIP_METRIC_INFINITY) {
        info->timeout = ipRip_g.invalid;
        info->flush = ipRip_g.flush;
    }
    return 1;
}

}  // namespace

void ipRipDemandSet(ipRipNeighbourT *neighbour, uint8_t demand)
{
    neighbour->demand = demand;
    if (ipRip_g.running == 0)
        return;
    if (demand != 0) {
        utlTimerStop(&neighbour->updateTimer);
        ipRipTrigRequestSend(neighbour);
        ipRipTrigRequestStart(neighbour, IP_RIP_DEMAND_REQUEST);
        return;
    }
    ipRipDemandStop(neighbour);
    ipRouteTraverse(release_f, reinterpret_cast<uintptr_t>(neighbour), 0);
    ipRipUpdate(neighbour);
}
