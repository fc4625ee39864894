// What one received report entry does to DVMRP's route table: a new route,
// a better, worse or equal offer for a known one, hold-down and its pending
// upstream, an unreachable route, a neighbour's poison reverse making it a
// dependent, and the designated-forwarder election on the interface.
#include "dvmrpint.h"

namespace {

inline constexpr uint8_t METRIC_BITS = 0x7F;
// Metrics from 64 up mean nothing; 33..63 are poison reverse.
inline constexpr uint8_t METRIC_POISON_MAX = 63;

// The neighbour wins against a forwarder of metric `metric` and address
// `address` when its metric is lower, or equal and its address lower.
bool wins_f(uint8_t m, uint32_t neighbourAddress, uint8_t metric, uint32_t address)
{
    return m < metric || (m == metric && neighbourAddress < address);
}

// This router forwards the route onto the interface again when the
// neighbour held that role.
void dfReclaim_f(dvmrpRouteT *route, dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour)
{
    dvmrpDfT *df = dvmrpDfFind(route, interface);
    if (df == nullptr || df->forwarder != neighbour)
        return;
    df->forwarder = nullptr;
    df->metric = route->metric;
    dvmrpDsUpdateByRoute(route->network, route->mask, interface);
}

void changed_f(dvmrpRouteT *route)
{
    route->changed = 1;
    dvmrpTriggeredReportStart();
}

// A reachable offer (m below 32, a the metric through this interface).
uint32_t reachable_f(dvmrpRouteT *route, uint8_t m, uint8_t a, dvmrpInterfaceT *interface,
                     dvmrpNeighbourT *neighbour)
{
    dvmrpDependentRemove(route, interface, neighbour);
    if (route->holdDown) {
        if (interface == route->upstreamInterface && a == route->metric) {
            route->upstreamNeighbour = neighbour;
            utlTimerStop(&route->timer);
            route->holdDown = 0;
            route->expiry = DVMRP_ROUTE_EXPIRY;
            dvmrpRoutePendingClear(route);
            changed_f(route);
        } else {
            route->pendingInterface = interface;
            route->pendingNeighbour = neighbour;
            route->pendingMetric = a;
        }
        return 1;
    }
    route->expiry = DVMRP_ROUTE_EXPIRY;
    const bool fromUpstream = neighbour == route->upstreamNeighbour;
    if (a > route->metric) {
        if (fromUpstream) {
            dvmrpRouteMetricSet(route, a);
            changed_f(route);
            // Infinity from the upstream neighbour: the route is lost.
            if (a >= DVMRP_METRIC_INFINITY)
                dvmrpRouteHoldDown(route);
        }
    } else if (a < route->metric) {
        // Directly connected and local-source routes keep their own metric.
        if (route->upstreamNeighbour != nullptr) {
            dvmrpRouteMetricSet(route, a);
            if (!fromUpstream)
                dvmrpRouteUpstreamChange(route, interface, neighbour);
            changed_f(route);
        }
    } else if (!fromUpstream && route->upstreamNeighbour != nullptr &&
               neighbour->address < route->upstreamNeighbour->address) {
        dvmrpRouteUpstreamChange(route, interface, neighbour);
    }
    if (neighbour != route->upstreamNeighbour && !route->holdDown)
        dvmrpDfUpdate(route, m, interface, neighbour);
    return 1;
}

// Infinity from the neighbour, or anything of 32 and more on the upstream
// interface: the route is unreachable through it.
uint32_t unreachable_f(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    if (route->holdDown) {
        // The pending offer goes only when its own neighbour withdraws it.
        if (route->pendingInterface == interface && route->pendingNeighbour == neighbour) {
            dvmrpFwdRouteEntriesDelete(route);
            dvmrpRoutePendingClear(route);
        }
        return 1;
    }
    dfReclaim_f(route, interface, neighbour);
    dvmrpDependentRemove(route, interface, neighbour);
    if (neighbour == route->upstreamNeighbour && route->metric < DVMRP_METRIC_INFINITY) {
        dvmrpRouteHoldDown(route);
        return 1;
    }
    return 0;
}

// Poison reverse on another interface: the neighbour depends on this
// router for the source.
uint32_t poisoned_f(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    dfReclaim_f(route, interface, neighbour);
    if (route->holdDown)
        return 1;
    const dvmrpDfT *df = dvmrpDfFind(route, interface);
    if (df == nullptr || df->forwarder != nullptr || dvmrpDependentIs(route, interface, neighbour))
        return 1;
    // A new dependent may want streams pruned upstream: graft them back.
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->route != route || !entry->prunedUpstream)
            continue;
        entry->graftInterval = DVMRP_GRAFT_INTERVAL_START;
        dvmrpSendGraft(entry);
    }
    dvmrpDependentAdd(route, interface, neighbour);
    return 1;
}

}  // namespace

void dvmrpDfUpdate(dvmrpRouteT *route, uint8_t m, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    dvmrpDfT *df = dvmrpDfFind(route, interface);
    if (df == nullptr) {
        dvmrpDfCreate(route, interface, neighbour, m);
        dvmrpDsUpdateByRoute(route->network, route->mask, interface);
        return;
    }
    const uint32_t own = dvmrpInterfaceAddress(interface);
    dvmrpNeighbourT *before = df->forwarder;
    if (df->forwarder == nullptr) {
        if (wins_f(m, neighbour->address, route->metric, own)) {
            df->forwarder = neighbour;
            df->metric = m;
        }
    } else if (df->forwarder == neighbour) {
        // The forwarder's own offer: its new metric, and this router takes
        // over when that is now the worse one.
        df->metric = m;
        if (wins_f(route->metric, own, m, neighbour->address)) {
            df->forwarder = nullptr;
            df->metric = route->metric;
        }
    } else if (wins_f(m, neighbour->address, df->metric, df->forwarder->address)) {
        df->forwarder = neighbour;
        df->metric = m;
    }
    if (df->forwarder != before)
        dvmrpDsUpdateByRoute(route->network, route->mask, interface);
}

uint32_t dvmrpRouteUpdate(uint32_t network, uint32_t mask, uint8_t metricByte, dvmrpInterfaceT *interface,
                          dvmrpNeighbourT *neighbour)
{
    const uint8_t m = metricByte & METRIC_BITS;
    if (m > METRIC_POISON_MAX) {
        dvmrpDebug("\r\nDVMRP>>Debug>>Ignore route's metric over 64\r\n");
        return 0;
    }
    uint8_t a = static_cast<uint8_t>(m + interface->metric);
    if (a > DVMRP_METRIC_INFINITY)
        a = DVMRP_METRIC_INFINITY;
    dvmrpRouteT *route = dvmrpRouteFind(network, mask);
    if (route == nullptr) {
        if (a < DVMRP_METRIC_INFINITY)
            return dvmrpRouteAdd(network, mask, interface, neighbour, a) != nullptr ? 1 : 0;
        dvmrpDebug("\r\nDVMRP>>Debug>>Ignore new route(s=%I, m=%I) metric(=%d) over 32\r\n", network, 0u, mask,
                   0u, static_cast<uint32_t>(a), dvmrpDigits(a));
        return 0;
    }
    uint32_t result = 0;
    if (m < DVMRP_METRIC_INFINITY)
        result = reachable_f(route, m, a, interface, neighbour);
    else if (m == DVMRP_METRIC_INFINITY || interface == route->upstreamInterface)
        result = unreachable_f(route, interface, neighbour);
    else
        result = poisoned_f(route, interface, neighbour);
    // Streams waiting on placeholder routes are looked at again.
    if (route->changed)
        dvmrpPlaceholdersDrop();
    return result;
}
