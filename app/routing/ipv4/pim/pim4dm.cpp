// PIM dense mode's module start (the record free lists and the two sorted
// lists), the removal of all its state when PIM goes off, and the order of
// the (S,G) lists.
#include "pim4dm.h"
#include "pim4int.h"

pim4DmStateT pim4Dm_g{};

namespace {

uint32_t order_f(uint32_t key, uint32_t item)
{
    if (key > item)
        return UTL_LIST_ORDER_AFTER;
    return key == item ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

void recordsDelete_f()
{
    while (auto *group = reinterpret_cast<pim4dmStarGT *>(utlListGetFirst(pim4Dm_g.starGList)))
        pim4dmStarGListDelete(group);
    while (auto *source = reinterpret_cast<pim4dmSourceT *>(utlListGetFirst(pim4Dm_g.sourceList)))
        pim4dmSourceListDelete(source);
}

}  // namespace

uint32_t pim4dmSGBySourceOrder(uintptr_t key, uintptr_t item)
{
    return order_f(reinterpret_cast<const pim4dmSGT *>(key)->source->source,
                   reinterpret_cast<const pim4dmSGT *>(item)->source->source);
}

uint32_t pim4dmSGByGroupOrder(uintptr_t key, uintptr_t item)
{
    return order_f(reinterpret_cast<const pim4dmSGT *>(key)->group->group,
                   reinterpret_cast<const pim4dmSGT *>(item)->group->group);
}

void pim4DmPurge()
{
    if (!pim4Dm_g.created)
        return;
    pim4dmInteropUnregister();
    recordsDelete_f();
}

void pim4DmInit()
{
    pim4DmStateT &dm = pim4Dm_g;
    if (dm.created) {
        // A module start empties the interop registry after this: nothing
        // is told of the records going.
        dm.interopActive = 0;
        dm.interopRegistered = 0;
        recordsDelete_f();
        utlListDestroy(dm.starGList);
        utlListDestroy(dm.sourceList);
    } else {
        utlFreeListCreateBounded(&dm.starGFree, sizeof(pim4dmStarGT));
        utlFreeListCreateBounded(&dm.starGIntFree, sizeof(pim4dmStarGIntT));
        utlFreeListCreateBounded(&dm.sourceFree, sizeof(pim4dmSourceT));
        utlFreeListCreateBounded(&dm.sgFree, sizeof(pim4dmSGT));
        utlFreeListCreateBounded(&dm.sgIntFree, sizeof(pim4dmSGIntT));
    }
    dm.starGList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4GroupOrder);
    dm.sourceList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4AddressOrder);
    dm.starGCount = 0;
    dm.sourceCount = 0;
    dm.interopActive = 0;
    dm.interopRegistered = 0;
    pim4dmAssertPaceInit();
    dm.created = 1;
}
