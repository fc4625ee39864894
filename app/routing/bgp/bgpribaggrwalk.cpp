// The walks over an aggregate's prefix: every node with routes under it in
// tree order, from the first at or after the prefix's place in the tree.
// The position is kept in a walk slot, which node deletion moves back to the
// node before, so that the command thread's walk can give the main loop a
// turn every 50 nodes and go on where it was. On these walks: the search for
// a contributor, the aggregate's ORIGIN, and the summary-only marks.
#include "bgpaggr.h"
#include "bgpdb.h"
#include "shim_thread.h"

namespace {

constexpr uint32_t ADDRESS_BITS_f = 32;
// Nodes a walk with the display's slot visits between turns of the main loop.
constexpr uint32_t WALK_TURN_f = 50;
constexpr uint8_t ORIGIN_EGP_f = 1;
constexpr uint8_t ORIGIN_INCOMPLETE_f = 2;

void commandThreadTurn_f() { threadYieldCurrent(); }

bgpRibAggregateTurnFnT turn_f = commandThreadTurn_f;

uint32_t bitOf_f(uint32_t address, uint32_t bit)
{
    return bit < ADDRESS_BITS_f ? (address >> (ADDRESS_BITS_f - 1 - bit)) & 1u : 0;
}

// Where a node stands in tree order against the prefix: before it (an
// ancestor or a lower address), inside, or beyond.
enum class placeT { BEFORE, INSIDE, BEYOND };

placeT place_f(const bgpRibNodeT *node, const bgpAggregateT *aggregate)
{
    const uint32_t masked = node->address & aggregate->mask;
    if (masked == aggregate->address)
        return node->length >= aggregate->prefixLength ? placeT::INSIDE : placeT::BEFORE;
    return masked < aggregate->address ? placeT::BEFORE : placeT::BEYOND;
}

// The first node with routes under the prefix, or null. Every node below
// the first node whose bit reaches the prefix length shares its leading
// bits, so that node's subtree holds them all or none.
bgpRibNodeT *first_f(const bgpAggregateT *aggregate)
{
    bgpRibNodeT *node = bgpRib_g.root;
    while (node != nullptr && node->bit < aggregate->prefixLength)
        node = bitOf_f(aggregate->address, node->bit) != 0 ? node->right : node->left;
    if (node == nullptr)
        return nullptr;
    bgpRibNodeT *first = node->routes != nullptr ? node : bgpRibNodeGetNext(node);
    if (first == nullptr || place_f(first, aggregate) != placeT::INSIDE)
        return nullptr;
    return first;
}

// A node contributes while it has been selected and holds a usable route
// that is not an aggregate route: a route being withdrawn, unreachable or
// damped holds up no aggregate, and an aggregate never holds up another.
bool contributes_f(const bgpRibNodeT *node)
{
    if ((node->flags & BGP_RIB_NODE_SELECTED) == 0)
        return false;
    constexpr uint16_t UNFIT = BGP_RIB_ROUTE_AGGREGATE | BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_UNUSABLE;
    for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
        if ((route->flags & UNFIT) == 0 && route->attributes != nullptr)
            return true;
    }
    return false;
}

// The worst ORIGIN among the node's routes (aggregate routes aside).
uint8_t nodeOrigin_f(const bgpRibNodeT *node)
{
    uint8_t worst = 0;
    for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
        if (route->attributes == nullptr || (route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
            continue;
        const uint8_t origin = route->attributes->origin < ORIGIN_INCOMPLETE_f ? route->attributes->origin
                                                                              : ORIGIN_INCOMPLETE_f;
        worst = origin > worst ? origin : worst;
    }
    return worst;
}

uint32_t contributor_f(bgpRibNodeT *node, uintptr_t, uintptr_t, uint32_t *stop)
{
    if (!contributes_f(node))
        return 0;
    *stop = 1;
    return 1;
}

// The same up to the node given, where the search began.
uint32_t contributorBefore_f(bgpRibNodeT *node, uintptr_t p1, uintptr_t p2, uint32_t *stop)
{
    if (node == reinterpret_cast<const bgpRibNodeT *>(p1)) {
        *stop = 1;
        return 0;
    }
    return contributor_f(node, p1, p2, stop);
}

uint32_t origin_f(bgpRibNodeT *node, uintptr_t p1, uintptr_t, uint32_t *stop)
{
    if (!contributes_f(node))
        return 0;
    auto *origin = reinterpret_cast<uint8_t *>(p1);
    bgpTracePrint(" Node %I/%u\r\n", node->address, 0u, static_cast<uint32_t>(node->length));
    for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
        if (route->attributes == nullptr || (route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
            continue;
        const uint8_t routeOrigin = route->attributes->origin;
        bgpTracePrint(" Route %I/%u has origin %u\r\n", node->address, 0u, static_cast<uint32_t>(node->length),
                      static_cast<uint32_t>(routeOrigin));
        if (routeOrigin >= ORIGIN_INCOMPLETE_f) {
            *origin = ORIGIN_INCOMPLETE_f;
            *stop = 1;
            return 0;
        }
        if (routeOrigin == ORIGIN_EGP_f)
            *origin = ORIGIN_EGP_f;
    }
    return 0;
}

// Marks stop once the aggregate is no longer an active summary-only one:
// the main loop may have withdrawn it during a turn, and unmarked the nodes.
uint32_t mark_f(bgpRibNodeT *node, uintptr_t p1, uintptr_t, uint32_t *stop)
{
    const auto *aggregate = reinterpret_cast<const bgpAggregateT *>(p1);
    constexpr uint32_t WANTED = BGP_AGGREGATE_ACTIVE | BGP_AGGREGATE_SUMMARY;
    if ((aggregate->flags & WANTED) != WANTED) {
        *stop = 1;
        return 0;
    }
    return bgpRibAggregateNodeMark(node);
}

// 1 when an active summary-only aggregate other than the walk's own
// covers the node.
struct otherT {
    const bgpRibNodeT *node;
    const bgpAggregateT *self;
};

uint32_t otherSummaryCovers_f(bgpAggregateT *other, uintptr_t argument)
{
    constexpr uint32_t WANTED = BGP_AGGREGATE_ACTIVE | BGP_AGGREGATE_SUMMARY;
    const auto *what = reinterpret_cast<const otherT *>(argument);
    return other != what->self && (other->flags & WANTED) == WANTED && bgpAggregateCovers(other, what->node) != 0
               ? 1
               : 0;
}

uint32_t unmark_f(bgpRibNodeT *node, uintptr_t p1, uintptr_t, uint32_t *)
{
    const auto *aggregate = reinterpret_cast<const bgpAggregateT *>(p1);
    if ((node->flags & BGP_RIB_NODE_SUMMARISED) == 0 || (node->flags & BGP_RIB_NODE_AGGREGATE) != 0)
        return 0;
    const otherT what{node, aggregate};
    if (bgpAggregateEach(otherSummaryCovers_f, reinterpret_cast<uintptr_t>(&what)) != 0)
        return 0;
    node->flags &= ~BGP_RIB_NODE_SUMMARISED;
    // Flags the node for advertisement again when its best route is usable,
    // or for the withdrawal step when it was withdrawn meanwhile.
    bgpRibRouteSelectSetFlags(node, 0, 0);
    return 0;
}

// The walk from a node under the prefix (null: none) on.
uint32_t walkFrom_f(const bgpAggregateT *aggregate, bgpRibNodeT *start, uint32_t slot, bgpRibWalkFnT function,
                    uintptr_t p1)
{
    bgpRibNodeT *local = nullptr;
    bgpRibNodeT *&position = slot < BGP_RIB_WALK_SLOTS ? bgpRibWalkSlots_g[slot] : local;
    uint32_t sum = 0;
    uint32_t calls = 0;
    bgpRibNodeT *current = start;
    while (current != nullptr) {
        const placeT where = place_f(current, aggregate);
        if (where == placeT::BEYOND)
            break;
        position = current;
        // A turn may leave the position before the prefix (its node was the
        // first and was removed): the walk passes over what lies before.
        if (where == placeT::INSIDE) {
            uint32_t stop = 0;
            sum += function(current, p1, 0, &stop);
            if (stop != 0)
                break;
            if (++calls % WALK_TURN_f == 0 && slot == BGP_RIB_WALK_DISPLAY)
                turn_f();
        }
        current = bgpRibNodeGetNext(position);
    }
    position = nullptr;
    return sum;
}


}  // namespace

void bgpRibAggregateTurnSet(bgpRibAggregateTurnFnT turn) { turn_f = turn != nullptr ? turn : commandThreadTurn_f; }

uint32_t bgpRibAggregateWalk(const bgpAggregateT *aggregate, uint32_t slot, bgpRibWalkFnT function, uintptr_t p1)
{
    return walkFrom_f(aggregate, first_f(aggregate), slot, function, p1);
}

uint32_t bgpRibAggregateContributorFind(const bgpAggregateT *aggregate, uint32_t slot)
{
    return bgpRibAggregateWalk(aggregate, slot, contributor_f, 0) != 0 ? 1 : 0;
}

uint32_t bgpRibAggregateContributorNear(const bgpAggregateT *aggregate, bgpRibNodeT *node)
{
    if (walkFrom_f(aggregate, node, BGP_RIB_WALK_AGGREGATE, contributor_f, 0) != 0)
        return 1;
    return walkFrom_f(aggregate, first_f(aggregate), BGP_RIB_WALK_AGGREGATE, contributorBefore_f,
                      reinterpret_cast<uintptr_t>(node)) != 0
               ? 1
               : 0;
}

uint8_t bgpRibAggregateOriginGet(const bgpAggregateT *aggregate, uint32_t slot)
{
    bgpTracePrint("Get origin for %I/%I\r\n", aggregate->address, 0u, aggregate->mask, 0u);
    uint8_t origin = 0;
    bgpRibAggregateWalk(aggregate, slot, origin_f, reinterpret_cast<uintptr_t>(&origin));
    return origin;
}

uint32_t bgpRibAggregateNodeOriginGet(const bgpRibNodeT *node, uint8_t *origin)
{
    if (!contributes_f(node))
        return 0;
    *origin = nodeOrigin_f(node);
    return 1;
}

uint32_t bgpRibAggregateNodeMark(bgpRibNodeT *node)
{
    if ((node->flags & (BGP_RIB_NODE_SUMMARISED | BGP_RIB_NODE_AGGREGATE)) != 0)
        return 0;
    node->flags |= BGP_RIB_NODE_SUMMARISED;
    node->flags &= ~BGP_RIB_NODE_ADVERTISED;
    bgpRibNodeFlagClear(node, BGP_RIB_WORK_FLAG_REACHABLES);
    // Peers that were told about the prefix hear of its withdrawal.
    if ((node->flags & BGP_RIB_NODE_ONCE_ADVERTISED) != 0)
        bgpRibNodeFlagSet(node, BGP_RIB_WORK_SEND_WITHDRAWN);
    return 1;
}

void bgpRibAggregateMarkAll(const bgpAggregateT *aggregate, uint32_t slot)
{
    bgpRibAggregateWalk(aggregate, slot, mark_f, reinterpret_cast<uintptr_t>(aggregate));
}

void bgpRibAggregateUnmarkAll(const bgpAggregateT *aggregate, uint32_t slot)
{
    bgpRibAggregateWalk(aggregate, slot, unmark_f, reinterpret_cast<uintptr_t>(aggregate));
}
