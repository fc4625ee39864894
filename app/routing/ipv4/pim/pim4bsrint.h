// What the bootstrap-router files share besides pim4bsr.h: the free lists
// of their records, walks over the utlQueueT rings (each record's links
// come first), the (group, mask) order and the prefix test.
#pragma once

#include <cstdint>

#include "pim4bsr.h"
#include "utlfree.h"

struct pim4BsrFreeListsT {
    uint32_t made;
    utlFreeListT rpSetGroups;
    utlFreeListT newGroups;
    utlFreeListT rps;
    utlFreeListT staticRPs;
    utlFreeListT prefixes;  // static-RP and candidate-RP prefixes
};
extern pim4BsrFreeListsT pim4BsrFree_g;

// The first record of a ring, and the one after `item`; nullptr at the end.
template <typename T>
T *pim4RingFirst(const utlQueueT *head)
{
    return head->next == head ? nullptr : reinterpret_cast<T *>(head->next);
}
template <typename T>
T *pim4RingNext(const utlQueueT *head, const T *item)
{
    const utlQueueT *next = item->links.next;
    return next == head ? nullptr : reinterpret_cast<T *>(const_cast<utlQueueT *>(next));
}

// Puts a prefix record into a ring in (group, mask) order: before the first
// record whose group is greater, or equal with a mask not smaller.
template <typename T>
void pim4PrefixInsert(utlQueueT *head, T *entry)
{
    T *at = pim4RingFirst<T>(head);
    while (at != nullptr && !(at->group > entry->group || (at->group == entry->group && at->mask >= entry->mask)))
        at = pim4RingNext<T>(head, at);
    utlQueueAppend(at != nullptr ? &at->links : head, &entry->links);
}

// The record of exactly (group, mask) in a prefix ring.
template <typename T>
T *pim4PrefixFindExact(const utlQueueT *head, uint32_t group, uint32_t mask)
{
    for (T *at = pim4RingFirst<T>(head); at != nullptr; at = pim4RingNext<T>(head, at)) {
        if (at->group == group && at->mask == mask)
            return at;
    }
    return nullptr;
}

// The prefix (prefixGroup, prefixMask) holds the group.
constexpr bool pim4PrefixCovers(uint32_t prefixGroup, uint32_t prefixMask, uint32_t group)
{
    return (group & prefixMask) == (prefixGroup & prefixMask);
}

// `at` holds the group with a mask not longer than `mask`, and is longer
// than `best` (the first of equal length stays the best).
template <typename T>
bool pim4PrefixIsBetter(const T *at, const T *best, uint32_t group, uint32_t mask)
{
    return (at->mask & ~mask) == 0 && pim4PrefixCovers(at->group, at->mask, group) &&
           (best == nullptr || at->mask > best->mask);
}

// A static-RP or candidate-RP prefix record put into its ring in order;
// nullptr when no record could be had.
pim4StaticRPGroupT *pim4PrefixRecordAdd(utlQueueT *head, uint32_t group, uint32_t mask, void *owner);
void pim4PrefixRecordDelete(pim4StaticRPGroupT *prefix);

// The configured candidate is elected: the elected BSR is this router.
bool pim4BsrIsSelf(const pim4BsrT *bsr);
// Logs "PIM BSR changed from %I to %I" (Status or All).
void pim4BsrLogChange(uint32_t oldAddress, uint32_t newAddress);
// The elected BSR forgotten: address 0.0.0.0, priority 0, mask length 30.
void pim4BsrElectedClear(pim4BsrT *bsr);
// Bootstrap timer restarted with a timeout in seconds.
void pim4BsrTimerRestart(pim4BsrT *bsr, uint32_t seconds);
// BS_Period, BS_Timeout and rand_override of the settings.
uint32_t pim4BsPeriod();
uint32_t pim4BsTimeout();
uint32_t pim4RandOverride();
// Becomes pending: this router's candidate values as the elected BSR.
void pim4BsrBecomePending(pim4BsrT *bsr);
// The own candidate RP's holdtime: the advertisement interval x 5 / 2.
uint32_t pim4CandRPHoldtimeFor(uint32_t rpAdvInterval);
// C-RP-Adv timer restarted with a timeout in seconds.
void pim4CRPAdvTimerRestart(pim4BsrT *bsr, uint32_t seconds);

// A bootstrap or C-RP-Adv message dropped after its log line: the trap
// with its code, and the bad counters (none without an interface).
void pim4BsrPacketDrop(pim4InterfaceT *pimInt, uint32_t type, uint32_t trapCode);
// The encoding byte that failed in the encoded address at `offset` of a
// body: the family when it is not IPv4, else the encoding type.
uint32_t pim4BsrEncodingByte(const uint8_t *body, uint32_t length, uint32_t offset);
