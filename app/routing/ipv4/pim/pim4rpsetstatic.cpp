// Static RPs in address order, each with its group prefixes in
// (group, mask) order; they take precedence over the RP set.
#include "pim4bsr.h"
#include "pim4bsrint.h"

pim4StaticRPT *pim4StaticRPListFind(uint32_t address)
{
    const utlQueueT *head = &pim4Bsr_g.staticRPList;
    for (pim4StaticRPT *rp = pim4RingFirst<pim4StaticRPT>(head); rp != nullptr; rp = pim4RingNext(head, rp)) {
        if (rp->rpAddress == address)
            return rp;
    }
    return nullptr;
}

pim4StaticRPT *pim4StaticRPListAdd(uint32_t address)
{
    pim4BsrT *bsr = &pim4Bsr_g;
    auto *rp = static_cast<pim4StaticRPT *>(utlFreeListGetZeroed(&pim4BsrFree_g.staticRPs));
    if (rp == nullptr)
        return nullptr;
    rp->rpAddress = address;
    rp->bsr = bsr;
    utlQueueInitNoLock(&rp->groupList);
    pim4StaticRPT *at = pim4RingFirst<pim4StaticRPT>(&bsr->staticRPList);
    while (at != nullptr && at->rpAddress < address)
        at = pim4RingNext(&bsr->staticRPList, at);
    utlQueueAppend(at != nullptr ? &at->links : &bsr->staticRPList, &rp->links);
    ++bsr->staticRPCount;
    return rp;
}

void pim4StaticRPListDelete(pim4StaticRPT *rp)
{
    while (pim4StaticRPGroupT *prefix = pim4RingFirst<pim4StaticRPGroupT>(&rp->groupList))
        pim4StaticRPGroupDelete(rp, prefix);
    utlQueueRemove(&rp->links);
    --rp->bsr->staticRPCount;
    utlFreeListPut(&pim4BsrFree_g.staticRPs, rp);
}

pim4StaticRPGroupT *pim4StaticRPGroupListFind(uint32_t group, uint32_t mask, uint32_t exact)
{
    const utlQueueT *head = &pim4Bsr_g.staticRPList;
    pim4StaticRPGroupT *best = nullptr;
    for (pim4StaticRPT *rp = pim4RingFirst<pim4StaticRPT>(head); rp != nullptr; rp = pim4RingNext(head, rp)) {
        if (exact != 0) {
            if (pim4StaticRPGroupT *found = pim4PrefixFindExact<pim4StaticRPGroupT>(&rp->groupList, group, mask))
                return found;
            continue;
        }
        // Among prefixes of one length the first in address and prefix order wins.
        for (pim4StaticRPGroupT *at = pim4RingFirst<pim4StaticRPGroupT>(&rp->groupList); at != nullptr;
             at = pim4RingNext(&rp->groupList, at)) {
            if (pim4PrefixIsBetter(at, best, group, mask))
                best = at;
        }
    }
    return best;
}

pim4StaticRPGroupT *pim4PrefixRecordAdd(utlQueueT *head, uint32_t group, uint32_t mask, void *owner)
{
    auto *prefix = static_cast<pim4StaticRPGroupT *>(utlFreeListGetZeroed(&pim4BsrFree_g.prefixes));
    if (prefix == nullptr)
        return nullptr;
    prefix->group = group;
    prefix->mask = mask;
    prefix->owner = owner;
    pim4PrefixInsert(head, prefix);
    return prefix;
}

void pim4PrefixRecordDelete(pim4StaticRPGroupT *prefix)
{
    utlQueueRemove(&prefix->links);
    utlFreeListPut(&pim4BsrFree_g.prefixes, prefix);
}

pim4StaticRPGroupT *pim4StaticRPGroupAdd(pim4StaticRPT *rp, uint32_t group, uint32_t mask)
{
    pim4StaticRPGroupT *prefix = pim4PrefixRecordAdd(&rp->groupList, group, mask, rp);
    if (prefix != nullptr)
        ++rp->groupCount;
    return prefix;
}

void pim4StaticRPGroupDelete(pim4StaticRPT *rp, pim4StaticRPGroupT *prefix)
{
    pim4PrefixRecordDelete(prefix);
    --rp->groupCount;
}
