// The aggregate route in the RIB: created on the aggregate's node when a
// contributor exists, with an empty AS path, the worst ORIGIN of its
// contributors, the default local preference, ATOMIC_AGGREGATE and the
// router as AGGREGATOR, run through the aggregate's route map; withdrawn
// when the aggregate goes; and the summary-only marks of the covered nodes.
// The command thread's walks give the main loop turns, during which route
// selection may activate or withdraw the same aggregate: every step checks
// the state it finds afterwards and ends quietly when there is nothing left
// to do.
#include "bgpaggr.h"
#include "bgpdb.h"
#include "bgpfilt.h"
#include "ipg.h"
#include "utlfree.h"

namespace {

constexpr const char *ORIGIN_NAMES_f[] = {"IGP       ", "EGP       ", "INCOMPLETE"};

bool active_f(const bgpAggregateT *aggregate) { return (aggregate->flags & BGP_AGGREGATE_ACTIVE) != 0; }
bool summary_f(const bgpAggregateT *aggregate) { return (aggregate->flags & BGP_AGGREGATE_SUMMARY) != 0; }

const char *originName_f(uint8_t origin) { return ORIGIN_NAMES_f[origin < 3 ? origin : 2]; }

// The node's aggregate route, or null.
bgpRibRouteT *aggregateRoute_f(const bgpRibNodeT *node)
{
    if (node == nullptr)
        return nullptr;
    for (bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
        if ((route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
            return route;
    }
    return nullptr;
}

// The aggregate's node and its aggregate route, or null.
bgpRibRouteT *routeOf_f(const bgpAggregateT *aggregate)
{
    return aggregateRoute_f(bgpRibNodeFind(aggregate->address, static_cast<uint8_t>(aggregate->prefixLength)));
}

// A temporary set of the aggregate's attributes with the origin given. Only
// the route map's changes count: the aggregate route is added whatever it
// answers.
bgpPathAttribT *attributesBuild_f(const bgpAggregateT *aggregate, uint8_t origin)
{
    bgpPathAttribT *set = bgpDbPathAttribGet();
    if (set == nullptr)
        return nullptr;
    set->asPathList = bgpDbAsSegListGet();
    if (set->asPathList == nullptr) {
        bgpDbPathAttribPut(set);
        return nullptr;
    }
    set->origin = origin;
    set->localPref = bgpGlobal_g.defaultLocalPref;
    set->atomicAggregate = 1;
    set->aggregatorAs = static_cast<uint16_t>(ipGlobal_g.autonomousSystem);
    set->aggregatorAddr = bgpMainRouterIdGet();
    uint32_t medChanged = 0;
    bgpFiltRouteMapRouteFilter(nullptr, aggregate->routeMap, set, nullptr, aggregate->address,
                               aggregate->prefixLength, &medChanged);
    return set;
}

// The aggregate route takes the committed record (the caller's reference)
// and the node is offered to the peers again.
void routeAttributesReplace_f(bgpRibNodeT *node, bgpRibRouteT *route, bgpPathAttribT *record)
{
    bgpDbPathAttribPut(route->attributes);
    route->attributes = record;
    node->flags &= ~BGP_RIB_NODE_ADVERTISED;
    bgpRibNodeFlagSet(node, BGP_RIB_WORK_FLAG_REACHABLES);
    bgpRibNodeCopySendingRoute(node);
    bgpRibNodeFlagClear(node, BGP_RIB_WORK_SEND_WITHDRAWN);
}

// Puts the aggregate route in the RIB; false (the aggregate left inactive)
// when the store or the buffer pool cannot take it.
bool activate_f(bgpAggregateT *aggregate, uint8_t origin)
{
    aggregate->flags |= BGP_AGGREGATE_ACTIVE;
    const auto length = static_cast<uint8_t>(aggregate->prefixLength);
    bgpPathAttribT *set = attributesBuild_f(aggregate, origin);
    const bool nodeHeld = bgpRibNodeFind(aggregate->address, length) != nullptr;
    if (set == nullptr || !bgpRibRecordsAvailable(nodeHeld ? 0 : 2, 2)) {
        ++bgpRibErrors_g.addFailed;
        bgpDbPathAttribPut(set);
        aggregate->flags &= ~BGP_AGGREGATE_ACTIVE;
        return false;
    }
    bgpRibNodeT *node = bgpRibNodeAddFunc(aggregate->address, length, set, BGP_RIB_PEER_LOCAL, nullptr,
                                          bgpRibAggregateInsertRoute);
    if (aggregateRoute_f(node) != nullptr)
        return true;
    ++bgpRibErrors_g.addFailed;
    if (node->routes == nullptr)
        bgpRibNodeDelete(node);
    aggregate->flags &= ~BGP_AGGREGATE_ACTIVE;
    return false;
}

// The aggregate route becomes an ordinary withdrawn route, which route
// selection withdraws from the peers (unless another route holds the
// prefix) and frees.
void withdraw_f(const bgpAggregateT *aggregate)
{
    bgpRibNodeT *node = bgpRibNodeFind(aggregate->address, static_cast<uint8_t>(aggregate->prefixLength));
    bgpRibRouteT *route = aggregateRoute_f(node);
    if (route == nullptr) {
        bgpTracePrint("bgpRibAggregateCmdDelete: aggPt: %I/%u has no aggregate route\r\n", aggregate->address, 0u,
                      aggregate->prefixLength);
        return;
    }
    node->flags &= ~BGP_RIB_NODE_AGGREGATE;
    bgpRibRouteMarkUnsorted(node->routes);
    --bgpRib_g.aggregatePaths;
    ++bgpRib_g.withdrawnPaths;
    route->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_AGGREGATE);
    route->withdrawnNextHop = route->attributes != nullptr ? route->attributes->nextHop : 0;
    bgpDbPathAttribPut(route->attributes);
    route->attributes = nullptr;
    bgpRibRouteMarkUnsorted(route);
    route->flags |= BGP_RIB_ROUTE_WITHDRAWN;
}

// Builds the aggregate route's attributes again, the ORIGIN walked with the
// slot; the route takes them when they differ.
void refresh_f(bgpAggregateT *aggregate, uint32_t slot)
{
    if (!active_f(aggregate))
        return;
    const uint8_t origin = bgpRibAggregateOriginGet(aggregate, slot);
    // The main loop may have withdrawn the aggregate during the walk's turns.
    bgpRibRouteT *route = active_f(aggregate) ? routeOf_f(aggregate) : nullptr;
    if (route == nullptr)
        return;
    bgpPathAttribT *record = bgpDbPathAttribCommit(attributesBuild_f(aggregate, origin));
    if (record == nullptr)
        return;
    if (record == route->attributes) {
        bgpDbPathAttribPut(record);
        return;
    }
    routeAttributesReplace_f(route->node, route, record);
}

}  // namespace

void bgpRibAggregateCmdAdd(bgpAggregateT *aggregate, uint32_t slot)
{
    bgpTracePrint("bgpRibAggregateCmdAdd: aggPt: %I/%u WalkId: %u\r\n", aggregate->address, 0u,
                  aggregate->prefixLength, slot);
    const bgpTraceDepthT depth;
    if (active_f(aggregate))
        return;
    if (bgpRibAggregateContributorFind(aggregate, slot) == 0)
        return;
    uint8_t origin = bgpRibAggregateOriginGet(aggregate, slot);
    if (slot == BGP_RIB_WALK_DISPLAY) {
        // The main loop had turns: it may have activated the aggregate
        // itself or withdrawn the contributor found; what it left is
        // looked at again without a turn.
        if (active_f(aggregate) || bgpRibAggregateContributorFind(aggregate, BGP_RIB_WALK_SLOTS) == 0)
            return;
        origin = bgpRibAggregateOriginGet(aggregate, BGP_RIB_WALK_SLOTS);
    }
    if (!activate_f(aggregate, origin))
        return;
    if (summary_f(aggregate))
        bgpRibAggregateMarkAll(aggregate, slot);
}

void bgpRibAggregateInsertRoute(bgpRibNodeT *node, bgpPathAttribT *attributes, uint8_t peerIndex, ipRouteT *)
{
    bgpTracePrint("bgpRibAggregateInsertRoute: addr: %I/%u path: %x peerIndex: %u\r\n", node->address, 0u,
                  static_cast<uint32_t>(node->length), bgpTracePointer(attributes), 8u,
                  static_cast<uint32_t>(peerIndex));
    const bgpTraceDepthT depth;
    bgpPathAttribT *record = bgpDbPathAttribCommit(attributes);
    if (record == nullptr)
        return;
    if (bgpRibRouteT *route = aggregateRoute_f(node); route != nullptr) {
        if (route->attributes == record) {
            bgpRibDebug(BGP_DEBUG_RIB, "bgpRibAggregateInsertRoute: Aggregate path unchanged\r\n");
            bgpDbPathAttribPut(record);
            return;
        }
        bgpRibDebug(BGP_DEBUG_RIB, "bgpRibAggregateInsertRoute: Aggregate path changed\r\n");
        routeAttributesReplace_f(node, route, record);
        return;
    }
    bgpRibDebug(BGP_DEBUG_RIB, "bgpRibAggregateInsertRoute: Adding aggregate path\r\n");
    auto *route = static_cast<bgpRibRouteT *>(utlFreeListGetZeroed(&bgpRibRouteFree_g));
    route->node = node;
    route->attributes = record;
    route->peerIndex = peerIndex;
    route->flags = BGP_RIB_ROUTE_AGGREGATE;
    // Behind the node's other routes, and not sorted: it is never the best.
    if (node->routes == nullptr) {
        node->routes = route;
        --bgpRib_g.splitNodes;
    } else {
        bgpRibRouteT *last = node->routes;
        while (last->next != nullptr)
            last = last->next;
        last->next = route;
        route->previous = last;
    }
    ++bgpRib_g.aggregatePaths;
    node->flags &= ~BGP_RIB_NODE_ADVERTISED;
    node->flags |= BGP_RIB_NODE_AGGREGATE;
    bgpRibNodeFlagSet(node, BGP_RIB_WORK_FLAG_REACHABLES);
    bgpRibNodeCopySendingRoute(node);
    bgpRibNodeFlagClear(node, BGP_RIB_WORK_SEND_WITHDRAWN);
}

void bgpRibAggregateCmdDelete(bgpAggregateT *aggregate, uint32_t slot)
{
    bgpTracePrint("bgpRibAggregateCmdDelete: aggPt: %I/%u WalkId: %u\r\n", aggregate->address, 0u,
                  aggregate->prefixLength, slot);
    const bgpTraceDepthT depth;
    if (!active_f(aggregate))
        return;
    aggregate->flags &= ~BGP_AGGREGATE_ACTIVE;
    withdraw_f(aggregate);
    if (summary_f(aggregate))
        bgpRibAggregateUnmarkAll(aggregate, slot);
}

void bgpRibAggregateCmdSetSummary(bgpAggregateT *aggregate, uint32_t slot)
{
    bgpTracePrint("bgpRibAggregateCmdSetSummary: aggPt: %I/%u WalkId: %u\r\n", aggregate->address, 0u,
                  aggregate->prefixLength, slot);
    const bgpTraceDepthT depth;
    if (!active_f(aggregate))
        return;
    if (summary_f(aggregate))
        bgpRibAggregateMarkAll(aggregate, slot);
    else
        bgpRibAggregateUnmarkAll(aggregate, slot);
}

void bgpRibAggregateAttribRefresh(bgpAggregateT *aggregate)
{
    bgpTracePrint("bgpRibAggregateAttribRefresh: aggPt: %I/%u\r\n", aggregate->address, 0u,
                  aggregate->prefixLength);
    const bgpTraceDepthT depth;
    refresh_f(aggregate, BGP_RIB_WALK_DISPLAY);
}

void bgpRibAggregateRouteMapsRefresh()
{
    bgpAggregateEach(
        [](bgpAggregateT *aggregate, uintptr_t) -> uint32_t {
            if (aggregate->routeMap[0] != '\0')
                refresh_f(aggregate, BGP_RIB_WALK_SLOTS);
            return 0;
        },
        0);
}

uint32_t bgpRibAggregateRecalcOrigin(bgpRibNodeT *node, bgpAggregateT *aggregate)
{
    if (aggregate == nullptr || node == nullptr || node->routes == nullptr || !active_f(aggregate))
        return 0;
    bgpRibRouteT *route = routeOf_f(aggregate);
    if (route == nullptr || route->attributes == nullptr)
        return 0;
    // The node alone settles it when it contributes an origin at least as
    // bad as the aggregate's, or when it cannot lower an IGP one; otherwise
    // it may have held the worst origin, and the contributors are walked.
    const uint8_t was = route->attributes->origin;
    uint8_t origin = 0;
    const bool contributes = bgpRibAggregateNodeOriginGet(node, &origin) != 0;
    if (!(contributes && origin >= was)) {
        if (was == 0)
            return 1;
        origin = bgpRibAggregateOriginGet(aggregate, BGP_RIB_WALK_AGGREGATE);
    }
    if (origin == was)
        return 1;
    bgpTracePrint("bgpRibAggregateRecalcOrigin: Aggregate %I/%u origin %s->%s\r\n", aggregate->address, 0u,
                  aggregate->prefixLength, originName_f(was), originName_f(origin));
    bgpPathAttribT *copy = bgpDbPathAttribCopy(route->attributes);
    if (copy == nullptr)
        return 1;
    copy->origin = origin;
    bgpPathAttribT *record = bgpDbPathAttribCommit(copy);
    if (record != nullptr)
        routeAttributesReplace_f(route->node, route, record);
    return 1;
}

void bgpRibAggregateResetAll()
{
    bgpAggregateEach(
        [](bgpAggregateT *aggregate, uintptr_t) -> uint32_t {
            aggregate->flags &= ~BGP_AGGREGATE_ACTIVE;
            return 0;
        },
        0);
}
