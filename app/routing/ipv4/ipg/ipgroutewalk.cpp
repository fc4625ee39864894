// Walks over the route table for the protocols: the whole table, a subtree,
// one prefix, one protocol, the routes under a mask; the collecting calls
// that fill the shared temporary list; and the small queries built on them.
#include <vector>

#include "ipgip.h"
#include "ipgrouteint.h"
#include "sys.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND_f = 100;

// What one walk visits and what it calls. A node is inside the walk when its
// prefix lies within key/length; `exact` keeps the walk to the one node of
// exactly that prefix.
struct walkT {
    uint32_t key;
    uint32_t length;
    bool exact;
    uint32_t protocol;       // 0 any
    bool matchDest;          // only routes whose dest & matchMask equals matchValue
    uint32_t matchValue;
    uint32_t matchMask;
    ipRouteFn3T fn3;
    ipRouteFnT fn;
    uintptr_t a;
    uintptr_t b;
    uintptr_t c;
};

bool inside_f(const walkT &walk, const ipRouteNodeT *node)
{
    if (node->bitLen < walk.length || (node->key & ipRoutePrefixMask(walk.length)) != walk.key)
        return false;
    return !walk.exact || node->bitLen == walk.length;
}

// The first node of the walk in depth-first order, or nullptr.
ipRouteNodeT *start_f(const walkT &walk)
{
    ipRouteNodeT *node = ipRouteTable_g.root;
    while (node != nullptr && node->bitLen < walk.length)
        node = ipRouteBitAt(walk.key, node->bitLen) != 0 ? node->child1 : node->child0;
    return node != nullptr && inside_f(walk, node) ? node : nullptr;
}

uint32_t call_f(const walkT &walk, ipRouteT *route)
{
    if (walk.protocol != 0 && route->protocol != walk.protocol)
        return 0;
    if (walk.matchDest && (route->dest & walk.matchMask) != walk.matchValue)
        return 0;
    return walk.fn3 != nullptr ? walk.fn3(route, walk.a, walk.b, walk.c) : walk.fn(route, walk.a, walk.b);
}

// Nodes depth first, a node before its subtree, the 0-branch first; routes in
// list order. Deletions move the shared position, so fn may delete the route
// it is given. A walk started from inside another answers 0.
uint32_t walk_f(const walkT &walk)
{
    ipRouteCursorT &cursor = ipRouteTable_g.traverse;
    if (cursor.active)
        return 0;
    uint32_t sum = 0;
    ipRouteNodeT *first = start_f(walk);
    cursor = ipRouteCursorT{first, first != nullptr ? first->routes : nullptr, true};
    while (cursor.node != nullptr && inside_f(walk, cursor.node)) {
        ipRouteNodeT *node = cursor.node;
        while (cursor.node == node && cursor.route != nullptr) {
            ipRouteT *route = cursor.route;
            cursor.route = route->next;
            sum += call_f(walk, route);
        }
        if (cursor.node == node) {
            cursor.node = ipRouteTreeNext(node);
            cursor.route = cursor.node != nullptr ? cursor.node->routes : nullptr;
        }
    }
    cursor = ipRouteCursorT{};
    return sum;
}

walkT whole_f(ipRouteFnT fn, uintptr_t a, uintptr_t b)
{
    walkT walk{};
    walk.fn = fn;
    walk.a = a;
    walk.b = b;
    return walk;
}

walkT prefix_f(uint32_t dest, uint32_t mask, ipRouteFnT fn, uintptr_t a, uintptr_t b)
{
    walkT walk = whole_f(fn, a, b);
    walk.length = ipMaskToPrefixLen(mask);
    walk.key = dest & ipRoutePrefixMask(walk.length);
    return walk;
}

// Walks that call nothing outside the table need no shared position, so
// they also serve a traversal's callback.
template <typename visitT>
void visitAll_f(visitT visit)
{
    for (ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr; node = ipRouteTreeNext(node)) {
        for (ipRouteT *route = node->routes; route != nullptr; route = route->next)
            visit(route);
    }
}

std::vector<ipRouteT *> temporary_f;
ipRouteTempListT temporaryList_f{};

const ipRouteTempListT *temporaryResult_f()
{
    if (temporary_f.empty())
        return nullptr;
    temporaryList_f = ipRouteTempListT{temporary_f.data(), static_cast<uint32_t>(temporary_f.size())};
    return &temporaryList_f;
}

}  // namespace

uint32_t ipRouteTraverse3(ipRouteFn3T fn, uintptr_t a, uintptr_t b, uintptr_t c)
{
    walkT walk{};
    walk.fn3 = fn;
    walk.a = a;
    walk.b = b;
    walk.c = c;
    return walk_f(walk);
}

uint32_t ipRouteTraverse(ipRouteFnT fn, uintptr_t a, uintptr_t b) { return walk_f(whole_f(fn, a, b)); }

uint32_t ipRouteTraverseSubnet(uint32_t dest, uint32_t mask, ipRouteFnT fn, uintptr_t a, uintptr_t b)
{
    return walk_f(prefix_f(dest, mask, fn, a, b));
}

uint32_t ipRouteTraverseMatch(ipRouteFnT fn, uint32_t dest, uint32_t mask)
{
    // Routes shorter than the mask may match too, so the whole table is walked.
    walkT walk = whole_f(fn, dest, mask);
    walk.matchDest = true;
    walk.matchValue = dest & mask;
    walk.matchMask = mask;
    return walk_f(walk);
}

uint32_t ipRouteTraverseProtocol(ipRouteFnT fn, uint32_t protocol, uintptr_t a, uintptr_t b)
{
    walkT walk = whole_f(fn, a, b);
    walk.protocol = protocol;
    return walk_f(walk);
}

uint32_t ipRouteTraversePrefix(uint32_t dest, uint32_t mask, uint32_t protocol, ipRouteFnT fn, uintptr_t a,
                               uintptr_t b)
{
    walkT walk = prefix_f(dest, mask, fn, a, b);
    walk.exact = true;
    walk.protocol = protocol;
    return walk_f(walk);
}

const ipRouteTempListT *ipRouteCollect(uint32_t dest, uint32_t mask, uint32_t protocol)
{
    temporary_f.clear();
    ipRouteNodeT *node = ipRouteNodeFind(dest, mask);
    for (ipRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
        if (protocol == 0 || route->protocol == protocol)
            temporary_f.push_back(route);
    }
    return temporaryResult_f();
}

const ipRouteTempListT *ipRouteCollectProtocol(uint32_t protocol)
{
    temporary_f.clear();
    visitAll_f([protocol](ipRouteT *route) {
        if (route->protocol == protocol)
            temporary_f.push_back(route);
    });
    return temporaryResult_f();
}

ipRouteT *ipRouteFindBgp(uint32_t dest, uint32_t mask)
{
    return ipRouteFind(dest, mask, 0, 0, 0, IP_PROTO_BGP, IP_TOS_ANY);
}

uint32_t ipRouteMetricFor(uint32_t dest, uint32_t mask, uint32_t matchMask)
{
    if (matchMask != 0) {
        const ipRouteNodeT *node = ipRouteNodeFind(dest, mask);
        return node != nullptr && node->key == dest ? node->routes->metric1 : IP_ROUTE_METRIC_UNREACHABLE;
    }
    // Every prefix whose routes have this destination lies on dest's path
    // from the root, and the walk visits the shortest of them first.
    for (const ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr;
         node = ipRouteBitAt(dest, node->bitLen) != 0 ? node->child1 : node->child0) {
        if ((dest & ipRoutePrefixMask(node->bitLen)) != node->key)
            break;
        if (node->key == dest && node->routes != nullptr)
            return node->routes->metric1;
        if (node->bitLen >= 32)
            break;
    }
    return IP_ROUTE_METRIC_UNREACHABLE;
}

uint32_t ipRouteAge(const ipRouteT *route)
{
    return static_cast<uint32_t>(sysUptimeTicksGet() / TICKS_PER_SECOND_f) - route->createdSecs;
}

uint32_t ipRouteCountByProtocol(ipRouteProtocolCountsT *counters)
{
    *counters = ipRouteProtocolCountsT{};
    uint32_t total = 0;
    visitAll_f([counters, &total](const ipRouteT *route) {
        ++total;
        switch (route->protocol) {
        case IP_PROTO_STATIC: ++counters->staticRoutes; break;
        case IP_PROTO_INTERFACE: ++counters->interfaceRoutes; break;
        case IP_PROTO_RIP: ++counters->rip; break;
        case IP_PROTO_EGP: ++counters->egp; break;
        case IP_PROTO_OSPF: ++counters->ospf; break;
        case IP_PROTO_BGP: ++counters->bgp; break;
        default: ++counters->other; break;
        }
    });
    return total;
}

uint32_t ipRouteBlackholeCollect(ipRouteT *route, uintptr_t list, uintptr_t)
{
    if (ipRouteIsBlackhole(route) == 0)
        return 0;
    reinterpret_cast<ipRouteBlackholeListT *>(list)->entries.push_back(
        ipRouteBlackholeT{route->dest, route->mask, route->preference, route->metric1});
    return 1;
}
