// The attribute database's start-up, its free lists and tables, the table
// counts and the memory estimate.
#include "bgp.h"
#include "bgpdbint.h"

bgpDbTablesT bgpDbTables_g{};
bgpDbFreeListsT bgpDbFree_g{};

namespace {

// Memory estimate: bytes per entry, and per segment of a list.
constexpr uint32_t PATH_ATTRIB_BYTES_f = 80;
constexpr uint32_t PREFIX_BYTES_f = 24;
constexpr uint32_t SEG_LIST_BYTES_f = 24;
constexpr uint32_t SEG_LINK_BYTES_f = 16;

void freeListMake_f(utlFreeListT *list, uint32_t unitSize)
{
    utlFreeListCreateBounded(list, unitSize);
    utlFreeListOwnerAttach(BGP_MODULE_ID, list);
}

uint32_t pathAttribSkip_f(uintptr_t a, uintptr_t b)
{
    return bgpDbSkipResult(bgpDbPathAttribCompare(reinterpret_cast<const bgpPathAttribT *>(a),
                                                  reinterpret_cast<const bgpPathAttribT *>(b)));
}

uint32_t asSegSkip_f(uintptr_t a, uintptr_t b)
{
    return bgpDbSkipResult(
        bgpDbAsSegCompare(reinterpret_cast<const bgpAsPathSegT *>(a), reinterpret_cast<const bgpAsPathSegT *>(b)));
}

uint32_t asSegListSkip_f(uintptr_t a, uintptr_t b)
{
    return bgpDbSkipResult(bgpDbMemberListCompare(reinterpret_cast<const bgpAsPathSegListT *>(a)->segments,
                                                  reinterpret_cast<const bgpAsPathSegListT *>(b)->segments));
}

uint32_t communityListOrder_f(uintptr_t key, uintptr_t item)
{
    return bgpDbListResult(bgpDbCommunityListCompare(reinterpret_cast<const bgpCommunityListT *>(key),
                                                     reinterpret_cast<const bgpCommunityListT *>(item)));
}

uint32_t unknownAttribOrder_f(uintptr_t key, uintptr_t item)
{
    return bgpDbListResult(bgpDbUnknownAttribCompare(reinterpret_cast<const bgpUnknownAttribT *>(key),
                                                     reinterpret_cast<const bgpUnknownAttribT *>(item)));
}

uint32_t unknownListOrder_f(uintptr_t key, uintptr_t item)
{
    return bgpDbListResult(bgpDbMemberListCompare(reinterpret_cast<const bgpUnknownAttribListT *>(key)->attribs,
                                                  reinterpret_cast<const bgpUnknownAttribListT *>(item)->attribs));
}

uint32_t prefixOrder_f(uintptr_t key, uintptr_t item)
{
    return bgpDbListResult(
        bgpDbPrefixCompare(reinterpret_cast<const bgpPrefixT *>(key), reinterpret_cast<const bgpPrefixT *>(item)));
}

uint32_t segListMemory_f(uintptr_t item, uintptr_t argument)
{
    const auto *list = reinterpret_cast<const bgpAsPathSegListT *>(item);
    *reinterpret_cast<uint32_t *>(argument) += SEG_LIST_BYTES_f + SEG_LINK_BYTES_f * utlListCountGet(list->segments);
    return 0;
}

uint32_t segMemory_f(uintptr_t item, uintptr_t argument)
{
    const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(item);
    *reinterpret_cast<uint32_t *>(argument) += segment->allocSize + SEG_LINK_BYTES_f;
    return 0;
}

}  // namespace

void bgpDbInit()
{
    if (bgpDbFree_g.pathAttrib.magic == UTL_FREE_MAGIC)
        return;
    freeListMake_f(&bgpDbFree_g.segShort, BGP_AS_SEG_SHORT_BYTES);
    freeListMake_f(&bgpDbFree_g.segMedium, BGP_AS_SEG_MEDIUM_BYTES);
    freeListMake_f(&bgpDbFree_g.segLong, BGP_AS_SEG_LONG_BYTES);
    freeListMake_f(&bgpDbFree_g.pathAttrib, sizeof(bgpPathAttribT));
    freeListMake_f(&bgpDbFree_g.prefix, sizeof(bgpPrefixT));
    freeListMake_f(&bgpDbFree_g.segList, sizeof(bgpAsPathSegListT));
    freeListMake_f(&bgpDbFree_g.unknownList, sizeof(bgpUnknownAttribListT));
    freeListMake_f(&bgpDbFree_g.unknownAttrib, BGP_UNKNOWN_ATTRIB_BYTES);
    freeListMake_f(&bgpDbFree_g.communityList, sizeof(bgpCommunityListT));
    bgpDbTables_g.pathAttribDb = utlSkipListCreate(pathAttribSkip_f);
    bgpDbTables_g.asPathSegDb = utlSkipListCreate(asSegSkip_f);
    bgpDbTables_g.asSegListDb = utlSkipListCreate(asSegListSkip_f);
    bgpDbTables_g.communityListDb = utlListCreate(UTL_LIST_SORTED, nullptr, communityListOrder_f);
    bgpDbTables_g.unknownAttribDb = utlListCreate(UTL_LIST_SORTED, nullptr, unknownAttribOrder_f);
    bgpDbTables_g.unknownAttribListDb = utlListCreate(UTL_LIST_SORTED, nullptr, unknownListOrder_f);
    bgpDbTables_g.prefixDb = utlListCreate(UTL_LIST_SORTED, nullptr, prefixOrder_f);
}

uint32_t bgpDbSkipResult(int32_t order)
{
    if (order < 0)
        return UTL_SKIP_BEFORE;
    return order > 0 ? UTL_SKIP_AFTER : UTL_SKIP_EQUAL;
}

uint32_t bgpDbListResult(int32_t order)
{
    if (order < 0)
        return UTL_LIST_ORDER_BEFORE;
    return order > 0 ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_EQUAL;
}

void bgpDbCountsGet(bgpDbCountsT *counts)
{
    counts->asPathSeg = utlSkipListCount(bgpDbTables_g.asPathSegDb);
    counts->asSegList = utlSkipListCount(bgpDbTables_g.asSegListDb);
    counts->pathAttrib = utlSkipListCount(bgpDbTables_g.pathAttribDb);
    counts->prefix = utlListCountGet(bgpDbTables_g.prefixDb);
    counts->unknownAttrib = utlListCountGet(bgpDbTables_g.unknownAttribDb);
    counts->unknownAttribList = utlListCountGet(bgpDbTables_g.unknownAttribListDb);
    counts->communityList = utlListCountGet(bgpDbTables_g.communityListDb);
}

uint32_t bgpDbMemoryGet()
{
    uint32_t bytes = PATH_ATTRIB_BYTES_f * utlSkipListCount(bgpDbTables_g.pathAttribDb) +
                     PREFIX_BYTES_f * utlListCountGet(bgpDbTables_g.prefixDb);
    utlSkipListTraverse(bgpDbTables_g.asSegListDb, segListMemory_f, reinterpret_cast<uintptr_t>(&bytes));
    utlSkipListTraverse(bgpDbTables_g.asPathSegDb, segMemory_f, reinterpret_cast<uintptr_t>(&bytes));
    return bytes;
}
