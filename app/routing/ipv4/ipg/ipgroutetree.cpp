// The route table's PATRICIA tree: nodes keyed by prefix, the rank-ordered
// route list of each node, its equal-cost groups and the walk positions
// that deletions keep valid.
#include <algorithm>
#include <bit>
#include <new>

#include "ipgrouteint.h"

ipRouteTableT ipRouteTable_g{};

namespace {

ipRouteNodeT *nodeCreate_f(uint32_t key, uint32_t prefixLength)
{
    auto *node = new (std::nothrow) ipRouteNodeT{};
    if (node == nullptr)
        return nullptr;
    node->key = key & ipRoutePrefixMask(prefixLength);
    node->bitLen = static_cast<uint16_t>(prefixLength);
    node->byteIndex = prefixLength < 32 ? static_cast<uint8_t>(prefixLength / 8) : 0;
    node->bitMask = prefixLength < 32 ? static_cast<uint8_t>(0x80 >> (prefixLength % 8)) : 0;
    ++ipRouteTable_g.nodeCount;
    return node;
}

ipRouteNodeT *&slotOf_f(ipRouteNodeT *node)
{
    ipRouteNodeT *parent = node->parent;
    if (parent == nullptr)
        return ipRouteTable_g.root;
    return parent->child0 == node ? parent->child0 : parent->child1;
}

void childSet_f(ipRouteNodeT *parent, uint32_t bit, ipRouteNodeT *child)
{
    (bit != 0 ? parent->child1 : parent->child0) = child;
    if (child != nullptr)
        child->parent = parent;
}

uint32_t commonLength_f(uint32_t a, uint32_t b)
{
    return static_cast<uint32_t>(std::countl_zero(a ^ b));
}

// Moves every walk position that stands on a node about to go.
void cursorsNodeLeaving_f(const ipRouteNodeT *node, ipRouteNodeT *next)
{
    for (ipRouteCursorT *cursor : {&ipRouteTable_g.traverse, &ipRouteTable_g.deferred, &ipRouteTable_g.shown}) {
        if (cursor->active && cursor->node == node) {
            cursor->node = next;
            cursor->route = next != nullptr ? next->routes : nullptr;
        }
    }
}

}  // namespace

uint32_t ipRoutePrefixMask(uint32_t prefixLength)
{
    return prefixLength == 0 ? 0 : 0xFFFFFFFFu << (32 - prefixLength);
}

uint32_t ipRouteBitAt(uint32_t key, uint32_t bit) { return bit < 32 ? (key >> (31 - bit)) & 1 : 0; }

ipRouteNodeT *ipRouteTreeInsert(uint32_t dest, uint32_t prefixLength)
{
    const uint32_t key = dest & ipRoutePrefixMask(prefixLength);
    if (ipRouteTable_g.root == nullptr) {
        ipRouteTable_g.root = nodeCreate_f(key, prefixLength);
        return ipRouteTable_g.root;
    }
    ipRouteNodeT *node = ipRouteTable_g.root;
    while (node->bitLen < prefixLength) {
        ipRouteNodeT *next = ipRouteBitAt(key, node->bitLen) != 0 ? node->child1 : node->child0;
        if (next == nullptr)
            break;
        node = next;
    }
    uint32_t common = commonLength_f(key, node->key);
    common = std::min({common, prefixLength, static_cast<uint32_t>(node->bitLen)});
    while (node->parent != nullptr && node->parent->bitLen >= common)
        node = node->parent;
    if (common == prefixLength && node->bitLen == prefixLength)
        return node;
    ipRouteNodeT *added = nodeCreate_f(key, prefixLength);
    if (added == nullptr)
        return nullptr;
    if (node->bitLen == common) {
        childSet_f(node, ipRouteBitAt(key, common), added);
    } else if (common == prefixLength) {
        ipRouteNodeT *&slot = slotOf_f(node);
        added->parent = node->parent;
        slot = added;
        childSet_f(added, ipRouteBitAt(node->key, prefixLength), node);
    } else {
        ipRouteNodeT *branch = nodeCreate_f(key, common);
        if (branch == nullptr) {
            delete added;
            --ipRouteTable_g.nodeCount;
            return nullptr;
        }
        ipRouteNodeT *&slot = slotOf_f(node);
        branch->parent = node->parent;
        slot = branch;
        childSet_f(branch, ipRouteBitAt(node->key, common), node);
        childSet_f(branch, ipRouteBitAt(key, common), added);
    }
    return added;
}

ipRouteNodeT *ipRouteTreeNext(const ipRouteNodeT *node)
{
    if (node->child0 != nullptr)
        return node->child0;
    if (node->child1 != nullptr)
        return node->child1;
    return ipRouteTreeSkip(node);
}

ipRouteNodeT *ipRouteTreeSkip(const ipRouteNodeT *node)
{
    for (const ipRouteNodeT *at = node; at->parent != nullptr; at = at->parent) {
        if (at->parent->child0 == at && at->parent->child1 != nullptr)
            return at->parent->child1;
    }
    return nullptr;
}

void ipRouteTreeNodeRelease(ipRouteNodeT *node)
{
    while (node != nullptr && node->routes == nullptr) {
        ipRouteNodeT *child = node->child0 != nullptr ? node->child0 : node->child1;
        if (node->child0 != nullptr && node->child1 != nullptr)
            return;  // stays as a branching node
        ipRouteNodeT *parent = node->parent;
        cursorsNodeLeaving_f(node, child != nullptr ? child : ipRouteTreeSkip(node));
        ipRouteNodeT *&slot = slotOf_f(node);
        slot = child;
        if (child != nullptr)
            child->parent = parent;
        delete node;
        --ipRouteTable_g.nodeCount;
        // A branching parent left with one child goes too.
        node = parent;
        if (node != nullptr && node->routes != nullptr)
            return;
    }
}

void ipRouteListInsert(ipRouteNodeT *node, ipRouteT *route)
{
    const uint32_t metric = ipRouteKeyMetric(route);
    ipRouteT *before = node->routes;
    ipRouteT *after = nullptr;
    while (before != nullptr) {
        if (before->preference > route->preference)
            break;
        if (before->preference == route->preference) {
            const uint32_t listed = ipRouteKeyMetric(before);
            if (listed > metric)
                break;
            if (listed == metric && ipRouteIsBlackhole(before) != 0 && ipRouteIsBlackhole(route) == 0)
                break;
        }
        after = before;
        before = before->next;
    }
    route->prev = after;
    route->next = before;
    if (after != nullptr)
        after->next = route;
    else
        node->routes = route;
    if (before != nullptr)
        before->prev = route;
    route->node = node;
}

void ipRouteCursorsRouteLeaving(ipRouteT *route)
{
    for (ipRouteCursorT *cursor : {&ipRouteTable_g.traverse, &ipRouteTable_g.deferred, &ipRouteTable_g.shown}) {
        if (cursor->active && cursor->route == route)
            cursor->route = route->next;
    }
}

void ipRouteListUnlink(ipRouteT *route)
{
    ipRouteNodeT *node = route->node;
    if (node == nullptr)
        return;
    ipRouteCursorsRouteLeaving(route);
    if (route->prev != nullptr)
        route->prev->next = route->next;
    else
        node->routes = route->next;
    if (route->next != nullptr)
        route->next->prev = route->prev;
    route->next = route->prev = nullptr;
}

void ipRouteGroupJoin(ipRouteT *route)
{
    if (ipRouteIsBlackhole(route) != 0 || route->node == nullptr)
        return;
    const uint32_t metric = ipRouteKeyMetric(route);
    ipRouteGroupT *group = route->node->groups;
    while (group != nullptr &&
           !(group->keyMetric == metric && group->preference == route->preference && group->tos == route->tos))
        group = group->next;
    if (group == nullptr) {
        group = new (std::nothrow) ipRouteGroupT{};
        if (group == nullptr)
            return;
        group->keyMetric = metric;
        group->preference = route->preference;
        group->tos = route->tos;
        group->next = route->node->groups;
        route->node->groups = group;
    }
    route->groupPrev = nullptr;
    route->groupNext = group->first;
    if (group->first != nullptr)
        group->first->groupPrev = route;
    group->first = route;
    route->group = group;
    group->current = route;
    ++group->count;
    const uint32_t multipath = group->count > 1 ? 1 : 0;
    for (ipRouteT *member = group->first; member != nullptr; member = member->groupNext)
        member->multipath = multipath;
}

void ipRouteGroupLeave(ipRouteT *route)
{
    ipRouteGroupT *group = route->group;
    if (group == nullptr)
        return;
    if (route->groupPrev != nullptr)
        route->groupPrev->groupNext = route->groupNext;
    else
        group->first = route->groupNext;
    if (route->groupNext != nullptr)
        route->groupNext->groupPrev = route->groupPrev;
    if (group->current == route)
        group->current = route->groupNext != nullptr ? route->groupNext : group->first;
    route->groupNext = route->groupPrev = nullptr;
    route->group = nullptr;
    route->multipath = 0;
    if (--group->count == 0) {
        ipRouteGroupT **link = &route->node->groups;
        while (*link != group)
            link = &(*link)->next;
        *link = group->next;
        delete group;
        return;
    }
    if (group->count == 1)
        group->first->multipath = 0;
}
