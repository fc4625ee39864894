// The entries of a neighbour's request, database summary, retransmission
// and delayed-acknowledgement lists: a copy of an LSA header each, kept in
// a doubly linked list with its first and last entry.
#include <cstddef>
#include <cstring>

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
}

void ospfNbrLsListUnlink(ospfNbrLsListT *list, ospfNbrLsEntryT *entry)
{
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
    for (utlLinkT *at = list->first == nullptr ? nullptr : &list->first->links; at != nullptr; at = at->next) {
        const uint8_t *header = EntryOf(at)->header;
        if (header[3] == lsType && ipGet32(header + 4) == lsId && ipGet32(header + 8) == advRouter) {
            return EntryOf(at);
        }
    }
    return nullptr;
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
