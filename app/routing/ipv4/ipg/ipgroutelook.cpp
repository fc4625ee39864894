// Route look-ups and the route cache in front of them. Selection is the
// lowest preference across every matching prefix, then the lowest key
// metric, then the most specific prefix, then list order; blackhole routes
// lose every tie.
#include <array>

#include "ipgflow.h"
#include "ipgip.h"
#include "ipgrouteint.h"

struct ipRouteCacheEntryT {
    ipRouteCacheEntryT *next;   // the route's cacheRefs list
    ipRouteCacheEntryT *prev;
    ipRouteT *route;
    uint32_t dest;
};

namespace {

constexpr uint32_t CACHE_INDEX_MASK_f = (IP_ROUTE_CACHE_SIZE - 1) / 2;
constexpr uint32_t STACK_DEPTH_f = 33;

std::array<ipRouteCacheEntryT, IP_ROUTE_CACHE_SIZE> cache_f{};
uint32_t cacheUsed_f = 0;
ipRouteCacheStatsT stats_f{};

void entryUnlink_f(ipRouteCacheEntryT *entry)
{
    ipRouteT *route = entry->route;
    if (route == nullptr)
        return;
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        route->cacheRefs = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    entry->next = entry->prev = nullptr;
    entry->route = nullptr;
    --cacheUsed_f;
}

void entryLink_f(ipRouteCacheEntryT *entry, ipRouteT *route)
{
    entry->route = route;
    entry->prev = nullptr;
    entry->next = route->cacheRefs;
    if (route->cacheRefs != nullptr)
        route->cacheRefs->prev = entry;
    route->cacheRefs = entry;
    ++cacheUsed_f;
}

bool inSubnet_f(const ipRouteT *route, uint32_t dest) { return (dest & route->mask) == route->dest; }

bool usable_f(const ipRouteT *route, uint32_t dest, uint32_t protocol, uint32_t tos, uint32_t requireUp)
{
    return (protocol == 0 || route->protocol == protocol) && (tos == IP_TOS_ANY || route->tos == tos) &&
           route->inactive == 0 && route->type != IP_ROUTE_INVALID && inSubnet_f(route, dest) &&
           (requireUp == 0 || ipRouteInterfaceUp(route) != 0);
}

bool better_f(const ipRouteT *route, const ipRouteT *best, bool highestNextHop)
{
    if (best == nullptr || route->preference < best->preference)
        return true;
    if (route->preference > best->preference)
        return false;
    const uint32_t metric = ipRouteKeyMetric(route);
    const uint32_t bestMetric = ipRouteKeyMetric(best);
    if (metric != bestMetric)
        return metric < bestMetric;
    if (highestNextHop && route->nextHop > best->nextHop)
        return true;
    return ipRouteIsBlackhole(best) != 0 && ipRouteIsBlackhole(route) == 0;
}

ipRouteT *select_f(uint32_t dest, uint32_t protocol, uint32_t tos, uint32_t requireUp, bool highestNextHop)
{
    std::array<ipRouteNodeT *, STACK_DEPTH_f> stack;
    uint32_t depth = 0;
    // A node whose prefix the destination leaves ends the walk: nothing
    // below it can cover the destination either.
    for (ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr && depth < STACK_DEPTH_f;) {
        if ((dest & ipRoutePrefixMask(node->bitLen)) != node->key)
            break;
        if (node->routes != nullptr)
            stack[depth++] = node;
        if (node->bitLen >= 32)
            break;
        node = ipRouteBitAt(dest, node->bitLen) != 0 ? node->child1 : node->child0;
    }
    ipRouteT *best = nullptr;
    while (depth > 0) {
        for (ipRouteT *route = stack[--depth]->routes; route != nullptr; route = route->next) {
            if (usable_f(route, dest, protocol, tos, requireUp) && better_f(route, best, highestNextHop))
                best = route;
        }
    }
    return best;
}

ipRouteT *lookupCached_f(uint32_t dest, uint32_t tos, uint32_t protocol)
{
    if (ipRouteSettings_g.cacheMode == 0 || protocol != 0)
        return select_f(dest, protocol, tos, 1, false);
    ipRouteT *cached = ipRouteCacheFind(dest, tos);
    if (cached != nullptr && usable_f(cached, dest, protocol, tos, 1))
        return cached;
    ipRouteT *route = select_f(dest, protocol, tos, 1, false);
    if (route != nullptr)
        ipRouteCacheAdd(dest, route, tos);
    return route;
}

bool memberUsable_f(const ipRouteT *member) { return member->inactive == 0 && ipRouteInterfaceUp(member) != 0; }

void flushFlowsOfNode_f(ipRouteNodeT *node)
{
    for (ipRouteT *route = node->routes; route != nullptr; route = route->next)
        ipFlowFlushByRoute(route);
}

void flushFlowsBelow_f(ipRouteNodeT *node)
{
    for (; node != nullptr; node = node->child1) {
        flushFlowsOfNode_f(node);
        flushFlowsBelow_f(node->child0);
    }
}

}  // namespace

uint32_t ipRouteCacheIndex(uint32_t dest, uint32_t tos)
{
    return (dest & CACHE_INDEX_MASK_f) + (tos != IP_TOS_ANY ? IP_ROUTE_CACHE_SIZE / 2 : 0);
}

ipRouteT *ipRouteCacheFind(uint32_t dest, uint32_t tos)
{
    const ipRouteCacheEntryT &entry = cache_f[ipRouteCacheIndex(dest, tos)];
    if (entry.route != nullptr && entry.dest == dest) {
        ++stats_f.hits;
        return entry.route;
    }
    ++stats_f.misses;
    return nullptr;
}

void ipRouteCacheAdd(uint32_t dest, ipRouteT *route, uint32_t tos)
{
    if (ipRouteSettings_g.cacheMode == 0 || route == nullptr)
        return;
    ipRouteCacheEntryT *entry = &cache_f[ipRouteCacheIndex(dest, tos)];
    entryUnlink_f(entry);
    entry->dest = dest;
    entryLink_f(entry, route);
}

void ipRouteCacheDrop(ipRouteT *route, ipRouteT *replacement)
{
    while (route->cacheRefs != nullptr) {
        ipRouteCacheEntryT *entry = route->cacheRefs;
        entryUnlink_f(entry);
        if (replacement != nullptr)
            entryLink_f(entry, replacement);
    }
}

void ipRouteCacheRouteGone(ipRouteT *route) { ipRouteCacheDrop(route, nullptr); }

void ipRouteCacheFlush()
{
    for (ipRouteCacheEntryT &entry : cache_f)
        entryUnlink_f(&entry);
    cacheUsed_f = 0;
}

void ipRouteCacheClear()
{
    for (ipRouteCacheEntryT &entry : cache_f)
        entryUnlink_f(&entry);
    cacheUsed_f = 0;
    stats_f = ipRouteCacheStatsT{};
}

void ipRouteCacheInit()
{
    cache_f.fill(ipRouteCacheEntryT{});
    cacheUsed_f = 0;
    stats_f = ipRouteCacheStatsT{};
}

ipRouteCacheStatsT ipRouteCacheStats() { return stats_f; }

// A change of a route can make any cached answer for its prefix, the prefixes
// above it and those below it wrong: the whole cache goes (cheap while it is
// little used), and the flows that cached a route of those prefixes.
void ipRouteCacheInvalidate(ipRouteT *route)
{
    if (cacheUsed_f != 0) {
        for (ipRouteCacheEntryT &entry : cache_f)
            entryUnlink_f(&entry);
    }
    if (route->node == nullptr || ipFlowRouteRefCount() == 0)
        return;
    for (ipRouteNodeT *node = route->node->parent; node != nullptr; node = node->parent)
        flushFlowsOfNode_f(node);
    flushFlowsOfNode_f(route->node);
    flushFlowsBelow_f(route->node->child0);
    flushFlowsBelow_f(route->node->child1);
}

ipRouteT *ipRouteLookup(uint32_t dest, uint32_t tos, uint32_t protocol) { return lookupCached_f(dest, tos, protocol); }

ipRouteT *ipRouteLookupEx(uint32_t dest, uint32_t tos, uint32_t protocol, uint32_t requireUp)
{
    if (requireUp == 0)
        return select_f(dest, protocol, tos, 0, false);
    return lookupCached_f(dest, tos, protocol);
}

ipRouteT *ipRouteLookupMultipath(uint32_t dest, uint32_t tos, uint32_t protocol)
{
    ipRouteT *route = lookupCached_f(dest, tos, protocol);
    if (route == nullptr || ipRouteSettings_g.multipath == 0 || route->group == nullptr || route->group->count < 2)
        return route;
    ipRouteGroupT *group = route->group;
    for (uint32_t tried = 0; tried < group->count; ++tried) {
        ipRouteT *member = group->current != nullptr ? group->current : group->first;
        group->current = member->groupNext != nullptr ? member->groupNext : group->first;
        if (memberUsable_f(member))
            return member;
    }
    return route;
}

ipRouteT *ipRouteLookupHighestNextHop(uint32_t dest, uint32_t tos, uint32_t protocol)
{
    ipRouteT *route = lookupCached_f(dest, tos, protocol);
    if (route == nullptr || route->group == nullptr || route->group->count < 2)
        return route;
    ipRouteT *highest = route;
    for (ipRouteT *member = route->group->first; member != nullptr; member = member->groupNext) {
        if (memberUsable_f(member) && member->nextHop > highest->nextHop)
            highest = member;
    }
    return highest;
}

uint32_t ipRouteCacheEntryGet(uint32_t slot, uint32_t *dest, const ipRouteT **route)
{
    if (slot >= IP_ROUTE_CACHE_SIZE || cache_f[slot].route == nullptr)
        return 0;
    *dest = cache_f[slot].dest;
    *route = cache_f[slot].route;
    return 1;
}
