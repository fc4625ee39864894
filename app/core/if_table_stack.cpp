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

}  // namespace

ifStackEntryT *ifStackAdd(uint32_t higher, uint32_t lower)
{
    ifRecordT *upper = ifRecordGet(higher);
    ifRecordT *under = ifRecordGet(lower);
    if (upper == nullptr || under == nullptr)
        return nullptr;
    auto *entry = static_cast<ifStackEntryT *>(utlFreeListGet(&ifStackFreeList_g));
    *entry = {higher, lower, 1, 1};
    utlListAdd(upper->higherLayers, reinterpret_cast<uintptr_t>(entry));
    utlListAdd(under->lowerLayers, reinterpret_cast<uintptr_t>(entry));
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
    // before it goes back to the free list.
    while (record->higherLayers != nullptr && utlListCountGet(record->higherLayers) != 0) {
        const auto *entry =
            reinterpret_cast<const ifStackEntryT *>(utlListGetFirst(record->higherLayers));
        ifStackRemove(entry->higher, entry->lower);
    }
    while (record->lowerLayers != nullptr && utlListCountGet(record->lowerLayers) != 0) {
        const auto *entry =
            reinterpret_cast<const ifStackEntryT *>(utlListGetFirst(record->lowerLayers));
        ifStackRemove(entry->higher, entry->lower);
    }
    if (record->higherLayers != nullptr)
        utlListDestroy(record->higherLayers);
    if (record->lowerLayers != nullptr)
        utlListDestroy(record->lowerLayers);
    record->higherLayers = nullptr;
    record->lowerLayers = nullptr;
}
