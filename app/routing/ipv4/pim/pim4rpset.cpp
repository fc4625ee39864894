// The RP set and the incoming RP set: prefix records in (group, mask) order
// with their RPs in address order, and the entry of one candidate RP into
// the incoming set.
#include "pim4bsr.h"
#include "pim4bsrint.h"

pim4RPSetGroupT *pim4RPSetGroupFind(uint32_t group, uint32_t mask, uint32_t exact)
{
    const utlQueueT *head = &pim4Bsr_g.rpSetGroupList;
    if (exact != 0)
        return pim4PrefixFindExact<pim4RPSetGroupT>(head, group, mask);
    pim4RPSetGroupT *best = nullptr;
    for (pim4RPSetGroupT *at = pim4RingFirst<pim4RPSetGroupT>(head); at != nullptr;
         at = pim4RingNext<pim4RPSetGroupT>(head, at)) {
        if (pim4PrefixIsBetter(at, best, group, mask))
            best = at;
    }
    return best;
}

pim4RPSetGroupT *pim4RPSetGroupAdd(pim4BsrT *bsr, uint32_t group, uint32_t mask)
{
    auto *entry = static_cast<pim4RPSetGroupT *>(utlFreeListGetZeroed(&pim4BsrFree_g.rpSetGroups));
    if (entry == nullptr)
        return nullptr;
    entry->group = group;
    entry->mask = mask;
    entry->bsr = bsr;
    utlQueueInitNoLock(&entry->rpList);
    pim4PrefixInsert(&bsr->rpSetGroupList, entry);
    ++bsr->rpSetGroupCount;
    return entry;
}

void pim4RPSetGroupDelete(pim4RPSetGroupT *entry)
{
    while (pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(&entry->rpList))
        pim4RPSetRPDelete(rp);
    utlQueueRemove(&entry->links);
    --entry->bsr->rpSetGroupCount;
    utlFreeListPut(&pim4BsrFree_g.rpSetGroups, entry);
}

pim4RPSetRPT *pim4RPSetRPFind(utlQueueT *rpList, uint32_t address)
{
    for (pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(rpList); rp != nullptr; rp = pim4RingNext(rpList, rp)) {
        if (rp->rpAddress == address)
            return rp;
    }
    return nullptr;
}

pim4RPSetRPT *pim4RPSetRPAdd(utlQueueT *rpList, void *owner, uint32_t address)
{
    auto *rp = static_cast<pim4RPSetRPT *>(utlFreeListGetZeroed(&pim4BsrFree_g.rps));
    if (rp == nullptr)
        return nullptr;
    rp->rpAddress = address;
    rp->group = owner;
    pim4RPSetRPT *at = pim4RingFirst<pim4RPSetRPT>(rpList);
    while (at != nullptr && at->rpAddress < address)
        at = pim4RingNext(rpList, at);
    utlQueueAppend(at != nullptr ? &at->links : rpList, &rp->links);
    return rp;
}

void pim4RPSetRPDelete(pim4RPSetRPT *rp)
{
    utlQueueRemove(&rp->links);
    utlFreeListPut(&pim4BsrFree_g.rps, rp);
}

pim4NewRPSetGroupT *pim4NewRPSetGroupFind(uint32_t group, uint32_t mask)
{
    return pim4PrefixFindExact<pim4NewRPSetGroupT>(&pim4Bsr_g.newSetGroupList, group, mask);
}

pim4NewRPSetGroupT *pim4NewRPSetGroupAdd(pim4BsrT *bsr, uint32_t group, uint32_t mask, uint32_t expectedRpCount)
{
    auto *entry = static_cast<pim4NewRPSetGroupT *>(utlFreeListGetZeroed(&pim4BsrFree_g.newGroups));
    if (entry == nullptr)
        return nullptr;
    entry->group = group;
    entry->mask = mask;
    entry->expectedRpCount = expectedRpCount;
    entry->bsr = bsr;
    utlQueueInitNoLock(&entry->rpList);
    pim4PrefixInsert(&bsr->newSetGroupList, entry);
    ++bsr->newSetGroupCount;
    return entry;
}

void pim4NewRPSetGroupDelete(pim4NewRPSetGroupT *entry)
{
    while (pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(&entry->rpList))
        pim4RPSetRPDelete(rp);
    utlQueueRemove(&entry->links);
    --entry->bsr->newSetGroupCount;
    utlFreeListPut(&pim4BsrFree_g.newGroups, entry);
}

void pim4NewRPSetClear(pim4BsrT *bsr)
{
    while (pim4NewRPSetGroupT *entry = pim4RingFirst<pim4NewRPSetGroupT>(&bsr->newSetGroupList))
        pim4NewRPSetGroupDelete(entry);
}

uint32_t pim4NewRPSetCandidateEnter(pim4BsrT *bsr, uint32_t group, uint32_t mask, uint32_t rpAddress,
                                    uint32_t priority, uint32_t holdtime)
{
    pim4NewRPSetGroupT *entry = pim4NewRPSetGroupFind(group, mask);
    if (entry == nullptr)
        entry = pim4NewRPSetGroupAdd(bsr, group, mask, 1);
    if (entry == nullptr)
        return 1;
    pim4RPSetRPT *rp = pim4RPSetRPFind(&entry->rpList, rpAddress);
    if (rp == nullptr) {
        rp = pim4RPSetRPAdd(&entry->rpList, entry, rpAddress);
        if (rp == nullptr)
            return 1;
        ++entry->receivedRpCount;
    }
    rp->priority = priority;
    rp->holdtime = holdtime;
    return 0;
}
