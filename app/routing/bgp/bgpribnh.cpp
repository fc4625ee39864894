// The next-hop list: one entry per NEXT_HOP that a learned route uses, in
// ascending order of address, holding the IP route that reaches it (have
// route, gateway, interface, cost), the learned routes with that NEXT_HOP
// and the number of IP copies that install through it.
#include "bgpdb.h"
#include "bgpribnh.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "mono.h"
#include "utlfree.h"

namespace {

constexpr const char *ASSERT_FILE_f = "bgpribnh";

utlListT nextHops_f = nullptr;
utlFreeListT entryFree_f{};

void assert_f(uint32_t line) { monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE_f, line); }

uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = reinterpret_cast<const bgpRibNextHopT *>(key)->nextHop;
    const uint32_t b = reinterpret_cast<const bgpRibNextHopT *>(item)->nextHop;
    return a > b ? UTL_LIST_ORDER_AFTER : a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t match_f(uintptr_t key, uintptr_t item)
{
    return order_f(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 0;
}

uint32_t nextHopOf_f(const bgpRibRouteT *route)
{
    return route->attributes != nullptr ? route->attributes->nextHop : route->withdrawnNextHop;
}

// A zero NEXT_HOP stands for the node's own network: reachable while the
// table holds its directly attached route on a usable logical interface.
bool zeroNextHopReachable_f(const bgpRibRouteT *route)
{
    const bgpRibNodeT *node = route->node;
    if (node == nullptr)
        return false;
    const uint32_t mask = bgpRibPrefixMask(node->length);
    const ipRouteT *local = ipRouteFind(node->address, mask, 0, 0, 0, IP_PROTO_INTERFACE, IP_TOS_ANY);
    return local != nullptr && ipLogIntIsUp(local->ipIntIndex, local->logIntNumber) != 0;
}

// Frees an entry that no route and no IP copy uses any more.
void releaseIfUnused_f(bgpRibNextHopT *entry)
{
    if (entry->routes != nullptr || entry->refCount != 0)
        return;
    utlListSortedRemove(nextHops_f, reinterpret_cast<uintptr_t>(entry));
    *entry = bgpRibNextHopT{};
    utlFreeListPut(&entryFree_f, entry);
}

}  // namespace

uint32_t bgpRibPrefixMask(uint32_t length) { return length == 0 ? 0 : 0xFFFFFFFFu << (32 - length); }

void bgpRibNextHopInit()
{
    if (nextHops_f == nullptr) {
        utlFreeListCreate(&entryFree_f, sizeof(bgpRibNextHopT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &entryFree_f);
        nextHops_f = utlListCreate(UTL_LIST_SORTED, match_f, order_f);
    }
    // The RIB was emptied before: whatever is left is given back.
    while (auto *entry = reinterpret_cast<bgpRibNextHopT *>(utlListRemoveFirst(nextHops_f)))
        utlFreeListPut(&entryFree_f, entry);
    bgpRibInterfaceListInit();
    bgpRibNextHopRecheckInit();
}

utlListT bgpRibNextHopListGet() { return nextHops_f; }

bgpRibNextHopT *bgpRibNextHopEntryFind(uint32_t nextHop)
{
    if (nextHops_f == nullptr)
        return nullptr;
    bgpRibNextHopT probe{};
    probe.nextHop = nextHop;
    return reinterpret_cast<bgpRibNextHopT *>(utlListSortedFind(nextHops_f, reinterpret_cast<uintptr_t>(&probe)));
}

bgpRibNextHopT *bgpRibNextHopFind(const bgpRibRouteT *route)
{
    if (route->peerIndex == BGP_RIB_PEER_LOCAL) {
        assert_f(__LINE__);
        return nullptr;
    }
    return bgpRibNextHopEntryFind(nextHopOf_f(route));
}

void bgpRibNextHopFill(bgpRibNextHopT *entry, const ipRouteT *ipRoute)
{
    if (ipRoute == nullptr) {
        entry->haveRoute = 0;
        return;
    }
    entry->haveRoute = 1;
    entry->gateway = ipRoute->nextHop;
    entry->ipIntIndex = ipRoute->ipIntIndex;
    entry->logIntNumber = ipRoute->logIntNumber;
    entry->routeInfo = ipRoute->port;
    entry->cost = ipRoute->metric1;
}

void bgpRibNextHopListAdd(bgpRibRouteT *route)
{
    if (route == nullptr || route->attributes == nullptr) {
        assert_f(__LINE__);
        return;
    }
    const uint32_t nextHop = route->attributes->nextHop;
    bgpRibNextHopT *entry = bgpRibNextHopEntryFind(nextHop);
    if (entry == nullptr) {
        entry = static_cast<bgpRibNextHopT *>(utlFreeListGetZeroed(&entryFree_f));
        entry->nextHop = nextHop;
        if (nextHop != 0)
            bgpRibNextHopFill(entry, ipRouteLookup(nextHop, IP_TOS_ANY, 0));
        utlListSortedAdd(nextHops_f, reinterpret_cast<uintptr_t>(entry));
    }
    entry->state = 1;
    if (entry->routes != nullptr && entry->routes->listPrevious != nullptr)
        assert_f(__LINE__);
    route->listPrevious = nullptr;
    route->listNext = entry->routes;
    if (entry->routes != nullptr)
        entry->routes->listPrevious = route;
    entry->routes = route;
    const bool reachable = nextHop != 0 ? entry->haveRoute == 1 : zeroNextHopReachable_f(route);
    if (!reachable) {
        entry->state = 0;
        route->flags |= BGP_RIB_ROUTE_UNREACHABLE;
    }
}

void bgpRibNextHopListDelete(bgpRibRouteT *route)
{
    bgpRibNextHopT *entry = bgpRibNextHopEntryFind(nextHopOf_f(route));
    if (entry == nullptr) {
        ++bgpRibErrors_g.nextHopDeleteSearchFailed;
        return;
    }
    if (route->listPrevious != nullptr)
        route->listPrevious->listNext = route->listNext;
    else if (entry->routes == route)
        entry->routes = route->listNext;
    if (route->listNext != nullptr)
        route->listNext->listPrevious = route->listPrevious;
    route->listNext = nullptr;
    route->listPrevious = nullptr;
    releaseIfUnused_f(entry);
}

uint32_t bgpRibNextHopCostGet(const bgpRibRouteT *route)
{
    if (route->peerIndex == BGP_RIB_PEER_LOCAL)
        return 0;
    const bgpRibNextHopT *entry = bgpRibNextHopFind(route);
    return entry != nullptr ? entry->cost : 0;
}

void bgpRibNextHopCopyHold(const bgpRibRouteT *copy)
{
    if (copy->peerIndex == BGP_RIB_PEER_LOCAL)
        return;
    if (bgpRibNextHopT *entry = bgpRibNextHopFind(copy))
        ++entry->refCount;
}

void bgpRibNextHopCopyRelease(const bgpRibRouteT *copy)
{
    if (copy->peerIndex == BGP_RIB_PEER_LOCAL)
        return;
    bgpRibNextHopT *entry = bgpRibNextHopFind(copy);
    if (entry == nullptr || entry->refCount == 0)
        return;
    --entry->refCount;
    releaseIfUnused_f(entry);
}

void bgpRibRoutesMark(bgpRibRouteT *routes, uint16_t bits)
{
    for (bgpRibRouteT *route = routes; route != nullptr; route = route->listNext) {
        route->flags = static_cast<uint16_t>((route->flags & ~BGP_RIB_ROUTE_UNREACHABLE) | bits);
        bgpRibRouteMarkUnsorted(route);
    }
}
