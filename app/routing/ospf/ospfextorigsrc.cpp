// The source lists of this router's external LSAs: the routes an AS-external
// or NSSA LSA advertises, the first of them the one it shows; and the match
// of two source routes that the summary-LSAs' lists use too.
#include "ospfext.h"

#include "ipgroute.h"
#include "ospflsdb.h"
#include "ospfredist.h"
#include "ospfroute.h"
#include "utllist.h"

namespace {

uint32_t redistMetricOf(const ipRouteT *route)
{
    const auto *ext = static_cast<const ospfRouteExtT *>(route->ospfInfo);
    return ext != nullptr ? ext->redistMetric : route->metric1;
}

// Reachable first, then lower route preference, then lower redistribution metric.
uint32_t sourceOrder(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipRouteT *>(key);
    const auto *b = reinterpret_cast<const ipRouteT *>(item);
    const uint32_t keys[2][3] = {{a->inactive != 0 ? 1u : 0u, a->preference, redistMetricOf(a)},
                                 {b->inactive != 0 ? 1u : 0u, b->preference, redistMetricOf(b)}};
    for (uint32_t i = 0; i < 3; ++i) {
        if (keys[0][i] != keys[1][i])
            return keys[0][i] > keys[1][i] ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    }
    return UTL_LIST_ORDER_EQUAL;
}

}  // namespace

uint32_t ospfLsaSourceMatch(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipRouteT *>(key);
    const auto *b = reinterpret_cast<const ipRouteT *>(item);
    const bool same = a->dest == b->dest && a->mask == b->mask && a->nextHop == b->nextHop &&
                      a->ipIntIndex == b->ipIntIndex && a->logIntNumber == b->logIntNumber &&
                      a->protocol == b->protocol && a->tos == b->tos;
    return same ? UTL_LIST_MATCH : 0;
}

uint32_t ospfLsaExternalSrcAdd(ospfLsaT *lsa, ipRouteT *route)
{
    if (lsa->sourceList == nullptr) {
        lsa->sourceList = utlListCreate(UTL_LIST_SORTED, ospfLsaSourceMatch, sourceOrder);
        if (lsa->sourceList == nullptr)
            return 0;
    }
    const ipRouteT *before = ospfLsaExternalSrcFirst(lsa);
    // A route offered again is sorted again: its preference or metric may have moved.
    utlListFindRemove(lsa->sourceList, reinterpret_cast<uintptr_t>(route));
    utlListAdd(lsa->sourceList, reinterpret_cast<uintptr_t>(route));
    return before != ospfLsaExternalSrcFirst(lsa) ? 1 : 0;
}

uint32_t ospfLsaExternalSrcDel(ospfLsaT *lsa, ipRouteT *route)
{
    if (lsa->sourceList == nullptr)
        return 0;
    auto *removed = reinterpret_cast<ipRouteT *>(utlListFindRemove(lsa->sourceList, reinterpret_cast<uintptr_t>(route)));
    if (removed == nullptr)
        return 0;
    if (lsa->route == removed)
        lsa->route = nullptr;
    ospfRedistributeCountDecrement(removed->protocol);
    return 1;
}

ipRouteT *ospfLsaExternalSrcFirst(const ospfLsaT *lsa)
{
    if (lsa->sourceList == nullptr)
        return nullptr;
    return reinterpret_cast<ipRouteT *>(utlListGetFirst(lsa->sourceList));
}
