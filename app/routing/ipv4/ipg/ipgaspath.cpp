// The 99 AS-path lists: entries holding a compiled AS-path expression,
// added by number (a number in use is refused) and deleted one by one or
// all together.
#include "ipgroutemapint.h"

utlListT ipAsPathLists_g[IP_RMAP_LISTS];

namespace {

uint32_t entryOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const ipAsPathListEntryT *>(key);
    const auto *b = reinterpret_cast<const ipAsPathListEntryT *>(item);
    if (a->entryNumber > b->entryNumber)
        return UTL_LIST_ORDER_AFTER;
    return a->entryNumber == b->entryNumber ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

ipAsPathListEntryT *entryFind_f(utlListT list, uint32_t entryNumber)
{
    utlListIterT iter;
    utlListIterInit(&iter, list);
    while (utlListIterValid(&iter)) {
        auto *entry = reinterpret_cast<ipAsPathListEntryT *>(utlListIterGet(&iter));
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
        highest = reinterpret_cast<const ipAsPathListEntryT *>(utlListIterGet(&iter))->entryNumber;
    return highest + 1;
}

void listEmpty_f(utlListT list)
{
    while (uintptr_t item = utlListRemoveFirst(list))
        utlFreeListPut(&ipRouteMapStore_g.asPaths, reinterpret_cast<void *>(item));
}

}  // namespace

void ipAsPathListsCreate()
{
    for (utlListT &list : ipAsPathLists_g) {
        if (list == nullptr)
            list = utlListCreate(UTL_LIST_SORTED, nullptr, entryOrder_f);
    }
}

uint32_t ipAsPathListEntryAdd(uint32_t listNumber, uint32_t entryNumber, uint32_t exclude, const char *expression)
{
    if (listNumber < 1 || listNumber > IP_RMAP_LISTS)
        return IP_RMAP_LIST_BAD_LIST;
    if (exclude > 1)
        return IP_RMAP_LIST_BAD_ACTION;
    utlListT list = ipAsPathLists_g[listNumber - 1];
    auto *entry = static_cast<ipAsPathListEntryT *>(utlFreeListGetZeroed(&ipRouteMapStore_g.asPaths));
    if (entry == nullptr)
        return IP_RMAP_LIST_NO_RECORD;
    if (ipAsPathRegexCompile(expression, entry->tokens) == 0) {
        utlFreeListPut(&ipRouteMapStore_g.asPaths, entry);
        return IP_RMAP_LIST_NO_COMPILE;
    }
    if (entryNumber == 0) {
        entryNumber = freeNumber_f(list);
    } else if (entryFind_f(list, entryNumber) != nullptr) {
        utlFreeListPut(&ipRouteMapStore_g.asPaths, entry);
        return IP_RMAP_LIST_EXISTS;
    }
    entry->listIndex = listNumber - 1;
    entry->exclude = exclude;
    entry->entryNumber = entryNumber;
    utlListAdd(list, reinterpret_cast<uintptr_t>(entry));
    return IP_RMAP_LIST_OK;
}

uint32_t ipAsPathListEntryDelete(uint32_t listNumber, uint32_t entryNumber)
{
    if (listNumber < 1 || listNumber > IP_RMAP_LISTS)
        return IP_RMAP_LIST_BAD_LIST;
    utlListT list = ipAsPathLists_g[listNumber - 1];
    if (entryNumber == 0) {
        if (utlListCountGet(list) == 0)
            return IP_RMAP_LIST_EMPTY;
        listEmpty_f(list);
        return IP_RMAP_LIST_OK;
    }
    ipAsPathListEntryT *entry = entryFind_f(list, entryNumber);
    if (entry == nullptr)
        return IP_RMAP_LIST_NO_ENTRY;
    utlListFindRemove(list, reinterpret_cast<uintptr_t>(entry));
    utlFreeListPut(&ipRouteMapStore_g.asPaths, entry);
    return IP_RMAP_LIST_OK;
}

void ipAsPathListPurge()
{
    for (utlListT list : ipAsPathLists_g) {
        if (list != nullptr)
            listEmpty_f(list);
    }
}
