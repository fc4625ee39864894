// The interface stack: entries that say which interface runs over which,
// kept in both interfaces' lists ordered by (higher, lower).
#include "if_table.h"
#include "if_table_int.h"

namespace {

uint32_t stackMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ifStackEntryT *>(key);
    const auto *b = reinterpret_cast<const ifStackEntryT *>(item);
    return a->higher == b->higher && a->lower == b->lower ? UTL_LIST_MATCH : 0;
}

// Removes the entry matching (higher, lower) from a list; the removed entry or nullptr.
ifStackEntryT *listRemove_f(utlListT list, uint32_t higher, uint32_t lower)
{
    if (list == nullptr)
        return nullptr;
    const ifStackEntryT key{higher, lower, 0, 0};
    if (utlListFindByFunc(list, reinterpret_cast<uintptr_t>(&key), stackMatch_f) == 0)
        return nullptr;
    return reinterpret_cast<ifStackEntryT *>(utlListRemoveCurrent(list));
}

uint32_t higherRenew_f(uintptr_t item, uintptr_t ifIndex)
{
    reinterpret_cast<ifStackEntryT *>(item)->higher = static_cast<uint32_t>(ifIndex);
    return 0;
}

uint32_t lowerRenew_f(uintptr_t item, uintptr_t ifIndex)
{
    reinterpret_cast<ifStackEntryT *>(item)->lower = static_cast<uint32_t>(ifIndex);
    return 0;
}

}  // namespace

ifStackEntryT *ifStackAdd(uint32_t higher, uint32_t lower)
{
    ifRecordT *upper = ifRecordGet(higher);
    ifRecordT *under = ifRecordGet(lower);
    if (upper == nullptr || under == nullptr)
        return nullptr;
    // A pair already stacked keeps its one entry: two entries of the same
    // pair could be taken out of the two lists crosswise and freed while
    // still listed.
    const ifStackEntryT key{higher, lower, 0, 0};
    const uintptr_t held =
        utlListFindByFunc(upper->higherLayers, reinterpret_cast<uintptr_t>(&key), stackMatch_f);
    if (held != 0)
        return reinterpret_cast<ifStackEntryT *>(held);
    auto *entry = static_cast<ifStackEntryT *>(utlFreeListGet(&ifStackFreeList_g));
    if (entry == nullptr)
        return nullptr;
    *entry = {higher, lower, 1, 1};
    const auto item = reinterpret_cast<uintptr_t>(entry);
    if (utlListAdd(upper->higherLayers, item) != 0) {
        utlFreeListPut(&ifStackFreeList_g, entry);
        return nullptr;
    }
    // An entry must sit in both lists or in neither.
    if (utlListAdd(under->lowerLayers, item) != 0) {
        utlListFindRemove(upper->higherLayers, item);
        utlFreeListPut(&ifStackFreeList_g, entry);
        return nullptr;
    }
    return entry;
}

void ifStackRemove(uint32_t higher, uint32_t lower)
{
    ifRecordT *upper = ifRecordGet(higher);
    ifRecordT *under = ifRecordGet(lower);
    ifStackEntryT *fromHigher =
        upper == nullptr ? nullptr : listRemove_f(upper->higherLayers, higher, lower);
    ifStackEntryT *fromLower =
        under == nullptr ? nullptr : listRemove_f(under->lowerLayers, higher, lower);
    if (fromHigher != nullptr)
        utlFreeListPut(&ifStackFreeList_g, fromHigher);
    if (fromLower != nullptr && fromLower != fromHigher)
        utlFreeListPut(&ifStackFreeList_g, fromLower);
}

void ifStackListsDestroy(ifRecordT *record)
{
    // Each entry also sits in the other interface's list: take it out there
    // before it goes back to the free list. The entry leaves this record's
    // list first, so the loops end whatever the other list holds; an entry
    // not found in the other list (its index no longer names the record
    // that lists it) is not freed while it may still be listed there.
    for (utlListT own : {record->higherLayers, record->lowerLayers}) {
        if (own == nullptr)
            continue;
        while (utlListCountGet(own) != 0) {
            auto *entry = reinterpret_cast<ifStackEntryT *>(utlListRemoveFirst(own));
            if (entry == nullptr)
                break;
            const bool higherSide = own == record->higherLayers;
            ifRecordT *other = ifRecordGet(higherSide ? entry->lower : entry->higher);
            utlListT otherList = nullptr;
            if (other != nullptr)
                otherList = higherSide ? other->lowerLayers : other->higherLayers;
            if (otherList != nullptr &&
                utlListFindRemove(otherList, reinterpret_cast<uintptr_t>(entry)) != 0) {
                utlFreeListPut(&ifStackFreeList_g, entry);
            }
        }
    }
    if (record->higherLayers != nullptr)
        utlListDestroy(record->higherLayers);
    if (record->lowerLayers != nullptr)
        utlListDestroy(record->lowerLayers);
    record->higherLayers = nullptr;
    record->lowerLayers = nullptr;
}

void ifStackIndicesRenew()
{
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        const ifRecordT *record = ifTable[ifIndex];
        if (record == nullptr)
            continue;
        utlListTraverse(record->higherLayers, higherRenew_f, ifIndex);
        utlListTraverse(record->lowerLayers, lowerRenew_f, ifIndex);
    }
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        const ifRecordT *record = ifTable[ifIndex];
        if (record == nullptr)
            continue;
        utlListSort(record->higherLayers);
        utlListSort(record->lowerLayers);
    }
}
