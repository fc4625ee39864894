// Unrecognised attributes and their lists: taking temporaries, interning
// and releasing.
#include "bgpdbint.h"
#include "bgpint.h"

namespace {

// Bytes of an unknown attribute's buffer besides its value.
constexpr uint32_t UNKNOWN_HEAD_BYTES_f = 12;

uint32_t unknownAttribMatch_f(uintptr_t key, uintptr_t item)
{
    return bgpDbUnknownAttribCompare(reinterpret_cast<const bgpUnknownAttribT *>(key),
                                     reinterpret_cast<const bgpUnknownAttribT *>(item)) == 0
               ? UTL_LIST_MATCH
               : 0;
}

uint32_t unknownListMatch_f(uintptr_t key, uintptr_t item)
{
    return bgpDbMemberListCompare(reinterpret_cast<const bgpUnknownAttribListT *>(key)->attribs,
                                  reinterpret_cast<const bgpUnknownAttribListT *>(item)->attribs) == 0
               ? UTL_LIST_MATCH
               : 0;
}

// Members of a list by their type code alone.
uint32_t typeOrder_f(uintptr_t key, uintptr_t item)
{
    return bgpDbListResult(bgpDbNumberCompare(reinterpret_cast<const bgpUnknownAttribT *>(key)->attrType,
                                              reinterpret_cast<const bgpUnknownAttribT *>(item)->attrType));
}

uint32_t typeMatch_f(uintptr_t key, uintptr_t item)
{
    return typeOrder_f(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 0;
}

// Takes the table's own entry out: 1 when it was there, else 0.
uint32_t tableRemove_f(utlListT table, uintptr_t record, utlListMatchFnT match)
{
    if (utlListFindByFunc(table, record, match) != record)
        return 0;
    utlListRemoveCurrent(table);
    return 1;
}

void unknownListFree_f(bgpUnknownAttribListT *list)
{
    while (utlListStateGet(list->attribs) == UTL_LIST_STATE_ITEMS)
        bgpDbUnknownAttribPut(reinterpret_cast<bgpUnknownAttribT *>(utlListRemoveFirst(list->attribs)));
    utlListDestroy(list->attribs);
    utlFreeListPut(&bgpDbFree_g.unknownList, list);
}

}  // namespace

bgpUnknownAttribT *bgpDbUnknownAttribGet(uint16_t length)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbUnknownAttribGet: length %u\r\n", uint32_t{length});
    if (length + UNKNOWN_HEAD_BYTES_f > BGP_UNKNOWN_ATTRIB_BYTES)
        return nullptr;
    auto *attrib = static_cast<bgpUnknownAttribT *>(utlFreeListGetZeroed(&bgpDbFree_g.unknownAttrib));
    if (attrib == nullptr)
        return nullptr;
    attrib->allocSize = BGP_UNKNOWN_ATTRIB_BYTES;
    return attrib;
}

bgpUnknownAttribT *bgpDbUnknownAttribCommit(bgpUnknownAttribT *attrib)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbUnknownAttribCommit: unknownAttribPt %x\r\n", bgpTracePointer(attrib), 8u);
    if (attrib == nullptr)
        return nullptr;
    if (attrib->refCount != 0) {
        ++attrib->refCount;
        return attrib;
    }
    auto *found = reinterpret_cast<bgpUnknownAttribT *>(
        utlListFindByFunc(bgpDbTables_g.unknownAttribDb, reinterpret_cast<uintptr_t>(attrib), unknownAttribMatch_f));
    if (found != nullptr) {
        bgpDbUnknownAttribPut(attrib);
        ++found->refCount;
        return found;
    }
    attrib->refCount = 1;
    utlListAdd(bgpDbTables_g.unknownAttribDb, reinterpret_cast<uintptr_t>(attrib));
    return attrib;
}

void bgpDbUnknownAttribPut(bgpUnknownAttribT *attrib)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbUnknownAttribPut: unknownAttribPt %x\r\n", bgpTracePointer(attrib), 8u);
    if (attrib == nullptr)
        return;
    if (attrib->refCount > 1) {
        --attrib->refCount;
        return;
    }
    if (attrib->refCount == 1 &&
        tableRemove_f(bgpDbTables_g.unknownAttribDb, reinterpret_cast<uintptr_t>(attrib), unknownAttribMatch_f) == 0)
        return;
    if (attrib->allocSize == BGP_UNKNOWN_ATTRIB_BYTES)
        utlFreeListPut(&bgpDbFree_g.unknownAttrib, attrib);
}

bgpUnknownAttribListT *bgpDbUnknownAttribListGet()
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbUnknownAttribListGet:\r\n");
    auto *list = static_cast<bgpUnknownAttribListT *>(utlFreeListGetZeroed(&bgpDbFree_g.unknownList));
    if (list == nullptr)
        return nullptr;
    list->attribs = utlListCreate(UTL_LIST_SORTED, typeMatch_f, typeOrder_f);
    if (list->attribs == nullptr) {
        utlFreeListPut(&bgpDbFree_g.unknownList, list);
        return nullptr;
    }
    return list;
}

uint32_t bgpDbUnknownAttribAdd(bgpUnknownAttribListT *list, bgpUnknownAttribT *attrib)
{
    if (list == nullptr || attrib == nullptr || list->refCount != 0)
        return 1;
    if (utlListFindMatch(list->attribs, reinterpret_cast<uintptr_t>(attrib)) != 0)
        return 1;
    return utlListAdd(list->attribs, reinterpret_cast<uintptr_t>(attrib));
}

bgpUnknownAttribListT *bgpDbUnknownAttribListCommit(bgpUnknownAttribListT *list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbUnknownAttribListCommit: unknownAttribListPt %x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return nullptr;
    if (list->refCount != 0) {
        ++list->refCount;
        return list;
    }
    // An equal committed member has the same type code, so it takes the
    // member's place without moving.
    for (uintptr_t item = utlListGetFirst(list->attribs); item != 0; item = utlListGetNext(list->attribs)) {
        auto *attrib = reinterpret_cast<bgpUnknownAttribT *>(item);
        bgpUnknownAttribT *committed = bgpDbUnknownAttribCommit(attrib);
        if (committed != attrib)
            utlListCurrentReplace(list->attribs, reinterpret_cast<uintptr_t>(committed));
    }
    auto *found = reinterpret_cast<bgpUnknownAttribListT *>(
        utlListFindByFunc(bgpDbTables_g.unknownAttribListDb, reinterpret_cast<uintptr_t>(list), unknownListMatch_f));
    if (found != nullptr) {
        bgpDbUnknownAttribListPut(list);
        ++found->refCount;
        return found;
    }
    list->refCount = 1;
    utlListAdd(bgpDbTables_g.unknownAttribListDb, reinterpret_cast<uintptr_t>(list));
    return list;
}

void bgpDbUnknownAttribListPut(bgpUnknownAttribListT *list)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpDbUnknownAttribListPut: unknownAttribListPt=%x\r\n", bgpTracePointer(list), 8u);
    if (list == nullptr)
        return;
    if (list->refCount > 1) {
        --list->refCount;
        return;
    }
    if (list->refCount == 1 &&
        tableRemove_f(bgpDbTables_g.unknownAttribListDb, reinterpret_cast<uintptr_t>(list), unknownListMatch_f) == 0)
        return;
    unknownListFree_f(list);
}
