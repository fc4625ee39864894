// The group prefixes this router is candidate RP for, in (group, mask) order.
#include "pim4bsr.h"
#include "pim4bsrint.h"

pim4CRPGroupT *pim4ConfigC_RPGroupListFind(uint32_t group, uint32_t mask)
{
    return pim4PrefixFindExact<pim4CRPGroupT>(&pim4Bsr_g.candRPGroupList, group, mask);
}

pim4CRPGroupT *pim4ConfigC_RPGroupListAdd(uint32_t group, uint32_t mask)
{
    pim4BsrT *bsr = &pim4Bsr_g;
    pim4CRPGroupT *prefix = pim4PrefixRecordAdd(&bsr->candRPGroupList, group, mask, bsr);
    if (prefix != nullptr)
        ++bsr->candRPGroupCount;
    return prefix;
}

void pim4ConfigC_RPGroupListDelete(pim4CRPGroupT *prefix)
{
    pim4PrefixRecordDelete(prefix);
    --pim4Bsr_g.candRPGroupCount;
}
