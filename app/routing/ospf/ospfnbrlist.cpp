// The entries of a neighbour's request, database summary, retransmission
// and delayed-acknowledgement lists: a copy of an LSA header each, kept in
// a doubly linked list with its first and last entry, and an index of
// every listed entry by (list, LS type, LS ID, advertising router), so that
// finding an LSA on a list of tens of thousands takes no walk of the list.
#include <cstddef>
#include <cstring>
#include <new>
#include <unordered_map>

#include "ipgbytes.h"
#include "ospfmain.h"
#include "ospfnbr.h"

namespace {

utlPoolT *Pool()
{
    return &ospf_g.pools[OSPF_POOL_RETRANSMIT];
}

ospfNbrLsEntryT *EntryOf(utlLinkT *link)
{
    return reinterpret_cast<ospfNbrLsEntryT *>(reinterpret_cast<uint8_t *>(link) - offsetof(ospfNbrLsEntryT, links));
}

struct KeyT {
    const ospfNbrLsListT *list;
    uint32_t lsType;
    uint32_t lsId;
    uint32_t advRouter;
    bool operator==(const KeyT &other) const
    {
        return list == other.list && lsType == other.lsType && lsId == other.lsId && advRouter == other.advRouter;
    }
};

struct KeyHashT {
    size_t operator()(const KeyT &key) const
    {
        uint64_t h = reinterpret_cast<uintptr_t>(key.list);
        h = h * 0x9e3779b97f4a7c15ull ^ key.lsType;
        h = h * 0x9e3779b97f4a7c15ull ^ key.lsId;
        h = h * 0x9e3779b97f4a7c15ull ^ key.advRouter;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// A list may hold the same LSA twice (an acknowledgement queued twice):
// the index keeps every entry.
using IndexT = std::unordered_multimap<KeyT, ospfNbrLsEntryT *, KeyHashT>;
IndexT *index_f = nullptr;
// Set once an entry could not be indexed: finds walk the list from then on.
bool indexIncomplete_f = false;

KeyT KeyOf(const ospfNbrLsListT *list, const uint8_t *header)
{
    return {list, header[OSPF_LSA_OFF_TYPE], ipGet32(header + OSPF_LSA_OFF_LSID),
            ipGet32(header + OSPF_LSA_OFF_ADV_RTR)};
}

void IndexAdd(const ospfNbrLsListT *list, ospfNbrLsEntryT *entry)
{
    try {
        if (index_f == nullptr)
            index_f = new IndexT;
        index_f->emplace(KeyOf(list, entry->header), entry);
    } catch (const std::bad_alloc &) {
        indexIncomplete_f = true;
    }
}

void IndexRemove(const ospfNbrLsListT *list, const ospfNbrLsEntryT *entry)
{
    if (index_f == nullptr)
        return;
    auto [at, end] = index_f->equal_range(KeyOf(list, entry->header));
    for (; at != end; ++at) {
        if (at->second == entry) {
            index_f->erase(at);
            return;
        }
    }
}

ospfNbrLsEntryT *Walk(const ospfNbrLsListT *list, uint32_t lsType, uint32_t lsId, uint32_t advRouter)
{
    for (utlLinkT *at = list->first == nullptr ? nullptr : &list->first->links; at != nullptr; at = at->next) {
        const uint8_t *header = EntryOf(at)->header;
        if (header[OSPF_LSA_OFF_TYPE] == lsType && ipGet32(header + OSPF_LSA_OFF_LSID) == lsId &&
            ipGet32(header + OSPF_LSA_OFF_ADV_RTR) == advRouter) {
            return EntryOf(at);
        }
    }
    return nullptr;
}

}  // namespace

ospfNbrLsEntryT *ospfNbrLsEntryAlloc(const uint8_t *header)
{
    auto *entry = static_cast<ospfNbrLsEntryT *>(utlPoolAlloc(Pool(), sizeof(ospfNbrLsEntryT)));
    if (entry == nullptr) {
        return nullptr;
    }
    entry->links = {};
    std::memcpy(entry->header, header, OSPF_LSA_HDR_LEN);
    entry->sent = 0;
    return entry;
}

ospfNbrLsEntryT *ospfNbrLsEntryNext(const ospfNbrLsEntryT *entry)
{
    return entry->links.next == nullptr ? nullptr : EntryOf(entry->links.next);
}

void ospfNbrLsEntryFree(ospfNbrLsEntryT *entry)
{
    utlPoolFree(Pool(), entry);
}

void ospfNbrLsListPush(ospfNbrLsListT *list, ospfNbrLsEntryT *entry)
{
    entry->links.previous = nullptr;
    entry->links.next = list->first == nullptr ? nullptr : &list->first->links;
    if (list->first == nullptr) {
        list->last = entry;
    } else {
        list->first->links.previous = &entry->links;
    }
    list->first = entry;
    IndexAdd(list, entry);
}

void ospfNbrLsListAppend(ospfNbrLsListT *list, ospfNbrLsEntryT *entry)
{
    entry->links.next = nullptr;
    entry->links.previous = list->last == nullptr ? nullptr : &list->last->links;
    if (list->last == nullptr) {
        list->first = entry;
    } else {
        list->last->links.next = &entry->links;
    }
    list->last = entry;
    IndexAdd(list, entry);
}

void ospfNbrLsListUnlink(ospfNbrLsListT *list, ospfNbrLsEntryT *entry)
{
    IndexRemove(list, entry);
    if (entry->links.previous == nullptr) {
        list->first = entry->links.next == nullptr ? nullptr : EntryOf(entry->links.next);
    } else {
        entry->links.previous->next = entry->links.next;
    }
    if (entry->links.next == nullptr) {
        list->last = entry->links.previous == nullptr ? nullptr : EntryOf(entry->links.previous);
    } else {
        entry->links.next->previous = entry->links.previous;
    }
    entry->links = {};
}

ospfNbrLsEntryT *ospfNbrLsListFind(const ospfNbrLsListT *list, uint32_t lsType, uint32_t lsId,
                                   uint32_t advRouter)
{
    if (index_f == nullptr || indexIncomplete_f) {
        return Walk(list, lsType, lsId, advRouter);
    }
    auto [at, end] = index_f->equal_range(KeyT{list, lsType, lsId, advRouter});
    if (at == end) {
        return nullptr;
    }
    // The same LSA listed twice: the first in list order is the one found.
    if (std::next(at) != end) {
        return Walk(list, lsType, lsId, advRouter);
    }
    return at->second;
}

uint32_t ospfNbrLsListFree(ospfNbrLsListT *list)
{
    uint32_t count = 0;
    while (list->first != nullptr) {
        ospfNbrLsEntryT *entry = list->first;
        ospfNbrLsListUnlink(list, entry);
        ospfNbrLsEntryFree(entry);
        ++count;
    }
    return count;
}
