// temporary: replaced when the owner's code lands.
// The least of the bootstrap router's candidate, static RP and candidate-RP
// operations that the PIM commands call.
#include <new>

#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4int.h"

namespace {

// Inserts in front of the first element that `after` says comes after it.
template <typename T, typename F>
void sortedInsert_f(utlQueueT *head, T *element, F after)
{
    utlQueueT *at = head->next;
    while (at != head && !after(reinterpret_cast<T *>(at)))
        at = at->next;
    utlQueueAppend(at, &element->links);
}

}  // namespace

void pim4EnableC_BSR(uint32_t preference)
{
    pim4Bsr_g.candBsrEnabled = 1;
    pim4Bsr_g.candBsrPreference = preference;
}

void pim4DisableC_BSR() { pim4Bsr_g.candBsrEnabled = 0; }

uint32_t pim4AnyInterfaceAddressGet()
{
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        if (logInt->address != 0 && ipLogIntIsUp(logInt->ipInt->index, logInt->number) != 0)
            return logInt->address;
    return 0;
}

void pim4RPSetUpdate(pim4BsrT *, uint32_t, uint32_t) {}
void pim4StateBSR(pim4BsrT *, uint32_t, const uint8_t *, uint32_t, pim4InterfaceT *) {}
uint32_t pim4RPHash(uint32_t, uint32_t) { return 0; }

pim4StaticRPT *pim4StaticRPListFind(uint32_t address)
{
    utlQueueT *rps = &pim4Bsr_g.staticRPList;
    for (utlQueueT *r = rps->next; r != rps; r = r->next)
        if (reinterpret_cast<pim4StaticRPT *>(r)->rpAddress == address)
            return reinterpret_cast<pim4StaticRPT *>(r);
    return nullptr;
}

pim4StaticRPT *pim4StaticRPListAdd(uint32_t address)
{
    auto *rp = new (std::nothrow) pim4StaticRPT{};
    if (rp == nullptr)
        return nullptr;
    rp->rpAddress = address;
    rp->bsr = &pim4Bsr_g;
    utlQueueInitNoLock(&rp->groupList);
    sortedInsert_f(&pim4Bsr_g.staticRPList, rp, [address](pim4StaticRPT *at) { return at->rpAddress > address; });
    ++pim4Bsr_g.staticRPCount;
    return rp;
}

void pim4StaticRPListDelete(pim4StaticRPT *rp)
{
    utlQueueRemove(&rp->links);
    --pim4Bsr_g.staticRPCount;
    delete rp;
}

pim4StaticRPGroupT *pim4StaticRPGroupListFind(uint32_t group, uint32_t mask, uint32_t)
{
    utlQueueT *rps = &pim4Bsr_g.staticRPList;
    for (utlQueueT *r = rps->next; r != rps; r = r->next) {
        auto *rp = reinterpret_cast<pim4StaticRPT *>(r);
        for (utlQueueT *g = rp->groupList.next; g != &rp->groupList; g = g->next) {
            auto *prefix = reinterpret_cast<pim4StaticRPGroupT *>(g);
            if (prefix->group == group && prefix->mask == mask)
                return prefix;
        }
    }
    return nullptr;
}

pim4StaticRPGroupT *pim4StaticRPGroupAdd(pim4StaticRPT *rp, uint32_t group, uint32_t mask)
{
    auto *prefix = new (std::nothrow) pim4StaticRPGroupT{};
    if (prefix == nullptr)
        return nullptr;
    prefix->group = group;
    prefix->mask = mask;
    prefix->owner = rp;
    sortedInsert_f(&rp->groupList, prefix, [group, mask](pim4StaticRPGroupT *at) {
        return at->group > group || (at->group == group && at->mask > mask);
    });
    ++rp->groupCount;
    return prefix;
}

void pim4StaticRPGroupDelete(pim4StaticRPT *rp, pim4StaticRPGroupT *prefix)
{
    utlQueueRemove(&prefix->links);
    --rp->groupCount;
    delete prefix;
}

pim4CRPGroupT *pim4ConfigC_RPGroupListFind(uint32_t group, uint32_t mask)
{
    utlQueueT *head = &pim4Bsr_g.candRPGroupList;
    for (utlQueueT *g = head->next; g != head; g = g->next) {
        auto *prefix = reinterpret_cast<pim4CRPGroupT *>(g);
        if (prefix->group == group && prefix->mask == mask)
            return prefix;
    }
    return nullptr;
}

pim4CRPGroupT *pim4ConfigC_RPGroupListAdd(uint32_t group, uint32_t mask)
{
    auto *prefix = new (std::nothrow) pim4CRPGroupT{};
    if (prefix == nullptr)
        return nullptr;
    prefix->group = group;
    prefix->mask = mask;
    prefix->owner = &pim4Bsr_g;
    sortedInsert_f(&pim4Bsr_g.candRPGroupList, prefix, [group, mask](pim4CRPGroupT *at) {
        return at->group > group || (at->group == group && at->mask > mask);
    });
    ++pim4Bsr_g.candRPGroupCount;
    return prefix;
}

void pim4ConfigC_RPGroupListDelete(pim4CRPGroupT *prefix)
{
    utlQueueRemove(&prefix->links);
    --pim4Bsr_g.candRPGroupCount;
    delete prefix;
}
