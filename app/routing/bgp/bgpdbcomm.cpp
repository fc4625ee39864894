// Community lists: taking temporaries, adding values, interning and releasing.
#include "bgpdbint.h"
#include "bgpint.h"

namespace {

uint32_t communityListMatch_f(uintptr_t key, uintptr_t item)
{
    return bgpDbCommunityListCompare(reinterpret_cast<const bgpCommunityListT *>(key),
                                     reinterpret_cast<const bgpCommunityListT *>(item)) == 0
               ? UTL_LIST_MATCH
               : 0;
}

void communityListFree_f(bgpCommunityListT *list)
{
    while (utlListStateGet(list->communities) == UTL_LIST_STATE_ITEMS)
        utlListRemoveFirst(list->communities);
    utlListDestroy(list->communities);
    utlFreeListPut(&bgpDbFree_g.communityList, list);
}

}  // namespace

bgpCommunityListT *bgpDbCommunityListGet()
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbCommunityListGet:\r\n");
    auto *list = static_cast<bgpCommunityListT *>(utlFreeListGetZeroed(&bgpDbFree_g.communityList));
    if (list == nullptr)
        return nullptr;
    list->communities = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    if (list->communities == nullptr) {
        utlFreeListPut(&bgpDbFree_g.communityList, list);
        return nullptr;
    }
    return list;
}

uint32_t bgpDbCommunityAdd(bgpCommunityListT *list, uint32_t value)
{
    if (list == nullptr || list->refCount != 0)
        return 1;
    return utlListAdd(list->communities, value);
}

bgpCommunityListT *bgpDbCommunityListCommit(bgpCommunityListT *list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbCommunityListCommit: commListPt %x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return nullptr;
    if (list->refCount != 0) {
        ++list->refCount;
        return list;
    }
    auto *found = reinterpret_cast<bgpCommunityListT *>(
        utlListFindByFunc(bgpDbTables_g.communityListDb, reinterpret_cast<uintptr_t>(list), communityListMatch_f));
    if (found != nullptr) {
        bgpDbCommunityListPut(list);
        ++found->refCount;
        return found;
    }
    list->refCount = 1;
    utlListAdd(bgpDbTables_g.communityListDb, reinterpret_cast<uintptr_t>(list));
    return list;
}

void bgpDbCommunityListPut(bgpCommunityListT *list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbCommunityListPut: commListPt=%x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return;
    if (list->refCount > 1) {
        --list->refCount;
        return;
    }
    if (list->refCount == 1) {
        // Only the table's own entry leaves; a list not found there is kept.
        const auto key = reinterpret_cast<uintptr_t>(list);
        if (utlListFindByFunc(bgpDbTables_g.communityListDb, key, communityListMatch_f) != key)
            return;
        utlListRemoveCurrent(bgpDbTables_g.communityListDb);
    }
    communityListFree_f(list);
}
