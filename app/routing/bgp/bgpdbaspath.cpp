// AS-path segments and segment lists: taking temporaries, adding AS numbers,
// interning and releasing.
#include <cstddef>

#include "bgpdbint.h"
#include "bgpint.h"

namespace {

utlFreeListT *segFreeList_f(uint16_t allocSize)
{
    switch (allocSize) {
    case BGP_AS_SEG_SHORT_BYTES:
        return &bgpDbFree_g.segShort;
    case BGP_AS_SEG_MEDIUM_BYTES:
        return &bgpDbFree_g.segMedium;
    case BGP_AS_SEG_LONG_BYTES:
        return &bgpDbFree_g.segLong;
    default:
        return nullptr;
    }
}

// AS numbers the segment's buffer holds.
uint32_t segCapacity_f(const bgpAsPathSegT *segment)
{
    const uint32_t room = (segment->allocSize - offsetof(bgpAsPathSegT, asNumbers)) / sizeof(uint16_t);
    return room < BGP_AS_SEGMENT_MAX ? room : BGP_AS_SEGMENT_MAX;
}

// Takes the record out of its skip list when the list holds this very record.
template <typename T> void skipRemove_f(utlSkipListT *table, T *record)
{
    const auto key = reinterpret_cast<uintptr_t>(record);
    if (utlSkipListFind(table, key) == key)
        utlSkipListDelete(table, key);
}

void segFree_f(bgpAsPathSegT *segment)
{
    utlFreeListT *list = segFreeList_f(segment->allocSize);
    if (list != nullptr)
        utlFreeListPut(list, segment);
}

void segListFree_f(bgpAsPathSegListT *list)
{
    while (utlListStateGet(list->segments) == UTL_LIST_STATE_ITEMS)
        bgpDbAsSegPut(reinterpret_cast<bgpAsPathSegT *>(utlListRemoveFirst(list->segments)));
    utlListDestroy(list->segments);
    utlFreeListPut(&bgpDbFree_g.segList, list);
}

}  // namespace

bgpAsPathSegT *bgpDbAsSegGet(uint32_t numAs)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbAsSegGet: numAs %u\r\n", numAs);
    if (numAs > BGP_AS_SEGMENT_MAX)
        return nullptr;
    uint16_t allocSize = BGP_AS_SEG_LONG_BYTES;
    if (numAs <= BGP_AS_SEG_SHORT_MAX)
        allocSize = BGP_AS_SEG_SHORT_BYTES;
    else if (numAs <= BGP_AS_SEG_MEDIUM_MAX)
        allocSize = BGP_AS_SEG_MEDIUM_BYTES;
    auto *segment = static_cast<bgpAsPathSegT *>(utlFreeListGetZeroed(segFreeList_f(allocSize)));
    if (segment == nullptr)
        return nullptr;
    segment->allocSize = allocSize;
    return segment;
}

uint32_t bgpDbAsSegAsAdd(bgpAsPathSegT *segment, uint16_t as)
{
    // A committed segment is shared and never changes; a full one has no room.
    if (segment == nullptr || segment->refCount != 0 || segment->numAs >= segCapacity_f(segment))
        return 1;
    uint32_t place = segment->numAs;
    if (segment->segType == BGP_AS_SET || segment->segType == BGP_AS_CONFED_SET) {
        place = 0;
        while (place < segment->numAs && segment->asNumbers[place] < as)
            ++place;
    }
    for (uint32_t i = segment->numAs; i > place; --i)
        segment->asNumbers[i] = segment->asNumbers[i - 1];
    segment->asNumbers[place] = as;
    ++segment->numAs;
    if (as >= BGP_AS_PRIVATE_FIRST)
        ++segment->privateAsCount;
    return 0;
}

bgpAsPathSegT *bgpDbAsSegCommit(bgpAsPathSegT *segment)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbAsSegCommit: asPathSegPt %x\r\n", bgpTracePointer(segment), 8u);
    if (segment == nullptr)
        return nullptr;
    if (segment->refCount != 0) {
        ++segment->refCount;
        return segment;
    }
    auto *found = reinterpret_cast<bgpAsPathSegT *>(
        utlSkipListFind(bgpDbTables_g.asPathSegDb, reinterpret_cast<uintptr_t>(segment)));
    if (found != nullptr) {
        bgpDbAsSegPut(segment);
        ++found->refCount;
        return found;
    }
    segment->refCount = 1;
    // A refused insert leaves the segment committed but unshared.
    utlSkipListAdd(bgpDbTables_g.asPathSegDb, reinterpret_cast<uintptr_t>(segment));
    return segment;
}

void bgpDbAsSegPut(bgpAsPathSegT *segment)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbAsSegPut: asPathSegPt %x\r\n", bgpTracePointer(segment), 8u);
    if (segment == nullptr)
        return;
    if (segment->refCount > 1) {
        --segment->refCount;
        return;
    }
    if (segment->refCount == 1)
        skipRemove_f(bgpDbTables_g.asPathSegDb, segment);
    segFree_f(segment);
}

bgpAsPathSegListT *bgpDbAsSegListGet()
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbAsSegListGet:\r\n");
    auto *list = static_cast<bgpAsPathSegListT *>(utlFreeListGetZeroed(&bgpDbFree_g.segList));
    if (list == nullptr)
        return nullptr;
    list->segments = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    if (list->segments == nullptr) {
        utlFreeListPut(&bgpDbFree_g.segList, list);
        return nullptr;
    }
    return list;
}

bgpAsPathSegListT *bgpDbAsSegListCommit(bgpAsPathSegListT *list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbAsSegListCommit: asPathSegListPt %x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return nullptr;
    if (list->refCount != 0) {
        ++list->refCount;
        return list;
    }
    // The members first: the list's identity is made of theirs.
    for (uintptr_t item = utlListGetFirst(list->segments); item != 0; item = utlListGetNext(list->segments)) {
        auto *segment = reinterpret_cast<bgpAsPathSegT *>(item);
        bgpAsPathSegT *committed = bgpDbAsSegCommit(segment);
        if (committed != segment)
            utlListCurrentReplace(list->segments, reinterpret_cast<uintptr_t>(committed));
    }
    auto *found = reinterpret_cast<bgpAsPathSegListT *>(
        utlSkipListFind(bgpDbTables_g.asSegListDb, reinterpret_cast<uintptr_t>(list)));
    if (found != nullptr) {
        bgpDbAsSegListPut(list);
        ++found->refCount;
        return found;
    }
    list->refCount = 1;
    utlSkipListAdd(bgpDbTables_g.asSegListDb, reinterpret_cast<uintptr_t>(list));
    return list;
}

void bgpDbAsSegListPut(bgpAsPathSegListT *list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbAsSegListPut: asPathSegListPt=%x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return;
    if (list->refCount > 1) {
        --list->refCount;
        return;
    }
    if (list->refCount == 1)
        skipRemove_f(bgpDbTables_g.asSegListDb, list);
    segListFree_f(list);
}
