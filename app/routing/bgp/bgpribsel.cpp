// Best-route selection: the process ROUTE_SELECTION places the unsorted
// routes of one flagged node per slice into its sorted list and derives the
// work that follows (IP route table, advertisement, withdrawal); the
// selection timer gathers a burst of requests into one pass.
#include "bgpdb.h"
#include "bgprib.h"
#include "utltimer.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND_f = 10;

utlTimerT timer_f{};
// 1 while a request waits for the timer to fire.
uint32_t requestsPending_f = 0;

bool aggregateNode_f(const bgpRibNodeT *node) { return (node->flags & BGP_RIB_NODE_AGGREGATE) != 0; }

// Takes the node's unsorted routes off its list, in list order, each onto
// the head of the list returned (which thus ends in reverse order).
bgpRibRouteT *unsortedTake_f(bgpRibNodeT *node)
{
    bgpRibRouteT *unsorted = nullptr;
    bgpRibRouteT *route = node->routes;
    while (route != nullptr) {
        bgpRibRouteT *next = route->next;
        if ((route->flags & BGP_RIB_ROUTE_UNSORTED) != 0) {
            (route->previous != nullptr ? route->previous->next : node->routes) = next;
            if (next != nullptr)
                next->previous = route->previous;
            route->previous = nullptr;
            route->next = unsorted;
            unsorted = route;
        }
        route = next;
    }
    return unsorted;
}

void insertBefore_f(bgpRibNodeT *node, bgpRibRouteT *route, bgpRibRouteT *listed)
{
    route->next = listed;
    route->previous = listed->previous;
    (listed->previous != nullptr ? listed->previous->next : node->routes) = route;
    listed->previous = route;
}

void appendAfter_f(bgpRibNodeT *node, bgpRibRouteT *route, bgpRibRouteT *last)
{
    route->next = nullptr;
    route->previous = last;
    (last != nullptr ? last->next : node->routes) = route;
}

// Places one route in the sorted list: before the first route it beats,
// behind every route it ties with. A withdrawn route beaten by a listed one
// is freed unless damping follows it.
void place_f(bgpRibNodeT *node, bgpRibRouteT *route)
{
    route->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_UNSORTED);
    bgpRibRouteT *last = nullptr;
    for (bgpRibRouteT *listed = node->routes; listed != nullptr; listed = listed->next) {
        const uint32_t result = bgpRibRouteCompare(route, listed);
        if (result == BGP_RIB_A_BETTER) {
            insertBefore_f(node, route, listed);
            return;
        }
        if (result == BGP_RIB_B_BETTER && (route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0 &&
            route->dampingDataPt == nullptr) {
            bgpRibRouteFree(route);
            --bgpRib_g.withdrawnPaths;
            return;
        }
        last = listed;
    }
    appendAfter_f(node, route, last);
}

void ipgRemove_f(bgpRibNodeT *node)
{
    if ((node->flags & BGP_RIB_NODE_INSTALLED) == 0)
        return;
    bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelect: %I/%u Removing route from IPG table.\r\n", node->address, 0u,
                static_cast<uint32_t>(node->length));
    bgpRibNodeIpgRouteRemove(node);
    node->flags &= ~BGP_RIB_NODE_INSTALLED;
}

}  // namespace

void bgpRibSelectionTimerInit()
{
    if (timer_f.tag == UTL_TIMER_TAG)
        utlTimerStop(&timer_f);
    utlTimerInit(&timer_f, UTL_TIMER_TICK_100MS, [](uintptr_t) { bgpRibRouteSelectionTimer(); }, 0);
    requestsPending_f = 0;
}

void bgpRibRouteSelectionRequest()
{
    if (requestsPending_f != 0)
        return;
    utlTimerTimeoutSet(&timer_f, bgpGlobal_g.selectionTimer * TICKS_PER_SECOND_f);
    utlTimerStart(&timer_f);
    requestsPending_f = 1;
}

void bgpRibRouteSelectionTimer()
{
    if (requestsPending_f == 0)
        return;
    bgpProcessSchedule(BGP_PROC_ROUTE_SELECTION);
    requestsPending_f = 0;
    utlTimerStart(&timer_f);
}

uint32_t bgpRibRouteSelect(uint32_t runAgain)
{
    bgpRibNodeT *node = bgpRibNodeFlagGetNext(BGP_RIB_WORK_ROUTE_SELECTION);
    if (node == nullptr) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelect: Finished Processing.\r\n");
        if (runAgain != 0)
            bgpProcessSchedule(BGP_PROC_IMPORT_RECHECK_FLAGALL);
        return 0;
    }
    const uint32_t length = node->length;
    if (node->routes == nullptr) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelect: Error, no routes on node %I/%u.\r\n", node->address, 0u,
                    length);
        return 1;
    }
    ++bgpRib_g.selectionRuns;
    const bgpRibRouteT *previousBest = node->routes;
    const bool topUnsorted = (previousBest->flags & BGP_RIB_ROUTE_UNSORTED) != 0;
    if (topUnsorted)
        bgpRibDebug(BGP_DEBUG_SELECTION_ALL, "bgpRibRouteSelect: Top route unsorted.\r\n");
    bgpRibRouteT *unsorted = unsortedTake_f(node);
    if (unsorted == nullptr) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelect: %I/%u No unsorted Paths for Prefix\r\n", node->address, 0u,
                    length);
        return 1;
    }
    while (unsorted != nullptr) {
        bgpRibRouteT *route = unsorted;
        unsorted = route->next;
        place_f(node, route);
    }
    node->flags |= BGP_RIB_NODE_SELECTED;
    bgpRibRouteT *best = node->routes;
    if (best != previousBest) {
        bgpRibDebug(BGP_DEBUG_SELECTION_ALL, "bgpRibRouteSelect: %I/%u Best path has changed\r\n", node->address, 0u,
                    length);
        best->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_NEXT_HOP_ONLY);
    } else if (!topUnsorted) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelect: %I/%u Best path not changed\r\n", node->address, 0u,
                    length);
        return 1;
    }
    bgpRibNodeCopySendingRoute(node);
    bgpRibNodeFlagClear(node, BGP_RIB_WORK_ADD_TO_IPG);
    if (node->ipCopy != nullptr) {
        bgpRibRouteFree(node->ipCopy);
        node->ipCopy = nullptr;
    }
    // The node goes on to be installed and advertised afresh whether or not
    // the IP route table still held its old route.
    ipgRemove_f(node);
    if (bgpRibRouteSelectSetFlags(node, 1, 1) != 0)
        return 1;
    bgpRibAggregateAddCheck(node);
    if (best->peerIndex == BGP_RIB_PEER_LOCAL) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelect: %I/%u Learned from Local Host.\r\n", node->address, 0u,
                    length);
        return 1;
    }
    bgpRibNodeCopyIpgRoute(node);
    bgpRibNodeFlagSet(node, BGP_RIB_WORK_ADD_TO_IPG);
    bgpProcessSchedule(BGP_PROC_UPDATE_IPG_TABLES);
    return 1;
}

uint32_t bgpRibRouteSelectSetFlags(bgpRibNodeT *node, uint32_t flagWithdrawal, uint32_t checkAggregates)
{
    const uint32_t length = node->length;
    bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelectSetFlags: %I/%u starts\r\n", node->address, 0u, length);
    bgpRibRouteT *best = node->routes;
    if (best == nullptr)
        return 1;
    if ((best->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelectSetFlags: %I/%u Withdrawn.\r\n", node->address, 0u, length);
        node->flags &= ~BGP_RIB_NODE_ADVERTISED;
        bgpRibNodeFlagClear(node, BGP_RIB_WORK_FLAG_REACHABLES);
        bgpRibNodeFlagSet(node, BGP_RIB_WORK_SEND_WITHDRAWN);
        if (checkAggregates != 0)
            bgpRibAggregateWithdrawnCheck(node);
        if ((node->flags & BGP_RIB_NODE_SUMMARISED) != 0 || aggregateNode_f(node)) {
            bgpRibNodeFlagClear(node, BGP_RIB_WORK_SEND_WITHDRAWN);
            bgpRibWithdrawnCheckUnlink(node);  // may free the node
        }
        return 1;
    }
    if ((best->flags & BGP_RIB_ROUTE_UNUSABLE) != 0) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibRouteSelectSetFlags: %I/%u Unreachable nexthop %I.\r\n",
                    node->address, 0u, length, best->attributes->nextHop, 0u);
        if (flagWithdrawal != 0 && !aggregateNode_f(node))
            bgpRibNodeFlagSet(node, BGP_RIB_WORK_SEND_WITHDRAWN);
        if (checkAggregates != 0)
            bgpRibAggregateWithdrawnCheck(node);
        if (!aggregateNode_f(node)) {
            node->flags &= ~BGP_RIB_NODE_ADVERTISED;
            bgpRibNodeFlagClear(node, BGP_RIB_WORK_FLAG_REACHABLES);
        }
        return 1;
    }
    if (aggregateNode_f(node))
        return 0;
    bgpRibNodeFlagClear(node, BGP_RIB_WORK_SEND_WITHDRAWN);
    if ((best->flags & BGP_RIB_ROUTE_NEXT_HOP_ONLY) == 0)
        bgpRibNodeFlagSet(node, BGP_RIB_WORK_FLAG_REACHABLES);
    best->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_NEXT_HOP_ONLY);
    return 0;
}
