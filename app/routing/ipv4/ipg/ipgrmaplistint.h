// List handling the community lists and the AS-path lists share: entries
// kept by ascending entry number, found and numbered by that number, freed
// back to their free list one by one or all together.
#pragma once

#include <cstdint>

#include "ipgrmaplist.h"
#include "utlfree.h"
#include "utllist.h"

template <typename EntryT>
uint32_t ipRmapListEntryOrder(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const EntryT *>(key);
    const auto *b = reinterpret_cast<const EntryT *>(item);
    if (a->entryNumber > b->entryNumber)
        return UTL_LIST_ORDER_AFTER;
    return a->entryNumber == b->entryNumber ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

template <typename EntryT>
EntryT *ipRmapListEntryFind(utlListT list, uint32_t entryNumber)
{
    utlListIterT iter;
    utlListIterInit(&iter, list);
    while (utlListIterValid(&iter)) {
        auto *entry = reinterpret_cast<EntryT *>(utlListIterGet(&iter));
        if (entry->entryNumber == entryNumber)
            return entry;
    }
    return nullptr;
}

// Entry 0 takes count + 1, or one past the highest number when an entry
// already has count + 1, so that numbers stay unique.
template <typename EntryT>
uint32_t ipRmapListFreeNumber(utlListT list)
{
    const uint32_t next = utlListCountGet(list) + 1;
    if (ipRmapListEntryFind<EntryT>(list, next) == nullptr)
        return next;
    uint32_t highest = 0;
    utlListIterT iter;
    utlListIterInit(&iter, list);
    while (utlListIterValid(&iter))
        highest = reinterpret_cast<const EntryT *>(utlListIterGet(&iter))->entryNumber;
    return highest + 1;
}

inline void ipRmapListEmpty(utlListT list, utlFreeListT *records)
{
    while (uintptr_t item = utlListRemoveFirst(list))
        utlFreeListPut(records, reinterpret_cast<void *>(item));
}

template <typename EntryT>
void ipRmapListsCreate(utlListT (&lists)[IP_RMAP_LISTS])
{
    for (utlListT &list : lists) {
        if (list == nullptr)
            list = utlListCreate(UTL_LIST_SORTED, nullptr, ipRmapListEntryOrder<EntryT>);
    }
}

// Deletes entry N of list L, or every entry when N is 0.
template <typename EntryT>
uint32_t ipRmapListEntryDelete(utlListT (&lists)[IP_RMAP_LISTS], utlFreeListT *records, uint32_t listNumber,
                               uint32_t entryNumber)
{
    if (listNumber < 1 || listNumber > IP_RMAP_LISTS)
        return IP_RMAP_LIST_BAD_LIST;
    utlListT list = lists[listNumber - 1];
    if (entryNumber == 0) {
        if (utlListCountGet(list) == 0)
            return IP_RMAP_LIST_EMPTY;
        ipRmapListEmpty(list, records);
        return IP_RMAP_LIST_OK;
    }
    EntryT *entry = ipRmapListEntryFind<EntryT>(list, entryNumber);
    if (entry == nullptr)
        return IP_RMAP_LIST_NO_ENTRY;
    utlListFindRemove(list, reinterpret_cast<uintptr_t>(entry));
    utlFreeListPut(records, entry);
    return IP_RMAP_LIST_OK;
}

inline void ipRmapListsPurge(utlListT (&lists)[IP_RMAP_LISTS], utlFreeListT *records)
{
    for (utlListT list : lists) {
        if (list != nullptr)
            ipRmapListEmpty(list, records);
    }
}
