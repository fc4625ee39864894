// Deleting multicast routes and downstream entries, at once or queued for
// the one 100 ms deferred run, and the ten-second check that ages
// placeholder routes.
#include "ipgmchw.h"
#include "ipgmroutint.h"

namespace {

void timerDemand_f()
{
    if (utlTimerIsRunning(&ipMRoute_g.deferredTimer) == 0)
        utlTimerStart(&ipMRoute_g.deferredTimer);
}

// Clears an entry's maps and queues its deletion, its listeners saved for a
// re-add before the run.
void dsQueueDelete_f(ipMRouteDsT *ds)
{
    if (ds->deletePending == 0) {
        ds->savedListenMap = ds->listenMap;
        ds->deletePending = 1;
    }
    ipMRouteDsMapsClear(ds);
    timerDemand_f();
}

uint32_t runUpdate_f(ipMRouteT *route, uintptr_t, uintptr_t, uintptr_t)
{
    if (route->updatePending == 0)
        return 0;
    route->updatePending = 0;
    ipMRouteDeferredUpdate(route->group, route, route->ipIntIndex);
    return 1;
}

uint32_t runDsDelete_f(ipMRouteT *route, uintptr_t, uintptr_t, uintptr_t)
{
    uint32_t freed = 0;
    for (ipMRouteDsT **link = &route->dsFirst; *link != nullptr;) {
        ipMRouteDsT *ds = *link;
        if (ds->deletePending == 0) {
            link = &ds->next;
            continue;
        }
        *link = ds->next;
        --route->dsCount;
        --ipMRoute_g.dsCount;
        utlFreeListPut(&ipMRoute_g.dsRecords, ds);
        ++freed;
    }
    return freed;
}

uint32_t runRouteDelete_f(ipMRouteT *route, uintptr_t, uintptr_t, uintptr_t)
{
    if (route->deletePending == 0)
        return 0;
    // The switch entry goes whether or not the switch still routes multicast.
    if (route->vid != 0)
        ipMRouteUpdateIpmc(route, nullptr, IP_MROUTE_IPMC_DELETE);
    ipMRouteFree(route);
    return 1;
}

uint32_t ownerDelete_f(ipMRouteT *route, uintptr_t owner, uintptr_t, uintptr_t)
{
    if (owner != IP_MROUTE_OWNER_ALL && route->owner != owner)
        return 0;
    return ipMRouteDeleteRoute(route);
}

// A placeholder loses ten seconds of life at each check that saw no packet
// forwarded for it; any other route, and a placeholder with traffic, is
// given its full lifetime again. 1 when the route's life is over.
uint32_t checkRoute_f(ipMRouteT *route)
{
    if (route->owner != IP_MROUTE_OWNER_NONE)
        ipMRouteCpuCheck(route);
    if (route->owner != IP_MROUTE_OWNER_NONE || route->bytes != route->bytesSnapshot) {
        route->bytesSnapshot = route->bytes;
        route->lifetime = IP_MROUTE_LIFETIME;
        return 0;
    }
    route->lifetime = route->lifetime > IP_MROUTE_CHECK_TICKS ? route->lifetime - IP_MROUTE_CHECK_TICKS : 0;
    return route->lifetime == 0 ? 1 : 0;
}

uint32_t checkDelete_f(ipMRouteT *route, uintptr_t, uintptr_t, uintptr_t)
{
    return checkRoute_f(route) != 0 ? ipMRouteDeleteRoute(route) : 0;
}

}  // namespace

void ipMRouteQueueUpdate(ipMRouteT *route)
{
    route->updatePending = 1;
    timerDemand_f();
}

void ipMRouteQueueDelete(ipMRouteT *route)
{
    route->deletePending = 1;
    timerDemand_f();
}

void ipMRouteCancelDelete(ipMRouteT *route)
{
    route->deletePending = 0;
    route->lifetime = IP_MROUTE_LIFETIME;
}

uint32_t ipMRouteDeleteAllDs(ipMRouteT *route)
{
    if (route == nullptr || route->dsFirst == nullptr)
        return 0;
    for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next)
        dsQueueDelete_f(ds);
    ipMRouteQueueUpdate(route);
    return 1;
}

uint32_t ipMRouteDeleteDs(ipMRouteT *route, uint32_t address, uint32_t ipIntIndex, uint32_t logInt,
                          uint32_t dlci)
{
    if (route == nullptr)
        return 0;
    for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
        if (ipMRouteDsMatch(ds, address, ipIntIndex, logInt, dlci)) {
            ipMRouteQueueUpdate(route);
            dsQueueDelete_f(ds);
            return 1;
        }
    }
    return 0;
}

uint32_t ipMRouteDeleteRoute(ipMRouteT *route)
{
    ipMRouteDeleteAllDs(route);
    ipMRouteQueueDelete(route);
    return 1;
}

uint32_t ipMRouteDeleteAllDsNow(ipMRouteT *route)
{
    if (route == nullptr || route->dsFirst == nullptr)
        return 0;
    for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next)
        ipMRouteDsMapsClear(ds);
    ipMRouteDeferredUpdate(route->group, route, route->ipIntIndex);
    ipMRouteDsFreeAll(route);
    return 1;
}

uint32_t ipMRouteDeleteRouteNow(ipMRouteT *route)
{
    route->updatePending = 0;
    route->deletePending = 0;
    ipMRouteDeleteAllDsNow(route);
    if (ipMcastHwRouting_g != 0 && route->vid != 0)
        ipMRouteUpdateIpmc(route, nullptr, IP_MROUTE_IPMC_DELETE);
    ipMRouteFree(route);
    return 1;
}

uint32_t ipMRouteDeleteAllWithOwner(ipMRouteOwnerT owner)
{
    ipMRouteTraverse(ownerDelete_f, owner, 0, 0);
    return 1;
}

void ipMRouteDeferredWork(uintptr_t)
{
    ipMRouteTraverse(runUpdate_f, 0, 0, 0);
    ipMRouteTraverse(runDsDelete_f, 0, 0, 0);
    ipMRouteTraverse(runRouteDelete_f, 0, 0, 0);
}

void ipMRouteCheckTimerRoutine(uintptr_t)
{
    ipMRouteTraverse(checkDelete_f, 0, 0, 0);
    utlTimerStart(&ipMRoute_g.checkTimer);
}
