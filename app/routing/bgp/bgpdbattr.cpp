// Path attribute sets: taking temporaries, interning (parts first) and
// releasing.
#include "bgpdbint.h"
#include "bgpint.h"

namespace {

void clusterListDestroy_f(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListStateGet(list) == UTL_LIST_STATE_ITEMS)
        utlListRemoveFirst(list);
    utlListDestroy(list);
}

}  // namespace

void bgpDbPathAttribFree(bgpPathAttribT *attrib)
{
    bgpDbAsSegListPut(attrib->asPathList);
    bgpDbCommunityListPut(attrib->communityList);
    bgpDbUnknownAttribListPut(attrib->unknownList);
    clusterListDestroy_f(attrib->clusterList);
    utlFreeListPut(&bgpDbFree_g.pathAttrib, attrib);
}

bgpPathAttribT *bgpDbPathAttribGet()
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPathAttribGet:\r\n");
    return static_cast<bgpPathAttribT *>(utlFreeListGetZeroed(&bgpDbFree_g.pathAttrib));
}

bgpPathAttribT *bgpDbPathAttribCommit(bgpPathAttribT *attrib)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPathAttribCommit: pathAttribPt %x\r\n", bgpTracePointer(attrib), 8u);
    if (attrib == nullptr)
        return nullptr;
    if (attrib->refCount != 0) {
        ++attrib->refCount;
        return attrib;
    }
    // The set's identity is made of its parts' references.
    attrib->asPathList = bgpDbAsSegListCommit(attrib->asPathList);
    attrib->communityList = bgpDbCommunityListCommit(attrib->communityList);
    attrib->unknownList = bgpDbUnknownAttribListCommit(attrib->unknownList);
    const auto key = reinterpret_cast<uintptr_t>(attrib);
    auto *found = reinterpret_cast<bgpPathAttribT *>(utlSkipListFind(bgpDbTables_g.pathAttribDb, key));
    if (found != nullptr) {
        ++found->refCount;
        bgpDbPathAttribPut(attrib);
        return found;
    }
    attrib->refCount = 1;
    if (utlSkipListAdd(bgpDbTables_g.pathAttribDb, key) != 0) {
        bgpDbPathAttribFree(attrib);
        return nullptr;
    }
    return attrib;
}

void bgpDbPathAttribPut(bgpPathAttribT *attrib)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbPathAttribPut: pathAttribPt %x\r\n", bgpTracePointer(attrib), 8u);
    if (attrib == nullptr)
        return;
    if (attrib->refCount > 1) {
        --attrib->refCount;
        return;
    }
    if (attrib->refCount == 1) {
        // A freed set may be a key of the route-map cache; its address may
        // come back as another set.
        bgpRibRouteMapCacheFlush();
        const auto key = reinterpret_cast<uintptr_t>(attrib);
        if (utlSkipListFind(bgpDbTables_g.pathAttribDb, key) == key)
            utlSkipListDelete(bgpDbTables_g.pathAttribDb, key);
    }
    bgpDbPathAttribFree(attrib);
}
