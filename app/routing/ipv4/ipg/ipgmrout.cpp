// The multicast route table's records: groups in ascending address order,
// each with its routes in ascending source order, records from bounded free
// lists; lookup, creation and traversal.
#include <bit>

#include "ipgip.h"
#include "ipgmchw.h"
#include "ipgmroutint.h"
#include "mono.h"
#include "sys.h"

ipMRouteStateT ipMRoute_g;

namespace {

// Routes are added only while the pool keeps more than this many times its
// first warning level free.
constexpr uint32_t BUFFER_MARGIN_f = 3;

ipMRouteGroupNodeT *groupFind_f(uint32_t group)
{
    for (ipMRouteGroupNodeT *node = ipMRoute_g.groups; node != nullptr && node->group <= group; node = node->next)
        if (node->group == group)
            return node;
    return nullptr;
}

// The group's one candidate for a source: the route whose source shares the
// most leading bits with it (the first such in source order).
ipMRouteT *candidate_f(const ipMRouteGroupNodeT *node, uint32_t source)
{
    ipMRouteT *best = nullptr;
    int bestBits = -1;
    for (ipMRouteT *route = node->routes; route != nullptr; route = route->next) {
        const int bits = std::countl_zero(route->source ^ source);
        if (bits > bestBits) {
            best = route;
            bestBits = bits;
        }
    }
    return best;
}

ipMRouteGroupNodeT *groupTake_f(uint32_t group)
{
    ipMRouteGroupNodeT **link = &ipMRoute_g.groups;
    while (*link != nullptr && (*link)->group < group)
        link = &(*link)->next;
    if (*link != nullptr && (*link)->group == group)
        return *link;
    auto *node = static_cast<ipMRouteGroupNodeT *>(utlFreeListGetZeroed(&ipMRoute_g.groupRecords));
    if (node == nullptr)
        return nullptr;
    node->group = group;
    node->next = *link;
    *link = node;
    ++ipMRoute_g.groupCount;
    return node;
}

void groupDrop_f(ipMRouteGroupNodeT *node)
{
    ipMRouteGroupNodeT **link = &ipMRoute_g.groups;
    while (*link != node)
        link = &(*link)->next;
    *link = node->next;
    --ipMRoute_g.groupCount;
    utlFreeListPut(&ipMRoute_g.groupRecords, node);
}

// Links the route under its group in source order: false when no group
// record is left or a route with the same source is there.
bool insert_f(ipMRouteT *route)
{
    ipMRouteGroupNodeT *node = groupTake_f(route->group);
    if (node == nullptr)
        return false;
    ipMRouteT **link = &node->routes;
    while (*link != nullptr && (*link)->source < route->source)
        link = &(*link)->next;
    if (*link != nullptr && (*link)->source == route->source)
        return false;
    route->next = *link;
    *link = route;
    route->groupNode = node;
    ++node->routeCount;
    return true;
}

ipMRouteT *routeNew_f(uint32_t source, uint32_t group, uint32_t sourceMask, uint32_t groupMask,
                      uint32_t ipIntIndex, uint32_t logInt, uint32_t port, ipMRouteOwnerT owner)
{
    if (ipMRoute_g.routeCount >= IP_MROUTE_ROUTES_MAX)
        return nullptr;
    auto *route = static_cast<ipMRouteT *>(utlFreeListGetZeroed(&ipMRoute_g.routeRecords));
    if (route == nullptr)
        return nullptr;
    route->source = source;
    route->sourceMask = sourceMask;
    route->group = group;
    route->groupMask = groupMask;
    route->ipIntIndex = ipIntIndex;
    route->logInt = logInt;
    route->port = port;
    route->createdSecs = sysUptimeSecondsGet();
    route->lifetime = owner == IP_MROUTE_OWNER_NONE ? IP_MROUTE_LIFETIME_NONE : IP_MROUTE_LIFETIME;
    route->owner = owner;
    ++ipMRoute_g.routeCount;
    if (!insert_f(route)) {
        --ipMRoute_g.routeCount;
        utlFreeListPut(&ipMRoute_g.routeRecords, route);
        return nullptr;
    }
    return route;
}

}  // namespace

bool ipMRouteIsVlan(uint32_t ipIntIndex) { return ipIfIdType(ipIntGetIfId(ipIntIndex)) == IP_IF_TYPE_VLAN; }

bool ipMRouteDsMatch(const ipMRouteDsT *ds, uint32_t address, uint32_t ipIntIndex, uint32_t logInt, uint32_t dlci)
{
    return ds->address == address && ds->ipIntIndex == ipIntIndex && ds->logInt == logInt && ds->dlci == dlci;
}

void ipMRouteInit()
{
    if (ipMRoute_g.created != 0) {
        utlTimerStop(&ipMRoute_g.deferredTimer);
        utlTimerStop(&ipMRoute_g.checkTimer);
        while (ipMRoute_g.groups != nullptr)
            ipMRouteFree(ipMRoute_g.groups->routes);
    }
    ipMRoute_g = ipMRouteStateT{};
    ipMcastHwParamsReset();
    utlFreeListCreateBounded(&ipMRoute_g.routeRecords, sizeof(ipMRouteT));
    utlFreeListCreateBounded(&ipMRoute_g.groupRecords, sizeof(ipMRouteGroupNodeT));
    utlFreeListCreateBounded(&ipMRoute_g.dsRecords, sizeof(ipMRouteDsT));
    utlTimerInit(&ipMRoute_g.deferredTimer, UTL_TIMER_TICK_100MS, ipMRouteDeferredWork, 0);
    utlTimerTimeoutSet(&ipMRoute_g.deferredTimer, IP_MROUTE_DEFERRED_TICKS);
    utlTimerInit(&ipMRoute_g.checkTimer, UTL_TIMER_TICK_1S, ipMRouteCheckTimerRoutine, 0);
    utlTimerTimeoutSet(&ipMRoute_g.checkTimer, IP_MROUTE_CHECK_TICKS);
    utlTimerStart(&ipMRoute_g.checkTimer);
    ipMRoute_g.created = 1;
}

ipMRouteT *ipMRouteFind(uint32_t group, uint32_t source)
{
    const ipMRouteGroupNodeT *node = groupFind_f(group);
    if (node == nullptr)
        return nullptr;
    ipMRouteT *route = candidate_f(node, source);
    if (route == nullptr || ((route->source ^ source) & route->sourceMask) != 0)
        return nullptr;
    return route;
}

ipMRouteT *ipMRouteFindOwned(uint32_t source, uint32_t group)
{
    ipMRouteT *route = ipMRouteFind(group, source);
    return route != nullptr && route->owner != IP_MROUTE_OWNER_NONE ? route : nullptr;
}

ipMRouteT *ipMRouteFindExact(uint32_t source, uint32_t group, uint32_t sourceMask, uint32_t,
                             uint32_t ipIntIndex, uint32_t logInt, uint32_t port, ipMRouteOwnerT owner)
{
    ipMRouteT *route = ipMRouteFind(group, source);
    if (route == nullptr || route->source != source || route->sourceMask != sourceMask ||
        route->ipIntIndex != ipIntIndex || route->logInt != logInt || route->port != port || route->owner != owner)
        return nullptr;
    return route;
}

ipMRouteT *ipMRouteAdd(uint32_t source, uint32_t group, uint32_t sourceMask, uint32_t groupMask,
                       uint32_t ipIntIndex, uint32_t logInt, uint32_t port, ipMRouteOwnerT owner, uint32_t,
                       uint32_t)
{
    if (ipMRouteT *old = ipMRouteFind(group, source); old != nullptr) {
        // A placeholder never replaces or duplicates a route.
        if (owner == IP_MROUTE_OWNER_NONE)
            return nullptr;
        if (old->owner != IP_MROUTE_OWNER_NONE &&
            ipMRouteFindExact(source, group, sourceMask, groupMask, ipIntIndex, logInt, port, owner) == old) {
            ipMRouteCancelDelete(old);
            return old;
        }
        ipMRouteDeleteRouteNow(old);
    }
    const bool vlan = ipMRouteIsVlan(ipIntIndex);
    if (vlan && port == IP_MROUTE_PORT_NONE)
        return nullptr;
    if (monoAppBufferFreeCountGet() <= BUFFER_MARGIN_f * monoAppBufferLevel1Get())
        return nullptr;
    ipMRouteT *route = routeNew_f(source, group, sourceMask, groupMask, ipIntIndex, logInt, port, owner);
    if (route == nullptr)
        return nullptr;
    if (vlan)
        route->vid = ipIntGetVid(ipIntIndex);
    ipMRouteHwStart(route);
    return route;
}

ipMRouteDsT *ipMRouteAddDs(ipMRouteT *route, uint32_t address, uint32_t ttlThreshold, ipMRouteOwnerT owner,
                           uint32_t ipIntIndex, uint32_t logInt, uint32_t dlci)
{
    if (route == nullptr)
        return nullptr;
    ipMRouteDsT **link = &route->dsFirst;
    for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
        if (ipMRouteDsMatch(ds, address, ipIntIndex, logInt, dlci)) {
            // Revived before the deferred run: it keeps the listeners it had.
            if (ds->deletePending != 0) {
                if (switchPortMapIsEmpty(&ds->savedListenMap) == 0)
                    ds->listenMap = ds->savedListenMap;
                ds->deletePending = 0;
            }
            return ds;
        }
        if (ds->ipIntIndex <= ipIntIndex)
            link = &ds->next;
    }
    if (ipMRoute_g.dsCount >= IP_MROUTE_DS_MAX)
        return nullptr;
    auto *ds = static_cast<ipMRouteDsT *>(utlFreeListGetZeroed(&ipMRoute_g.dsRecords));
    if (ds == nullptr)
        return nullptr;
    ds->address = address;
    ds->ttlThreshold = ttlThreshold;
    ds->owner = owner;
    ds->ipIntIndex = ipIntIndex;
    ds->logInt = logInt;
    ds->dlci = dlci;
    ds->next = *link;
    *link = ds;
    ++route->dsCount;
    ++ipMRoute_g.dsCount;
    ipMRouteDsListenLoad(route, ds);
    return ds;
}

void ipMRouteDsFlagsClear(ipMRouteDsT *ds, uint32_t bits)
{
    if (ds != nullptr)
        ds->flags &= ~bits;
}

uint32_t ipMRouteTraverseSource(ipMRouteGroupNodeT *node, ipMRouteTraverseFnT function, uintptr_t a,
                                uintptr_t b, uintptr_t c)
{
    uint32_t sum = 0;
    // The function may delete the route it is given at once.
    for (ipMRouteT *route = node->routes, *next = nullptr; route != nullptr; route = next) {
        next = route->next;
        sum += function(route, a, b, c);
    }
    return sum;
}

uint32_t ipMRouteTraverse(ipMRouteTraverseFnT function, uintptr_t a, uintptr_t b, uintptr_t c)
{
    uint32_t sum = 0;
    for (ipMRouteGroupNodeT *node = ipMRoute_g.groups, *next = nullptr; node != nullptr; node = next) {
        next = node->next;
        sum += ipMRouteTraverseSource(node, function, a, b, c);
    }
    return sum;
}

uint32_t ipMRouteCountGet() { return ipMRoute_g.routeCount; }

void ipMRouteDsMapsClear(ipMRouteDsT *ds)
{
    switchPortMapClear(&ds->joinMap);
    switchPortMapClear(&ds->listenMap);
    switchPortMapClear(&ds->forwardMap);
}

void ipMRouteDsFreeAll(ipMRouteT *route)
{
    while (ipMRouteDsT *ds = route->dsFirst) {
        route->dsFirst = ds->next;
        --ipMRoute_g.dsCount;
        utlFreeListPut(&ipMRoute_g.dsRecords, ds);
    }
    route->dsCount = 0;
}

void ipMRouteFree(ipMRouteT *route)
{
    ipMRouteDsFreeAll(route);
    ipMRouteGroupNodeT *node = route->groupNode;
    ipMRouteT **link = &node->routes;
    while (*link != route)
        link = &(*link)->next;
    *link = route->next;
    if (--node->routeCount == 0)
        groupDrop_f(node);
    --ipMRoute_g.routeCount;
    utlFreeListPut(&ipMRoute_g.routeRecords, route);
}
