// The aggregate list: records of module 103's free list in a sorted list,
// ascending by address then mask, and the operations the aggregate commands
// call. A record joins the list before the RIB looks for its contributors and
// leaves it before the RIB withdraws it: the command thread's walks give the
// main loop turns, and route selection there acts on every listed aggregate,
// so a record being added must already be seen, and one being deleted must
// no longer be, or selection would bring it back.
#include <cstring>

#include "bgpaggr.h"
#include "utlfree.h"

utlListT bgpAggregateList_g = nullptr;

namespace {

utlFreeListT aggregateFree_f{};

// The list's key: a record with the address and mask looked for.
uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const bgpAggregateT *>(key);
    const auto *b = reinterpret_cast<const bgpAggregateT *>(item);
    return bgpPrefixOrder(a->address, a->mask, b->address, b->mask);
}

uint32_t match_f(uintptr_t key, uintptr_t item)
{
    return order_f(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 0;
}

// Leading one bits of the mask: 32 less the place of its lowest set bit.
uint32_t prefixLength_f(uint32_t mask)
{
    if (mask == 0)
        return 0;
    uint32_t length = 32;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        --length;
    }
    return length;
}

void routeMapCopy_f(bgpAggregateT *aggregate, const char *routeMap)
{
    std::memset(aggregate->routeMap, 0, sizeof aggregate->routeMap);
    if (routeMap != nullptr)
        std::strncpy(aggregate->routeMap, routeMap, sizeof aggregate->routeMap - 1);
}

}  // namespace

void bgpAggregateInit()
{
    if (aggregateFree_f.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&aggregateFree_f, sizeof(bgpAggregateT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &aggregateFree_f);
    }
    if (utlListStateGet(bgpAggregateList_g) == UTL_LIST_STATE_INVALID)
        bgpAggregateList_g = utlListCreate(UTL_LIST_SORTED, match_f, order_f);
    while (uintptr_t item = utlListRemoveFirst(bgpAggregateList_g))
        utlFreeListPut(&aggregateFree_f, reinterpret_cast<void *>(item));
    bgpGlobal_g.aggregateCount = 0;
}

uint32_t bgpAggregateEach(bgpAggregateFnT function, uintptr_t argument)
{
    utlListIterT iterator{};
    if (utlListStateGet(bgpAggregateList_g) != UTL_LIST_STATE_ITEMS ||
        utlListIterInit(&iterator, bgpAggregateList_g) != 0)
        return 0;
    while (utlListIterValid(&iterator)) {
        if (const uint32_t result = function(reinterpret_cast<bgpAggregateT *>(utlListIterGet(&iterator)), argument))
            return result;
    }
    return 0;
}

bgpAggregateT *bgpAggregateFind(uint32_t address, uint32_t mask)
{
    if (utlListStateGet(bgpAggregateList_g) != UTL_LIST_STATE_ITEMS)
        return nullptr;
    bgpAggregateT key{};
    key.address = address;
    key.mask = mask;
    return reinterpret_cast<bgpAggregateT *>(utlListFindMatch(bgpAggregateList_g, reinterpret_cast<uintptr_t>(&key)));
}

uint32_t bgpAggregateCovers(const bgpAggregateT *aggregate, const bgpRibNodeT *node)
{
    return (node->address & aggregate->mask) == aggregate->address && node->length >= aggregate->prefixLength ? 1 : 0;
}

uint32_t bgpMainAggregateAdd(uint32_t address, uint32_t mask, uint32_t summary, const char *routeMap)
{
    if (bgpAggregateFind(address, mask) != nullptr)
        return BGP_AGGREGATE_EXISTS;
    auto *aggregate = static_cast<bgpAggregateT *>(utlFreeListGetZeroed(&aggregateFree_f));
    aggregate->address = address & mask;
    aggregate->mask = mask;
    aggregate->prefixLength = prefixLength_f(mask);
    aggregate->flags = summary != 0 ? BGP_AGGREGATE_SUMMARY : 0;
    routeMapCopy_f(aggregate, routeMap);
    utlListSortedAdd(bgpAggregateList_g, reinterpret_cast<uintptr_t>(aggregate));
    ++bgpGlobal_g.aggregateCount;
    bgpRibAggregateCmdAdd(aggregate, BGP_RIB_WALK_DISPLAY);
    return BGP_AGGREGATE_DONE;
}

uint32_t bgpMainAggregateDelete(uint32_t address, uint32_t mask)
{
    bgpAggregateT *aggregate = bgpAggregateFind(address, mask);
    if (aggregate == nullptr)
        return BGP_AGGREGATE_NOT_FOUND;
    utlListFindRemove(bgpAggregateList_g, reinterpret_cast<uintptr_t>(aggregate));
    --bgpGlobal_g.aggregateCount;
    bgpRibAggregateCmdDelete(aggregate, BGP_RIB_WALK_DISPLAY);
    utlFreeListPut(&aggregateFree_f, aggregate);
    return BGP_AGGREGATE_DONE;
}

uint32_t bgpMainAggregateSet(uint32_t address, uint32_t mask, uint32_t summary, const char *routeMap, uint32_t what)
{
    bgpAggregateT *aggregate = bgpAggregateFind(address, mask);
    if (aggregate == nullptr)
        return BGP_AGGREGATE_NOT_FOUND;
    if ((what & BGP_AGGREGATE_CHANGE_SUMMARY) != 0) {
        const bool was = (aggregate->flags & BGP_AGGREGATE_SUMMARY) != 0;
        if (summary != 0 && !was) {
            aggregate->flags |= BGP_AGGREGATE_SUMMARY;
            bgpRibAggregateCmdSetSummary(aggregate, BGP_RIB_WALK_DISPLAY);
        } else if (summary == 0 && was) {
            aggregate->flags &= ~BGP_AGGREGATE_SUMMARY;
            bgpRibAggregateCmdSetSummary(aggregate, BGP_RIB_WALK_DISPLAY);
        }
    }
    if ((what & BGP_AGGREGATE_CHANGE_ROUTE_MAP) != 0) {
        routeMapCopy_f(aggregate, routeMap);
        bgpRibAggregateAttribRefresh(aggregate);
    }
    return BGP_AGGREGATE_DONE;
}

uint32_t bgpAggregateRouteMapUsed(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    auto names = [](bgpAggregateT *aggregate, uintptr_t argument) -> uint32_t {
        const auto *wanted = reinterpret_cast<const char *>(argument);
        return std::strncmp(aggregate->routeMap, wanted, sizeof aggregate->routeMap) == 0 ? 1 : 0;
    };
    return bgpAggregateEach(names, reinterpret_cast<uintptr_t>(name));
}
