// The lists of routes to area border routers (one per area) and to AS
// boundary routers (one for the router): ospfAreaBdrRouteT entries, by
// router ID and then by cost, each holding one route record (one next hop).
#include <vector>

#include "ipgroute.h"
#include "mono.h"
#include "ospfarea.h"
#include "ospfroute.h"
#include "utlfree.h"

utlListT ospfAsbrRoutes_g = nullptr;

namespace {

constexpr const char *ASSERT_FILE = "ospfrout";

utlFreeListT entries_f{};

uint32_t costOf_f(const ospfAreaBdrRouteT *entry) { return entry->route != nullptr ? entry->route->metric1 : 0; }

// A new entry goes after the entries of a smaller router ID, or of the same
// router ID and a lower or equal cost.
uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ospfAreaBdrRouteT *>(key);
    const auto *b = reinterpret_cast<const ospfAreaBdrRouteT *>(item);
    if (b->routerId < a->routerId || (b->routerId == a->routerId && costOf_f(b) <= costOf_f(a)))
        return UTL_LIST_ORDER_AFTER;
    return UTL_LIST_ORDER_BEFORE;
}

bool sameHop_f(const ipRouteT *a, const ipRouteT *b)
{
    return a->nextHop == b->nextHop && a->ipIntIndex == b->ipIntIndex && a->logIntNumber == b->logIntNumber;
}

ospfAreaBdrRouteT *entryAdd_f(utlListT list, uint32_t routerId, uint32_t valid, ipRouteT *route)
{
    if (entries_f.magic == 0)
        utlFreeListCreate(&entries_f, sizeof(ospfAreaBdrRouteT));
    auto *entry = static_cast<ospfAreaBdrRouteT *>(utlFreeListGetZeroed(&entries_f));
    if (entry == nullptr)
        return nullptr;
    entry->routerId = routerId;
    entry->valid = valid;
    entry->route = route;
    utlListSortedAdd(list, reinterpret_cast<uintptr_t>(entry));
    return entry;
}

ospfAreaBdrRouteT *entryFind_f(utlListT list, const ipRouteT *route)
{
    utlListIterT walk;
    if (list == nullptr || utlListIterInit(&walk, list) != 0)
        return nullptr;
    while (uintptr_t item = utlListIterNext(&walk)) {
        auto *entry = reinterpret_cast<ospfAreaBdrRouteT *>(item);
        if (entry->route == route)
            return entry;
    }
    return nullptr;
}

utlListT listOf_f(const ipRouteT *route)
{
    if (route->type == OSPF_ROUTE_TYPE_ASBR)
        return ospfAsbrRoutes_g;
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    ospfAreaT *area = ext != nullptr ? ospfAreaFind(ext->areaId) : nullptr;
    return area != nullptr ? area->bdrRoutes : nullptr;
}

void listEmpty_f(utlListT list)
{
    if (list == nullptr)
        return;
    while (uintptr_t item = utlListRemoveFirst(list)) {
        auto *entry = reinterpret_cast<ospfAreaBdrRouteT *>(item);
        ospfRouteFree(entry->route);
        utlFreeListPut(&entries_f, entry);
    }
}

}  // namespace

utlListT ospfBorderRouteListCreate() { return utlListCreate(UTL_LIST_SORTED, nullptr, order_f); }

void ospfAreaBdrRouteAdd(ospfAreaT *area, uint32_t routerId, uint32_t valid, ipRouteT *route)
{
    entryAdd_f(area->bdrRoutes, routerId, valid, route);
}

ipRouteT *ospfBorderRouteFind(utlListT list, uint32_t routerId, uint32_t any)
{
    utlListIterT walk;
    if (list == nullptr || utlListIterInit(&walk, list) != 0)
        return nullptr;
    while (uintptr_t item = utlListIterNext(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(item);
        if (entry->routerId != routerId || entry->route == nullptr)
            continue;
        const ospfRouteExtT *ext = ospfRouteExtOf(entry->route);
        if (any != 0 || (ext != nullptr && ext->state != OSPF_ROUTE_UNCONFIRMED))
            return entry->route;
    }
    return nullptr;
}

ipRouteT *ospfBorderRouteInsert(ipRouteT *route)
{
    if (route == nullptr)
        return nullptr;
    if (route->type == OSPF_ROUTE_TYPE_ASBR && ospfAsbrRoutes_g == nullptr)
        ospfAsbrRoutes_g = ospfBorderRouteListCreate();
    utlListT list = nullptr;
    if (route->type == OSPF_ROUTE_TYPE_ABR || route->type == OSPF_ROUTE_TYPE_ASBR)
        list = listOf_f(route);
    if (list == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_DEBUG, ASSERT_FILE, __LINE__);
        ospfRouteFree(route);
        return nullptr;
    }
    utlListIterT walk;
    utlListIterInit(&walk, list);
    ospfAreaBdrRouteT *same = nullptr;
    while (uintptr_t item = utlListIterNext(&walk)) {
        auto *entry = reinterpret_cast<ospfAreaBdrRouteT *>(item);
        if (entry->routerId == route->dest && entry->route != nullptr && sameHop_f(entry->route, route)) {
            same = entry;
            break;
        }
    }
    if (same != nullptr) {
        // The same router and next hop: the present record takes the new values.
        ipRouteT *kept = same->route;
        ospfRouteExtT *keptExt = ospfRouteExtOf(kept);
        const ospfRouteExtT *newExt = ospfRouteExtOf(route);
        kept->type = route->type;
        kept->metric1 = route->metric1;
        kept->metric2 = route->metric2;
        kept->nextHop = route->nextHop;
        kept->ipIntIndex = route->ipIntIndex;
        kept->logIntNumber = route->logIntNumber;
        if (keptExt != nullptr && newExt != nullptr)
            *keptExt = *newExt;
        ospfRouteFree(route);
        // The cost may have moved it.
        utlListFindRemove(list, reinterpret_cast<uintptr_t>(same));
        utlListSortedAdd(list, reinterpret_cast<uintptr_t>(same));
        same->valid = 1;
        return kept;
    }
    if (entryAdd_f(list, route->dest, 1, route) == nullptr) {
        ospfRouteFree(route);
        return nullptr;
    }
    return route;
}

uint32_t ospfBorderRouteRemove(ipRouteT *route)
{
    utlListT lists[2] = {listOf_f(route), ospfAsbrRoutes_g};
    for (utlListT list : lists) {
        ospfAreaBdrRouteT *entry = entryFind_f(list, route);
        if (entry != nullptr) {
            utlListFindRemove(list, reinterpret_cast<uintptr_t>(entry));
            utlFreeListPut(&entries_f, entry);
            ospfRouteFree(route);
            return 0;
        }
    }
    // An area's list it was not filed under (its area ID changed).
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        ospfAreaBdrRouteT *entry = entryFind_f(area->bdrRoutes, route);
        if (entry != nullptr) {
            utlListFindRemove(area->bdrRoutes, reinterpret_cast<uintptr_t>(entry));
            utlFreeListPut(&entries_f, entry);
            ospfRouteFree(route);
            return 0;
        }
    }
    return 1;
}

void ospfBorderRoutesAreaClear(ospfAreaT *area) { listEmpty_f(area->bdrRoutes); }

void ospfBorderRoutesVertexForget(const ospfAreaT *area)
{
    for (utlListT list : {area->bdrRoutes, ospfAsbrRoutes_g}) {
        utlListIterT walk;
        if (list == nullptr || utlListIterInit(&walk, list) != 0)
            continue;
        while (uintptr_t item = utlListIterNext(&walk)) {
            ospfRouteExtT *ext = ospfRouteExtOf(reinterpret_cast<ospfAreaBdrRouteT *>(item)->route);
            if (ext != nullptr && ext->areaId == area->cfg.areaId)
                ext->vertex = nullptr;
        }
    }
}

uint32_t ospfBorderRoutesWalk(ospfRouteFnT fn, uintptr_t argument)
{
    // A snapshot first: fn may take the route it is given off its list.
    std::vector<ipRouteT *> routes;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        utlListIterT walk;
        if (area->bdrRoutes == nullptr || utlListIterInit(&walk, area->bdrRoutes) != 0)
            continue;
        while (uintptr_t item = utlListIterNext(&walk)) {
            ipRouteT *route = reinterpret_cast<ospfAreaBdrRouteT *>(item)->route;
            if (route != nullptr)
                routes.push_back(route);
        }
    }
    utlListIterT walk;
    if (ospfAsbrRoutes_g != nullptr && utlListIterInit(&walk, ospfAsbrRoutes_g) == 0) {
        while (uintptr_t item = utlListIterNext(&walk)) {
            ipRouteT *route = reinterpret_cast<ospfAreaBdrRouteT *>(item)->route;
            if (route != nullptr)
                routes.push_back(route);
        }
    }
    uint32_t sum = 0;
    for (ipRouteT *route : routes)
        sum += fn(route, argument);
    return sum;
}
