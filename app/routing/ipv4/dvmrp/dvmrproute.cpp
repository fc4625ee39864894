// DVMRP's route table: the source networks in ascending mask order with
// their designated-forwarder and dependent records, route add and delete,
// hold-down and its end, upstream change, the routes of the router's own
// subnets, ageing, and what interfaces and neighbours coming and going do
// to the routes.
#include "dvmrpint.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "utlfree.h"

namespace {

struct storeT {
    bool created = false;
    utlFreeListT routes;
    utlFreeListT forwarders;
    utlFreeListT dependents;
};
storeT store_f;

// While a received report is applied, the placeholder routes are dropped
// once at its end rather than once per entry.
struct batchT {
    bool on = false;
    bool placeholdersStale = false;
};
batchT batch_f;

void dependentsFree_f(dvmrpRouteT *route)
{
    for (dvmrpDependentT *dependent = route->dependents; dependent != nullptr;) {
        dvmrpDependentT *next = dependent->next;
        utlFreeListPut(&store_f.dependents, dependent);
        dependent = next;
    }
    route->dependents = nullptr;
    route->dependentCount = 0;
}

void recordsFree_f(dvmrpRouteT *route)
{
    for (dvmrpDfT *df = route->dfList; df != nullptr;) {
        dvmrpDfT *next = df->next;
        utlFreeListPut(&store_f.forwarders, df);
        df = next;
    }
    route->dfList = nullptr;
    route->dfCount = 0;
    dependentsFree_f(route);
}

void timerExpiry_f(uintptr_t argument) { dvmrpRouteTimerExpiry(reinterpret_cast<dvmrpRouteT *>(argument)); }

void triggeredExpiry_f(uintptr_t) { dvmrpSendReport(nullptr, 0); }

void reportExpiry_f(uintptr_t)
{
    dvmrpSendReport(nullptr, 1);
    utlTimerStart(&dvmrp_g.reportTimer);
}

void ageExpiry_f(uintptr_t)
{
    dvmrpRouteAgeing();
    utlTimerStart(&dvmrp_g.routeAgeTimer);
}

void timerMake_f(utlTimerT *timer, utlTimerCallbackT callback, uintptr_t argument, uint32_t seconds)
{
    utlTimerInit(timer, UTL_TIMER_TICK_1S, callback, argument);
    utlTimerTimeoutSet(timer, seconds);
}

dvmrpDfT *dfAdd_f(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *forwarder, uint8_t metric)
{
    auto *df = static_cast<dvmrpDfT *>(utlFreeListGetZeroed(&store_f.forwarders));
    if (df == nullptr)
        return nullptr;
    df->interface = interface;
    df->forwarder = forwarder;
    df->metric = metric;
    // In interface order, as the route display lists them.
    dvmrpDfT **link = &route->dfList;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = df;
    ++route->dfCount;
    return df;
}

void dfRemove_f(dvmrpRouteT *route, const dvmrpInterfaceT *interface)
{
    for (dvmrpDfT **link = &route->dfList; *link != nullptr; link = &(*link)->next) {
        if ((*link)->interface == interface) {
            dvmrpDfT *df = *link;
            *link = df->next;
            utlFreeListPut(&store_f.forwarders, df);
            --route->dfCount;
            return;
        }
    }
}

// The record of the old upstream interface stands in for the one of the
// new upstream interface, this router as its forwarder.
void dfSwap_f(dvmrpRouteT *route, dvmrpInterfaceT *oldUpstream, dvmrpInterfaceT *newUpstream)
{
    if (oldUpstream == newUpstream)
        return;
    dfRemove_f(route, newUpstream);
    if (oldUpstream == nullptr)
        return;
    dvmrpDfT *df = dvmrpDfFind(route, oldUpstream);
    if (df == nullptr) {
        dfAdd_f(route, oldUpstream, nullptr, route->metric);
        return;
    }
    df->forwarder = nullptr;
    df->metric = route->metric;
}

// The route's own forwarder records follow its metric.
void ownMetricSet_f(dvmrpRouteT *route, uint8_t metric)
{
    route->metric = metric;
    for (dvmrpDfT *df = route->dfList; df != nullptr; df = df->next) {
        if (df->forwarder == nullptr)
            df->metric = metric;
    }
}

void pendingClear_f(dvmrpRouteT *route)
{
    route->pendingInterface = nullptr;
    route->pendingNeighbour = nullptr;
    route->pendingMetric = DVMRP_METRIC_INFINITY;
}

void routeUnlink_f(dvmrpRouteT *route)
{
    for (dvmrpRouteT **link = &dvmrp_g.routes; *link != nullptr; link = &(*link)->next) {
        if (*link == route) {
            *link = route->next;
            --dvmrp_g.routeCount;
            return;
        }
    }
}

void routeInsert_f(dvmrpRouteT *route)
{
    dvmrpRouteT **link = &dvmrp_g.routes;
    while (*link != nullptr && (*link)->mask <= route->mask)
        link = &(*link)->next;
    route->next = *link;
    *link = route;
    ++dvmrp_g.routeCount;
}

// Whether the network may be a route with that upstream: a local source
// always; else a network outside the router's subnets needs a neighbour,
// and one inside them is the subnet of the upstream interface itself.
bool upstreamFits_f(uint32_t network, const dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour)
{
    if (interface == nullptr)
        return true;
    uint32_t number = 0;
    uint32_t index = 0;
    if (ipLogIntFindBySubnet(network, nullptr, &number, &index) == 0)
        return neighbour != nullptr;
    return neighbour == nullptr && index == interface->ifIndex && number == interface->logIntNumber;
}

// The dependents on the interface, of the neighbour, or both (nullptr
// matches any); each one that goes re-evaluates its interface's entries.
void dependentsRemove_f(dvmrpRouteT *route, const dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour)
{
    for (dvmrpDependentT **link = &route->dependents; *link != nullptr;) {
        dvmrpDependentT *dependent = *link;
        if ((interface != nullptr && dependent->interface != interface) ||
            (neighbour != nullptr && dependent->neighbour != neighbour)) {
            link = &dependent->next;
            continue;
        }
        dvmrpInterfaceT *on = dependent->interface;
        *link = dependent->next;
        utlFreeListPut(&store_f.dependents, dependent);
        --route->dependentCount;
        dvmrpDsUpdateByRoute(route->network, route->mask, on);
    }
}

}  // namespace

void dvmrpRouteInit()
{
    if (store_f.created) {
        // A timer still on its queue would be lost there by a second init.
        utlTimerStop(&dvmrp_g.triggeredTimer);
        utlTimerStop(&dvmrp_g.reportTimer);
        utlTimerStop(&dvmrp_g.routeAgeTimer);
        for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr;) {
            dvmrpRouteT *next = route->next;
            utlTimerStop(&route->timer);
            recordsFree_f(route);
            utlFreeListPut(&store_f.routes, route);
            route = next;
        }
    }
    utlFreeListCreateBounded(&store_f.routes, sizeof(dvmrpRouteT));
    utlFreeListCreateBounded(&store_f.forwarders, sizeof(dvmrpDfT));
    utlFreeListCreateBounded(&store_f.dependents, sizeof(dvmrpDependentT));
    store_f.created = true;
    dvmrp_g.routes = nullptr;
    dvmrp_g.routeCount = 0;
    timerMake_f(&dvmrp_g.triggeredTimer, triggeredExpiry_f, 0, DVMRP_TRIGGERED_DELAY);
    timerMake_f(&dvmrp_g.reportTimer, reportExpiry_f, 0, DVMRP_REPORT_INTERVAL);
    timerMake_f(&dvmrp_g.routeAgeTimer, ageExpiry_f, 0, DVMRP_AGEING_INTERVAL);
}

void dvmrpPlaceholdersDrop()
{
    if (batch_f.on)
        batch_f.placeholdersStale = true;
    else
        ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
}

void dvmrpRouteBatch(uint32_t on)
{
    batch_f.on = on != 0;
    if (batch_f.on || !batch_f.placeholdersStale)
        return;
    batch_f.placeholdersStale = false;
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
}

void dvmrpTriggeredReportStart()
{
    if (dvmrpEnabled_g && !utlTimerIsRunning(&dvmrp_g.triggeredTimer))
        utlTimerStart(&dvmrp_g.triggeredTimer);
}

dvmrpRouteT *dvmrpRouteFind(uint32_t network, uint32_t mask)
{
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next) {
        if (route->mask == mask && route->network == (network & mask))
            return route;
    }
    return nullptr;
}

dvmrpRouteT *dvmrpRouteLookup(uint32_t address)
{
    // Ascending masks: the last route that holds the address is the longest.
    dvmrpRouteT *best = nullptr;
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next) {
        if ((address & route->mask) == route->network)
            best = route;
    }
    return best;
}

dvmrpDfT *dvmrpDfFind(const dvmrpRouteT *route, const dvmrpInterfaceT *interface)
{
    for (dvmrpDfT *df = route->dfList; df != nullptr; df = df->next) {
        if (df->interface == interface)
            return df;
    }
    return nullptr;
}

uint32_t dvmrpDependentIs(const dvmrpRouteT *route, const dvmrpInterfaceT *interface,
                          const dvmrpNeighbourT *neighbour)
{
    for (const dvmrpDependentT *dependent = route->dependents; dependent != nullptr; dependent = dependent->next) {
        if (dependent->interface == interface && dependent->neighbour == neighbour)
            return 1;
    }
    return 0;
}

dvmrpRouteT *dvmrpRouteAdd(uint32_t network, uint32_t mask, dvmrpInterfaceT *upstreamInterface,
                           dvmrpNeighbourT *upstreamNeighbour, uint8_t metric)
{
    if (mask <= 0x00FFFFFF && !(network == 0 && mask == 0)) {
        dvmrpDebug("\r\nDVMRP>>Add Route>>Mask=%u invalid!\r\n", mask);
        return nullptr;
    }
    if (dvmrpRouteT *route = dvmrpRouteFind(network, mask))
        return route;
    if (!upstreamFits_f(network & mask, upstreamInterface, upstreamNeighbour)) {
        dvmrpDebug("\r\nDVMRP>>Add Route>>Source %I conflict with network config!\r\n", network, 0u);
        return nullptr;
    }
    auto *route = static_cast<dvmrpRouteT *>(utlFreeListGetZeroed(&store_f.routes));
    if (route == nullptr)
        return nullptr;
    route->network = network & mask;
    route->mask = mask;
    route->upstreamInterface = upstreamInterface;
    route->upstreamNeighbour = upstreamNeighbour;
    route->metric = metric;
    route->changed = 1;
    route->expiry = DVMRP_ROUTE_EXPIRY;
    pendingClear_f(route);
    timerMake_f(&route->timer, timerExpiry_f, reinterpret_cast<uintptr_t>(route), DVMRP_HOLD_DOWN);
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
        if (interface != upstreamInterface)
            dfAdd_f(route, interface, nullptr, metric);
    }
    routeInsert_f(route);
    dvmrpTriggeredReportStart();
    dvmrpPlaceholdersDrop();
    return route;
}

void dvmrpRouteDelete(dvmrpRouteT *route)
{
    dvmrpFwdRouteEntriesDelete(route);
    utlTimerStop(&route->timer);
    routeUnlink_f(route);
    recordsFree_f(route);
    utlFreeListPut(&store_f.routes, route);
}

void dvmrpRouteHoldDown(dvmrpRouteT *route)
{
    if (route->holdDown)
        return;
    dvmrpFwdRouteFlush(route);
    route->holdDown = 1;
    route->changed = 1;
    dependentsFree_f(route);
    utlTimerStart(&route->timer);
    dvmrpTriggeredReportStart();
}

void dvmrpRouteTimerExpiry(dvmrpRouteT *route)
{
    utlTimerStop(&route->timer);
    if (route->pendingInterface == nullptr) {
        dvmrpRouteDelete(route);
        return;
    }
    dvmrpInterfaceT *oldUpstream = route->upstreamInterface;
    dvmrpInterfaceT *newUpstream = route->pendingInterface;
    route->upstreamInterface = newUpstream;
    route->upstreamNeighbour = route->pendingNeighbour;
    ownMetricSet_f(route, route->pendingMetric);
    dfSwap_f(route, oldUpstream, newUpstream);
    route->holdDown = 0;
    route->changed = 1;
    route->expiry = DVMRP_ROUTE_EXPIRY;
    pendingClear_f(route);
    if (oldUpstream != newUpstream)
        dvmrpFwdRouteRebuild(route);
    dvmrpTriggeredReportStart();
}

void dvmrpRouteUpstreamChange(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    if (route->upstreamNeighbour == nullptr)
        return;
    dvmrpFwdRouteFlush(route);
    dfSwap_f(route, route->upstreamInterface, interface);
    route->upstreamInterface = interface;
    route->upstreamNeighbour = neighbour;
    route->expiry = DVMRP_ROUTE_EXPIRY;
    route->changed = 1;
    dvmrpTriggeredReportStart();
    dvmrpFwdRouteRebuild(route);
}

void dvmrpLocalRouteAdd(dvmrpInterfaceT *interface)
{
    if (!dvmrpEnabled_g)
        return;
    const uint32_t address = ipLogIntGetAddress(interface->ifIndex, interface->logIntNumber);
    const uint32_t mask = ipLogIntGetMask(interface->ifIndex, interface->logIntNumber);
    if (address == IP_ADDRESS_NONE || address == 0)
        return;
    dvmrpRouteT *route = dvmrpRouteFind(address, mask);
    if (route == nullptr) {
        dvmrpRouteAdd(address, mask, interface, nullptr, interface->metric);
        return;
    }
    if (route->metric != interface->metric) {
        ownMetricSet_f(route, interface->metric);
        route->changed = 1;
        dvmrpTriggeredReportStart();
    }
}

void dvmrpRouteInterfaceAdded(dvmrpInterfaceT *interface)
{
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next) {
        if (route->upstreamInterface != interface && dvmrpDfFind(route, interface) == nullptr)
            dfAdd_f(route, interface, nullptr, route->metric);
    }
    dvmrpLocalRouteAdd(interface);
}

void dvmrpRouteInterfaceDeleted(dvmrpInterfaceT *interface)
{
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next) {
        if (route->upstreamInterface == interface) {
            dvmrpRouteHoldDown(route);
            // The record is about to be freed: the route keeps no pointer
            // to it and its hold-down ends in deletion unless a neighbour
            // elsewhere offers it again.
            route->upstreamInterface = nullptr;
            route->upstreamNeighbour = nullptr;
        }
        if (route->pendingInterface == interface) {
            dvmrpFwdRouteEntriesDelete(route);
            pendingClear_f(route);
        }
        dfRemove_f(route, interface);
        dependentsRemove_f(route, interface, nullptr);
    }
}

void dvmrpRouteNeighbourLost(dvmrpNeighbourT *neighbour)
{
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next) {
        if (route->upstreamNeighbour == neighbour) {
            dvmrpRouteHoldDown(route);
            route->upstreamNeighbour = nullptr;
        }
        if (route->pendingNeighbour == neighbour)
            pendingClear_f(route);
        for (dvmrpDfT *df = route->dfList; df != nullptr; df = df->next) {
            if (df->forwarder != neighbour)
                continue;
            df->forwarder = nullptr;
            df->metric = route->metric;
            dvmrpDsUpdateByRoute(route->network, route->mask, df->interface);
        }
        dependentsRemove_f(route, nullptr, neighbour);
    }
}

void dvmrpRouteAgeing()
{
    for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next) {
        if (route->holdDown || route->upstreamNeighbour == nullptr)
            continue;
        route->expiry = route->expiry > DVMRP_AGEING_INTERVAL ? route->expiry - DVMRP_AGEING_INTERVAL : 0;
        if (route->expiry < 1)
            dvmrpRouteHoldDown(route);
    }
}

// --- the record steps a received report entry takes (dvmrprtupd.cpp) ------

void dvmrpRouteMetricSet(dvmrpRouteT *route, uint8_t metric) { ownMetricSet_f(route, metric); }

void dvmrpRoutePendingClear(dvmrpRouteT *route) { pendingClear_f(route); }

void dvmrpDependentRemove(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    dependentsRemove_f(route, interface, neighbour);
}

void dvmrpDependentAdd(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    auto *dependent = static_cast<dvmrpDependentT *>(utlFreeListGetZeroed(&store_f.dependents));
    if (dependent == nullptr)
        return;
    dependent->interface = interface;
    dependent->neighbour = neighbour;
    dvmrpDependentT **link = &route->dependents;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = dependent;
    ++route->dependentCount;
    dvmrpDsUpdateByRoute(route->network, route->mask, interface);
}

void dvmrpDfCreate(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *forwarder, uint8_t metric)
{
    dfAdd_f(route, interface, forwarder, metric);
}
