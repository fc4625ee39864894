// The 99 community lists: entries of up to ten communities, added by
// number (an existing number moves it and those after it up by one) and
// deleted one by one or all together.
#include <cstring>

#include "ipgroutemapint.h"

utlListT ipCommunityLists_g[IP_RMAP_LISTS];

namespace {

uint32_t entryOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipCommunityListEntryT *>(key);
    const auto *b = reinterpret_cast<const ipCommunityListEntryT *>(item);
    if (a->entryNumber > b->entryNumber)
        return UTL_LIST_ORDER_AFTER;
    return a->entryNumber == b->entryNumber ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

ipCommunityListEntryT *entryFind_f(utlListT list, uint32_t entryNumber)
{
    utlListIterT iter;
    utlListIterInit(&iter, list);
    while (utlListIterValid(&iter)) {
        auto *entry = reinterpret_cast<ipCommunityListEntryT *>(utlListIterGet(&iter));
        if (entry->entryNumber == entryNumber)
            return entry;
    }
    return nullptr;
}

// Entry 0 takes count + 1, or one past the highest number when an entry
// already has count + 1, so that numbers stay unique.
uint32_t freeNumber_f(utlListT list)
{
    const uint32_t next = utlListCountGet(list) + 1;
    if (entryFind_f(list, next) == nullptr)
        return next;
    uint32_t highest = 0;
    utlListIterT iter;
    utlListIterInit(&iter, list);
    while (utlListIterValid(&iter))
        highest = reinterpret_cast<const ipCommunityListEntryT *>(utlListIterGet(&iter))->entryNumber;
    return highest + 1;
}

// Makes room for entry N: it and every entry after it move up by one.
void numbersRaise_f(utlListT list, uint32_t from)
{
    utlListIterT iter;
    utlListIterInit(&iter, list);
    while (utlListIterValid(&iter)) {
        auto *entry = reinterpret_cast<ipCommunityListEntryT *>(utlListIterGet(&iter));
        if (entry->entryNumber >= from)
            ++entry->entryNumber;
    }
}

void listEmpty_f(utlListT list)
{
    while (uintptr_t item = utlListRemoveFirst(list))
        utlFreeListPut(&ipRouteMapStore_g.communities, reinterpret_cast<void *>(item));
}

}  // namespace

void ipCommunityListsCreate()
{
    for (utlListT &list : ipCommunityLists_g) {
        if (list == nullptr)
            list = utlListCreate(UTL_LIST_SORTED, nullptr, entryOrder_f);
    }
}

uint32_t ipCommunityListEntryAdd(uint32_t listNumber, uint32_t entryNumber, uint32_t exclude,
                                 const uint32_t communities[IP_COMMUNITY_LIST_VALUES], uint32_t internet,
                                 uint32_t asNnMask)
{
    if (listNumber < 1 || listNumber > IP_RMAP_LISTS)
        return IP_RMAP_LIST_BAD_LIST;
    if (exclude > 1)
        return IP_RMAP_LIST_BAD_ACTION;
    auto *entry = static_cast<ipCommunityListEntryT *>(utlFreeListGetZeroed(&ipRouteMapStore_g.communities));
    if (entry == nullptr)
        return IP_RMAP_LIST_NO_RECORD;
    utlListT list = ipCommunityLists_g[listNumber - 1];
    entry->listIndex = listNumber - 1;
    entry->exclude = exclude;
    if (communities != nullptr)
        std::memcpy(entry->communities, communities, sizeof entry->communities);
    entry->internet = internet != 0 ? 1 : 0;
    entry->asNnMask = asNnMask;
    if (entryNumber == 0) {
        entryNumber = freeNumber_f(list);
    } else if (entryFind_f(list, entryNumber) != nullptr) {
        numbersRaise_f(list, entryNumber);
    }
    entry->entryNumber = entryNumber;
    utlListAdd(list, reinterpret_cast<uintptr_t>(entry));
    return IP_RMAP_LIST_OK;
}

uint32_t ipCommunityListEntryDelete(uint32_t listNumber, uint32_t entryNumber)
{
    if (listNumber < 1 || listNumber > IP_RMAP_LISTS)
        return IP_RMAP_LIST_BAD_LIST;
    utlListT list = ipCommunityLists_g[listNumber - 1];
    if (entryNumber == 0) {
        if (utlListCountGet(list) == 0)
            return IP_RMAP_LIST_EMPTY;
        listEmpty_f(list);
        return IP_RMAP_LIST_OK;
    }
    ipCommunityListEntryT *entry = entryFind_f(list, entryNumber);
    if (entry == nullptr)
        return IP_RMAP_LIST_NO_ENTRY;
    utlListFindRemove(list, reinterpret_cast<uintptr_t>(entry));
    utlFreeListPut(&ipRouteMapStore_g.communities, entry);
    return IP_RMAP_LIST_OK;
}

void ipCommunityListPurge()
{
    for (utlListT list : ipCommunityLists_g) {
        if (list != nullptr)
            listEmpty_f(list);
    }
}
