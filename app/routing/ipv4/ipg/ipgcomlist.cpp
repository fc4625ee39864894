// The 99 community lists: entries of up to ten communities, added by
// number (an existing number moves it and those after it up by one) and
// deleted one by one or all together.
#include <cstring>

#include "ipgrmaplistint.h"
#include "ipgroutemapint.h"

utlListT ipCommunityLists_g[IP_RMAP_LISTS];

namespace {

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

}  // namespace

void ipCommunityListsCreate()
{
    ipRmapListsCreate<ipCommunityListEntryT>(ipCommunityLists_g);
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
        entryNumber = ipRmapListFreeNumber<ipCommunityListEntryT>(list);
    } else if (ipRmapListEntryFind<ipCommunityListEntryT>(list, entryNumber) != nullptr) {
        numbersRaise_f(list, entryNumber);
    }
    entry->entryNumber = entryNumber;
    utlListAdd(list, reinterpret_cast<uintptr_t>(entry));
    return IP_RMAP_LIST_OK;
}

uint32_t ipCommunityListEntryDelete(uint32_t listNumber, uint32_t entryNumber)
{
    return ipRmapListEntryDelete<ipCommunityListEntryT>(ipCommunityLists_g, &ipRouteMapStore_g.communities,
                                                        listNumber, entryNumber);
}

void ipCommunityListPurge()
{
    ipRmapListsPurge(ipCommunityLists_g, &ipRouteMapStore_g.communities);
}
