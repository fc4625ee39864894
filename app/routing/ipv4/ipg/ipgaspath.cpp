// The 99 AS-path lists: entries holding a compiled AS-path expression,
// added by number (a number in use is refused) and deleted one by one or
// all together.
#include "ipgrmaplistint.h"
#include "ipgroutemapint.h"

utlListT ipAsPathLists_g[IP_RMAP_LISTS];

void ipAsPathListsCreate()
{
    ipRmapListsCreate<ipAsPathListEntryT>(ipAsPathLists_g);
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
        entryNumber = ipRmapListFreeNumber<ipAsPathListEntryT>(list);
    } else if (ipRmapListEntryFind<ipAsPathListEntryT>(list, entryNumber) != nullptr) {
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
    return ipRmapListEntryDelete<ipAsPathListEntryT>(ipAsPathLists_g, &ipRouteMapStore_g.asPaths, listNumber,
                                                     entryNumber);
}

void ipAsPathListPurge()
{
    ipRmapListsPurge(ipAsPathLists_g, &ipRouteMapStore_g.asPaths);
}
