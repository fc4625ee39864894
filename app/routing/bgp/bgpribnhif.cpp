// The interface-route list: one entry per IP interface that imported routes
// (the router's own, peer index 0xFF) came over, in ascending order of IP
// interface index, holding those routes and whether the logical interface
// was usable at the last check. A route's interface key lives while the
// route is on an entry.
#include "bgpribnh.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "mono.h"
#include "utlfree.h"

namespace {

constexpr const char *ASSERT_FILE_f = "bgpribnh";

utlListT interfaces_f = nullptr;
utlFreeListT entryFree_f{};
utlFreeListT keyFree_f{};

void assert_f(uint32_t line) { monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE_f, line); }

uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = reinterpret_cast<const bgpRibIfRouteT *>(key)->ipIntIndex;
    const uint32_t b = reinterpret_cast<const bgpRibIfRouteT *>(item)->ipIntIndex;
    return a > b ? UTL_LIST_ORDER_AFTER : a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t match_f(uintptr_t key, uintptr_t item)
{
    return order_f(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 0;
}

bgpRibIfRouteT *find_f(uint32_t ipIntIndex)
{
    bgpRibIfRouteT probe{};
    probe.ipIntIndex = ipIntIndex;
    return reinterpret_cast<bgpRibIfRouteT *>(utlListSortedFind(interfaces_f, reinterpret_cast<uintptr_t>(&probe)));
}

}  // namespace

void bgpRibInterfaceListInit()
{
    if (interfaces_f == nullptr) {
        utlFreeListCreate(&entryFree_f, sizeof(bgpRibIfRouteT));
        utlFreeListCreate(&keyFree_f, sizeof(bgpRibIfKeyT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &entryFree_f);
        utlFreeListOwnerAttach(BGP_MODULE_ID, &keyFree_f);
        interfaces_f = utlListCreate(UTL_LIST_SORTED, match_f, order_f);
    }
    // The RIB was emptied before, its routes' keys with them: whatever is
    // left is given back without reading the routes it named.
    while (auto *entry = reinterpret_cast<bgpRibIfRouteT *>(utlListRemoveFirst(interfaces_f)))
        utlFreeListPut(&entryFree_f, entry);
}

utlListT bgpRibInterfaceListGet() { return interfaces_f; }

void bgpRibInterfaceListAdd(bgpRibRouteT *route, const ipRouteT *ipRoute)
{
    if (route == nullptr || route->attributes == nullptr || (route->interfaceKey == nullptr && ipRoute == nullptr)) {
        assert_f(__LINE__);
        return;
    }
    if (route->interfaceKey == nullptr) {
        auto *key = static_cast<bgpRibIfKeyT *>(utlFreeListGetZeroed(&keyFree_f));
        *key = {ipRoute->dest, ipRoute->mask, ipRoute->nextHop, ipRoute->ipIntIndex, ipRoute->logIntNumber};
        route->interfaceKey = key;
    }
    const bgpRibIfKeyT *key = route->interfaceKey;
    bgpRibIfRouteT *entry = find_f(key->ipIntIndex);
    if (entry == nullptr) {
        entry = static_cast<bgpRibIfRouteT *>(utlFreeListGetZeroed(&entryFree_f));
        entry->ipIntIndex = key->ipIntIndex;
        entry->logIntNumber = key->logIntNumber;
        utlListSortedAdd(interfaces_f, reinterpret_cast<uintptr_t>(entry));
    }
    if (entry->routes != nullptr && entry->routes->listPrevious != nullptr)
        assert_f(__LINE__);
    route->listPrevious = nullptr;
    route->listNext = entry->routes;
    if (entry->routes != nullptr)
        entry->routes->listPrevious = route;
    entry->routes = route;
    if (ipLogIntIsUp(entry->ipIntIndex, entry->logIntNumber) == 0) {
        entry->up = 0;
        route->flags |= BGP_RIB_ROUTE_UNREACHABLE;
    } else {
        entry->up = 1;
        // Only the unreachable mark goes: a damping suppression stays.
        route->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_UNREACHABLE);
    }
    bgpRibRouteMarkUnsorted(route);
}

uint32_t bgpRibInterfaceListDelete(bgpRibRouteT *route)
{
    if (route == nullptr) {
        assert_f(__LINE__);
        return 0;
    }
    bgpRibIfRouteT *entry = route->interfaceKey != nullptr ? find_f(route->interfaceKey->ipIntIndex) : nullptr;
    if (entry == nullptr) {
        ++bgpRibErrors_g.interfaceDeleteSearchFailed;
        return 0;
    }
    if ((route->listPrevious != nullptr && route->listPrevious->listNext != route) ||
        (route->listPrevious == nullptr && entry->routes != route) ||
        (route->listNext != nullptr && route->listNext->listPrevious != route)) {
        assert_f(__LINE__);
        return 0;
    }
    (route->listPrevious != nullptr ? route->listPrevious->listNext : entry->routes) = route->listNext;
    if (route->listNext != nullptr)
        route->listNext->listPrevious = route->listPrevious;
    if (entry->routes == nullptr) {
        utlListSortedRemove(interfaces_f, reinterpret_cast<uintptr_t>(entry));
        *entry = bgpRibIfRouteT{};
        utlFreeListPut(&entryFree_f, entry);
    }
    route->listNext = nullptr;
    route->listPrevious = nullptr;
    utlFreeListPut(&keyFree_f, route->interfaceKey);
    route->interfaceKey = nullptr;
    return 1;
}

void bgpRibInterfaceListRecheck()
{
    bgpTracePrint("bgpRibInterfaceListRecheck\r\n");
    if (interfaces_f == nullptr)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, interfaces_f);
    while (utlListIterValid(&iterator)) {
        auto *entry = reinterpret_cast<bgpRibIfRouteT *>(utlListIterNext(&iterator));
        if (entry == nullptr)
            break;
        const uint32_t up = ipLogIntIsUp(entry->ipIntIndex, entry->logIntNumber) != 0 ? 1 : 0;
        if (up == entry->up)
            continue;
        entry->up = up;
        bgpRibRoutesMark(entry->routes, up != 0 ? 0 : BGP_RIB_ROUTE_UNREACHABLE);
    }
}
